import ExcelJS from 'exceljs';
import {
  conditionLabels,
  deviceCategoryLabels,
  faultLabel,
  paymentMethodLabels,
  repairStatusLabels,
} from '../../../../apps/desktop/domain/enums.ts';
import { formatPhone } from '../../../../apps/desktop/domain/identifiers.ts';
import { deviceTexts } from '../../../../apps/desktop/domain/texts/deviceTexts.ts';
import { deny } from '../http/errors.ts';
import { branchName, inScope, requireRole, type ShopScope } from './access.ts';
import { notePersonalRead } from './audit.ts';
import { deviceText } from './items.ts';
import { balances } from './ledger.ts';

/**
 * The shop's records as one workbook: contacts, devices, purchases, sales,
 * repairs and payments. Contacts are the shop's whole list; the other sheets
 * hold the branches of the request (the one named by x-branch-id, else all).
 * National identity numbers of sellers go in only when asked for; device
 * passcodes never do. Every text from the shop's data is written as a text
 * cell, never as a formula, so a name such as "=1+1" stays a name.
 */
export interface ExportOptions {
  nationalIds: boolean;
}

const MONEY_FORMAT = '#,##0.00 "₺"';
const DATE_FORMAT = 'dd.mm.yyyy';
const TIME_FORMAT = 'dd.mm.yyyy hh:mm';

const istanbulParts = new Intl.DateTimeFormat('en-US', {
  timeZone: 'Europe/Istanbul',
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
  hour: '2-digit',
  minute: '2-digit',
  second: '2-digit',
  hourCycle: 'h23',
});

/**
 * A spreadsheet has no time zones: an instant is written as the Istanbul
 * wall-clock time it was, which the workbook then shows unchanged.
 */
export function istanbulWallTime(instant: string | null | undefined): Date | null {
  if (!instant) return null;
  const moment = new Date(instant);
  if (Number.isNaN(moment.getTime())) return null;
  const part = (type: string) => Number(istanbulParts.formatToParts(moment).find((p) => p.type === type)?.value ?? 0);
  return new Date(Date.UTC(part('year'), part('month') - 1, part('day'), part('hour'), part('minute'), part('second')));
}

/** A calendar day as a date cell at midnight. */
function dayCell(day: string | null | undefined): Date | null {
  return day ? new Date(`${day.slice(0, 10)}T00:00:00Z`) : null;
}

const lira = (kurus: number | null | undefined) => (kurus === null || kurus === undefined ? null : kurus / 100);

/** Only plain values reach a cell: a text stays a text, whatever it begins with. */
type CellValue = string | number | Date | null;

interface Column {
  header: string;
  width: number;
  format?: string;
}

/**
 * Whether an XML document can hold the code point: not the control
 * characters other than tab and the line breaks, not U+FFFE or U+FFFF, not a
 * half of a surrogate pair standing alone. The texts are checked when they
 * are written, but a record kept from before that still reaches the
 * workbook, and one such character in one cell makes the whole file
 * unreadable.
 */
function inXml(point: number): boolean {
  if (point < 0x20) return point === 0x09 || point === 0x0a || point === 0x0d;
  return !(point >= 0xd800 && point <= 0xdfff) && point !== 0xfffe && point !== 0xffff;
}

/** A text as a cell can carry it: each character XML cannot hold becomes U+FFFD, so the reader sees that one was there. */
export function xmlText(text: string): string {
  let result = '';
  for (const character of text) result += inXml(character.codePointAt(0)!) ? character : '\uFFFD';
  return result;
}

/**
 * A text as the reader of the workbook will show it. The file format writes
 * a character as "_x" + four hex digits + "_" (in any case), so a typed
 * "_x0007_" would read back as a control character; its leading underscore
 * is written as that escape of its own, "_x005F_", which reads back as "_".
 */
function cellText(text: string): string {
  return xmlText(text).replace(/_(?=x[0-9a-f]{4}_)/gi, '_x005F_');
}

function sheet(workbook: ExcelJS.Workbook, name: string, columns: Column[], rows: CellValue[][]) {
  const ws = workbook.addWorksheet(name, { views: [{ state: 'frozen', ySplit: 1 }] });
  ws.columns = columns.map((column) => ({
    header: column.header,
    width: column.width,
    style: column.format ? { numFmt: column.format } : {},
  }));
  ws.getRow(1).font = { bold: true };
  for (const values of rows) {
    const row = ws.addRow([]);
    values.forEach((value, index) => {
      if (value === null || value === '') return;
      const cell = row.getCell(index + 1);
      // Set as a typed value: exceljs never reads a string as a formula, and no formula object is ever built here.
      cell.value = typeof value === 'string' ? cellText(value) : value;
    });
  }
  ws.autoFilter = { from: { row: 1, column: 1 }, to: { row: 1, column: columns.length } };
}

