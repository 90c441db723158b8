/**
 * Record access and pickers that several features share: the repair fetch,
 * contacts, the device-model catalogue and unit lookup, and the pieces of the
 * wizards and dialogs built on them.
 */
export { fetchRepair } from './repairs';
export {
  contactQuery,
  fetchContact,
  useContact,
  useContactNationalId,
  useContacts,
  useCreateContact,
} from './contacts';
export { MODELS_STALE_MS, lookupItem, useCreateModel, useModels } from './models';
export {
  MODEL_CHANGE_FAMILIES,
  MONEY_FAMILIES,
  NEW_MODEL_FAMILIES,
  NEW_TICKET_FAMILIES,
  PAYMENT_FAMILIES,
  PAYMENT_VOID_FAMILIES,
  REPAIR_WRITE_FAMILIES,
  STOCK_WRITE_FAMILIES,
  TICKET_FAMILIES,
  adminFinanceKeys,
  contactKeys,
  contactListKeys,
  dealKeys,
  invitationKeys,
  itemKeys,
  modelCategoryKeys,
  modelKeys,
  moneyKeys,
  movementKeys,
  productKeys,
  productListKeys,
  refreshFamilies,
  repairKeys,
  repairListKeys,
  shopModelKeys,
  stockKeys,
  summaryKeys,
} from './keys';
export type { KeyFamily, MoneyFilters, ProductListFilters, RepairFilters, WriteMeta } from './keys';
export {
  devicePickCategory,
  devicePickLabel,
  devicePickToRequest,
  distinctIdentifiers,
  knownDevicePick,
  newDevicePick,
  newModelPick,
  parseIdentifierField,
  storageLabel,
} from './devicePick';
export type { DevicePick, ExistingDevicePick, KnownDevice, NewDevicePick, PickedIdentifier } from './devicePick';
export { amountText } from './amountText';
export { ContactPicker } from './ContactPicker';
export type { ContactPickerProps, PickedContact } from './ContactPicker';
export { MaskedNationalId } from './MaskedNationalId';
export { PaymentPicker } from './PaymentPicker';
export type { PaymentPickerLabels, PaymentPickerProps } from './PaymentPicker';
export { TakePaymentDialog } from './TakePaymentDialog';
export type { TakePaymentDialogProps, TakenPayment } from './TakePaymentDialog';
export { AddModelDialog, DevicePicker, ModelPicker, NewDeviceFields } from './DevicePicker';
export type { DevicePickerProps } from './DevicePicker';
export { IdentifierFields, SERIAL_LOOKUP_WAIT_MS } from './IdentifierFields';
export { ModelFields, type ModelFieldsProps, type ModelFieldsValue } from './ModelFields';
export { ChipSelect } from './ChipSelect';
export { ChipMultiSelect } from './ChipMultiSelect';
export {
  invalidateModelQueries,
  repairQuery,
  repairsQuery,
  storeRepairAnswer,
  useRepair,
  useRepairs,
  useVoidPayment,
} from './repairQueries';
export type { PaymentVoid } from './repairQueries';
export { RepairStatusBadge, repairStatusTones } from './repairStatus';
export { RepairListRow } from './RepairListRow';
export { invalidateStockQueries, useInvalidateStockQueries } from './stockQueries';
