/**
 * Labels, receipts and the phone print queue: what other features use.
 * The repair label in ZPL and its test label, the HTML label and intake
 * receipt with their print routine, this computer's printer settings and
 * the printing commands of the desktop host.
 */
export {
  DARKNESS_MAX,
  DARKNESS_MIN,
  defaultLabelSetup,
  faultsSummary,
  LABEL_GRID,
  LABEL_MM_MAX,
  LABEL_MM_MIN,
  labelDate,
  labelDots,
  LabelIdError,
  labelQrPayload,
  repairFaultLabels,
  repairLabelData,
  ZPL_CALIBRATE,
  zplEscape,
  zplHeader,
  zplRepairLabel,
  zplTestLabel,
  type LabelRepair,
  type LabelSetup,
  type RepairLabel,
} from './zpl';
export {
  escapeHtml,
  qrSvg,
  receiptDateTime,
  receiptTexts,
  repairLabelHtml,
  repairReceiptHtml,
  type ReceiptRepair,
  type ReceiptShop,
} from './html';
export { printHtml } from './printHtml';
export {
  counterDescription,
  counterPrinter,
  defaultPrintSettings,
  getPrintQueueState,
  getPrintSettings,
  isThisDevice,
  isValidPrintTarget,
  labelMm,
  labelModes,
  osLabel,
  printCounterDevice,
  printerLabel,
  printProblem,
  readPrintSettings,
  setPrintQueueState,
  thisDeviceId,
  usePrintQueueState,
  usePrintSettings,
  writePrintSettings,
  type LabelMode,
  type PrintCounterDevice,
  type PrintProblem,
  type PrintQueueState,
  type PrintSettings,
} from './settings';
// The desktop host's printing commands, for the print card.
export { computerName, listPrinters, printerStatus, printRaw, type PrintTarget } from '../shell';
export {
  claimPrintJob,
  finishPrintJob,
  PRINT_STATUS_POLL,
  printCountersQuery,
  printCounterKeys,
  printerKeys,
  printerStatusKeys,
  queueBranchOf,
  releaseCounter,
  takeCounter,
  usePrintCounters,
  useQueueBranch,
  useTakeCounter,
} from './counters';
export { PrinterSettingsDialog } from './PrinterSettingsDialog';
export { PhoneQueueSettings } from './PhoneQueueSettings';
export { PhonePrintService } from './PhonePrintService';
export { PrintQueueStatus } from './PrintQueueStatus';
export { startPhonePrintService } from './phoneService';