const voidText = (voidedAt: string | null, reason: string | null) =>
  voidedAt ? (reason ? `İptal: ${reason}` : 'İptal') : '';

/** A record of a branch that may be voided: a purchase, a sale or a payment. */
interface DatedRecord {
  id: string;
  createdAt: string;
  branchId: string;
  voidedAt: string | null;
  voidReason: string | null;
}

/** A sheet of dated records, newest first: the date and the branch lead each row, the void ends it. */
function recordSheet<T extends DatedRecord>(
  workbook: ExcelJS.Workbook,
  store: ShopScope['store'],
  name: string,
  columns: Column[],
  records: T[],
  cells: (record: T) => CellValue[],
) {
  sheet(
    workbook,
    name,
    [
      { header: 'Tarih', width: 17, format: TIME_FORMAT },
      { header: 'Şube', width: 14 },
      ...columns,
      { header: 'İptal', width: 24 },
    ],
    newest(records).map((record) => [
      istanbulWallTime(record.createdAt),
      branchName(store, record.branchId),
      ...cells(record),
      voidText(record.voidedAt, record.voidReason),
    ]),
  );
}

export async function buildWorkbook(scope: ShopScope, options: ExportOptions): Promise<Uint8Array> {
  requireRole(scope, 'owner');
  // Sellers' national ids go to the shop's owner alone; an administrator
  // looking into the shop reads as its owner but is not one.
  if (options.nationalIds && scope.platformView) deny('forbidden', { reason: 'national ids go to the owner alone' });
  const { store } = scope;
  const { state } = store;
  const shopId = scope.shop.id;
  const contacts = state.contacts.filter((c) => c.shopId === shopId && !c.deletedAt);
  const contactName = new Map(state.contacts.filter((c) => c.shopId === shopId).map((c) => [c.id, c.name]));
  const nameOf = (contactId: string | null | undefined) => (contactId ? (contactName.get(contactId) ?? null) : null);
  /** The shop's records in the branches of the request. */
  const ofScope = <T extends { shopId: string; branchId: string }>(records: T[]) =>
    records.filter((r) => r.shopId === shopId && inScope(scope, r.branchId));
  const owed = balances(store, shopId);
  const lines = (list: { label: string; quantity: number }[]) =>
    list.map((l) => (l.quantity > 1 ? `${l.quantity} × ${l.label}` : l.label)).join(', ');

  const workbook = new ExcelJS.Workbook();
  workbook.creator = 'Ulmora';
  workbook.created = store.now();

  sheet(
    workbook,
    'Kişiler',
    [
      { header: 'Ad soyad', width: 28 },
      { header: 'Telefon', width: 18 },
      { header: 'E-posta', width: 28 },
      { header: 'Bakiye', width: 14, format: MONEY_FORMAT },
      { header: 'Eklendiği gün', width: 14, format: DATE_FORMAT },
    ],
    [...contacts]
      .sort((a, b) => a.name.localeCompare(b.name, 'tr-TR'))
      .map((c) => [
        c.name,
        c.phone ? formatPhone(c.phone) : null,
        c.email,
        lira(owed.get(c.id) ?? 0),
        istanbulWallTime(c.createdAt),
      ]),
  );

  const items = ofScope(state.items);
  sheet(
    workbook,
    'Cihazlar',
    [
      { header: 'Cihaz', width: 34 },
      { header: 'Tür', width: 14 },
      { header: 'IMEI 1', width: 18 },
      { header: 'IMEI 2', width: 18 },
      { header: 'Seri no', width: 18 },
      { header: 'Durum', width: 12 },
      { header: 'Kondisyon', width: 18 },
      { header: 'Şube', width: 14 },
      { header: 'Sahibi', width: 24 },
      { header: 'Alış fiyatı', width: 14, format: MONEY_FORMAT },
      { header: 'Etiket fiyatı', width: 14, format: MONEY_FORMAT },
      { header: 'Stoğa giriş', width: 14, format: DATE_FORMAT },
    ],
    items.map((i) => {
      const imeis = i.identifiers.filter((x) => x.kind === 'imei').map((x) => x.value);
      return [
        deviceText(store, i),
        deviceCategoryLabels[i.category] ?? i.category,
        imeis[0] ?? null,
        imeis[1] ?? null,
        i.identifiers.find((x) => x.kind === 'serial')?.value ?? null,
        deviceTexts.ownership[i.ownership] ?? i.ownership,
        i.condition ? conditionLabels[i.condition] : null,
        branchName(store, i.branchId),
        nameOf(i.contactId),
        lira(i.cost),
        lira(i.listPrice),
        istanbulWallTime(i.stockSince),
      ];
    }),
  );

  recordSheet(
    workbook,
    store,
    'Alımlar',
    [
      { header: 'Satıcı', width: 26 },
      ...(options.nationalIds ? [{ header: 'TC kimlik no', width: 14 }] : []),
      { header: 'Kalemler', width: 44 },
      { header: 'Tutar', width: 14, format: MONEY_FORMAT },
    ],
    ofScope(state.purchases),
    (p) => {
      const nationalId =
        p.nationalId ?? (p.contactId ? (state.contacts.find((c) => c.id === p.contactId)?.nationalId ?? null) : null);
      return [nameOf(p.contactId), ...(options.nationalIds ? [nationalId] : []), lines(p.lines), lira(p.total)];
    },
  );

  recordSheet(
    workbook,
    store,
    'Satışlar',
    [
      { header: 'Alıcı', width: 26 },
      { header: 'Kalemler', width: 44 },
      { header: 'Tutar', width: 14, format: MONEY_FORMAT },
    ],
    ofScope(state.sales),
    (s) => [nameOf(s.contactId), lines(s.lines), lira(s.total)],
  );

  const repairs = ofScope(state.repairs);
  const itemsById = new Map(state.items.map((i) => [i.id, i]));
  sheet(
    workbook,
    'Servisler',
    [
      { header: 'Fiş no', width: 8 },
      { header: 'Alındığı an', width: 17, format: TIME_FORMAT },
      { header: 'Şube', width: 14 },
      { header: 'Müşteri', width: 26 },
      { header: 'Cihaz', width: 34 },
      { header: 'Arızalar', width: 34 },
      { header: 'Aşama', width: 16 },
      { header: 'Söz verilen', width: 17, format: TIME_FORMAT },
      { header: 'Fiyat', width: 14, format: MONEY_FORMAT },
      { header: 'Teslim', width: 17, format: TIME_FORMAT },
      { header: 'Garanti bitişi', width: 14, format: DATE_FORMAT },
    ],
    [...repairs]
      .sort((a, b) => b.ticketNo - a.ticketNo)
      .map((r) => {
        const item = itemsById.get(r.itemId);
        return [
          r.ticketNo,
          istanbulWallTime(r.createdAt),
          branchName(store, r.branchId),
          contactName.get(r.contactId) ?? null,
          item ? deviceText(store, item) : null,
          r.faults.map(faultLabel).join(', '),
          repairStatusLabels[r.status] ?? r.status,
          istanbulWallTime(r.promisedUntil ?? r.promisedAt),
          lira(r.finalPrice ?? r.approvedPrice ?? r.estimate),
          istanbulWallTime(r.deliveredAt),
          dayCell(r.warrantyUntil),
        ];
      }),
  );

  const ticketNo = new Map(repairs.map((r) => [r.id, r.ticketNo]));
  recordSheet(
    workbook,
    store,
    'Ödemeler',
    [
      { header: 'Kişi', width: 26 },
      { header: 'Yön', width: 10 },
      { header: 'Ödeme şekli', width: 12 },
      { header: 'Tutar', width: 14, format: MONEY_FORMAT },
      { header: 'Kayıt', width: 14 },
    ],
    ofScope(state.payments),
    (p) => {
      const repair = p.repairId ? state.repairs.find((r) => r.id === p.repairId) : undefined;
      const who = p.contactId ?? repair?.contactId ?? null;
      const record = p.repairId
        ? `Servis #${ticketNo.get(p.repairId) ?? repair?.ticketNo ?? ''}`
        : p.saleId
          ? 'Satış'
          : p.purchaseId
            ? 'Alım'
            : 'Cari';
      return [
        nameOf(who),
        p.direction === 'in' ? 'Tahsilat' : 'Ödeme',
        paymentMethodLabels[p.method] ?? p.method,
        lira(p.amount),
        record,
      ];
    },
  );

  const bytes = new Uint8Array(await workbook.xlsx.writeBuffer());
  // The workbook holds the shop's people's names, phones and e-mails.
  notePersonalRead(scope, { read: 'export' });
  return bytes;
}

function newest<T extends { createdAt: string; id: string }>(rows: T[]): T[] {
  return [...rows].sort((a, b) => b.createdAt.localeCompare(a.createdAt) || b.id.localeCompare(a.id));
}

export const XLSX_TYPE = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';
