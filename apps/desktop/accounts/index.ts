/**
 * Contacts, the cash book and the reports. The screens are loaded by the
 * route table on their own; other features use only what is listed here.
 */
export { ExportDialog } from './export/ExportDialog';
export { exportFileName, exportSpreadsheet } from './export/exportSpreadsheet';
