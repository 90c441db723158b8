import type { z } from 'zod';
import type {
  accountPaymentSchema,
  adminShopListQuerySchema,
  adminUserListQuerySchema,
  branchSchema,
  claimJobSchema,
  contactListQuerySchema,
  contactSchema,
  contactUpdateSchema,
  createPrintJobSchema,
  createShopSchema,
  dealListQuerySchema,
  dealPaymentSchema,
  deliverSchema,
  deviceDetailsSchema,
  deviceModelSchema,
  devicePurchaseSchema,
  deviceRefSchema,
  financeEntrySchema,
  financeSnapshotSchema,
  finishJobSchema,
  imeiCheckSchema,
  invitationSchema,
  memberUpdateSchema,
  moneyEntryListQuerySchema,
  moneyEntrySchema,
  newUnitSchema,
  ownModelListQuerySchema,
  paymentSchema,
  printCounterDeviceSchema,
  productCreateSchema,
  productListQuerySchema,
  productPurchaseSchema,
  productUpdateSchema,
  profileSchema,
  releaseCounterSchema,
  repairCreateSchema,
  repairEditSchema,
  repairIntakeSchema,
  repairListQuerySchema,
  saleSchema,
  serviceSettingsSchema,
  statusChangeSchema,
  stockAdjustSchema,
  takeCounterSchema,
} from '../../../../apps/desktop/domain/contract/index.ts';

/**
 * What the services work with: the cleaned values of the contract's request
 * types (texts trimmed, defaults filled in, unlisted keys dropped), never
 * shapes of their own.
 */
export type ProfileInput = z.output<typeof profileSchema>;
export type CreateShopInput = z.output<typeof createShopSchema>;
export type ServiceSettingsInput = z.output<typeof serviceSettingsSchema>;
export type BranchInput = z.output<typeof branchSchema>;
export type InvitationInput = z.output<typeof invitationSchema>;
export type MemberUpdateInput = z.output<typeof memberUpdateSchema>;

export type ContactInput = z.output<typeof contactSchema>;
export type ContactUpdateInput = z.output<typeof contactUpdateSchema>;
export type ContactListQuery = z.output<typeof contactListQuerySchema>;
export type PaymentInput = z.output<typeof paymentSchema>;
export type AccountPaymentInput = z.output<typeof accountPaymentSchema>;
export type MoneyEntryInput = z.output<typeof moneyEntrySchema>;
export type MoneyEntryListQuery = z.output<typeof moneyEntryListQuerySchema>;

export type DeviceModelInput = z.output<typeof deviceModelSchema>;
export type OwnModelListQuery = z.output<typeof ownModelListQuerySchema>;
export type NewUnitInput = z.output<typeof newUnitSchema>;
export type DeviceRef = z.output<typeof deviceRefSchema>;
export type RepairIntake = z.output<typeof repairIntakeSchema>;
export type RepairCreateInput = z.output<typeof repairCreateSchema>;
export type RepairEditInput = z.output<typeof repairEditSchema>;
export type RepairListQuery = z.output<typeof repairListQuerySchema>;
export type StatusChangeInput = z.output<typeof statusChangeSchema>;
export type DeliverInput = z.output<typeof deliverSchema>;

export type DealPayment = z.output<typeof dealPaymentSchema>;
export type SaleInput = z.output<typeof saleSchema>;
export type DeviceDetailsInput = z.output<typeof deviceDetailsSchema>;
export type DevicePurchaseInput = z.output<typeof devicePurchaseSchema>;
export type ProductPurchaseInput = z.output<typeof productPurchaseSchema>;
export type DealListQuery = z.output<typeof dealListQuerySchema>;
export type ImeiCheckInput = z.output<typeof imeiCheckSchema>;
export type ProductCreateInput = z.output<typeof productCreateSchema>;
export type ProductUpdateInput = z.output<typeof productUpdateSchema>;
export type ProductListQuery = z.output<typeof productListQuerySchema>;
export type StockAdjustInput = z.output<typeof stockAdjustSchema>;

export type FinanceEntryInput = z.output<typeof financeEntrySchema>;
export type FinanceSnapshotInput = z.output<typeof financeSnapshotSchema>;
export type AdminShopListQuery = z.output<typeof adminShopListQuerySchema>;
export type AdminUserListQuery = z.output<typeof adminUserListQuerySchema>;

export type PrintCounterDevice = z.output<typeof printCounterDeviceSchema>;
export type TakeCounterInput = z.output<typeof takeCounterSchema>;
export type ReleaseCounterInput = z.output<typeof releaseCounterSchema>;
export type CreatePrintJobInput = z.output<typeof createPrintJobSchema>;
export type ClaimJobInput = z.output<typeof claimJobSchema>;
export type FinishJobInput = z.output<typeof finishJobSchema>;
