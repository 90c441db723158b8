import QRCode from 'qrcode';
import {
  accessoryLabel,
  formatMoney,
  formatPhone,
  formatPromise,
  SHOP_TIME_ZONE,
  trackingUrl,
  type Repair,
} from '../domain';
import { faultsSummary, labelDate, labelQrPayload, repairFaultLabels, type LabelRepair } from './zpl';

/**
 * The two printable documents of a repair ticket, each one complete HTML
 * page as text: the 50 x 30 mm label for printers without ZPL, and the A4
 * intake receipt that the customer signs and keeps. Every value that comes
 * from a record goes through `escapeHtml`, the ticket number included (the
 * API's answer is not checked to be a number), so a customer named "<b>"
 * prints as those three characters: the documents are printed from inside
 * the program's own page.
 */

/** The fixed texts of the intake receipt. */
export const receiptTexts = Object.freeze({
  ticket: 'Fiş',
  customer: 'Müşteri',
  device: 'Cihaz',
  identifiers: 'IMEI / seri no',
  faults: 'Arıza',
  note: 'Açıklama',
  accessories: 'Teslim alınanlar',
  damage: 'Önceden var olan hasar',
  estimate: 'Tahmini ücret',
  promised: 'Tahmini teslim',
  trackQr: 'Servis durumunu takip etmek için okutun. Cihazınızı teslim alırken bu fişi getirin.',
  terms: (pickupDays: number): readonly string[] => [
    'Cihaz, belirtilen arızalar için incelenir. Tahmini ücret ve süre inceleme sonrasında değişebilir; onayınız alınmadan ek işleme başlanmaz.',
    'Cihazdaki verilerin yedeği müşterinin sorumluluğundadır; işlem sırasında veri kaybı yaşanabilir.',
    'Önceden var olan hasar ve sıvı teması, işlem sırasında veya sonrasında ek arızalara yol açabilir.',
    'Tamir garantisi yalnızca yapılan işlem ve değiştirilen parça için geçerlidir; düşme, darbe ve sıvı teması garanti kapsamı dışındadır.',
    `Tamiri tamamlanan veya iade edilecek cihazlar, bildirimden itibaren ${pickupDays} gün içinde teslim alınmalıdır; bu süre sonunda teslim alınmayan cihazlardan mağazamız sorumlu değildir.`,
    'Kişisel verileriniz yalnızca bu servis işlemi ve yasal yükümlülükler için işlenir.',
  ],
  customerSignature: 'Müşteri imzası',
  receivedBy: 'Teslim alan',
});

const HTML_ESCAPES: Readonly<Record<string, string>> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&#39;',
};

export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (ch) => HTML_ESCAPES[ch]!);
}

const UNITS_PER_MODULE = 4;

/**
 * The QR code of a text as an SVG element: error correction M, the smallest
 * version that holds the text, no quiet zone, scalable (a view box and no
 * size of its own), black modules on white.
 */
export function qrSvg(text: string): string {
  const { modules } = QRCode.create(text, { errorCorrectionLevel: 'M' });
  const size = modules.size;
  const side = size * UNITS_PER_MODULE;
  let path = '';
  for (let row = 0; row < size; row++) {
    let col = 0;
    while (col < size) {
      if (!modules.get(row, col)) {
        col++;
        continue;
      }
      // One rectangle per run of dark modules in the row.
      const start = col;
      while (col < size && modules.get(row, col)) col++;
      const width = (col - start) * UNITS_PER_MODULE;
      path += `M${start * UNITS_PER_MODULE} ${row * UNITS_PER_MODULE}h${width}v${UNITS_PER_MODULE}h-${width}z`;
    }
  }
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${side} ${side}" shape-rendering="crispEdges">` +
    `<rect width="${side}" height="${side}" fill="#fff"/><path fill="#000" d="${path}"/></svg>`
  );
}

const receiptTime = new Intl.DateTimeFormat('tr-TR', {
  timeZone: SHOP_TIME_ZONE,
  day: 'numeric',
  month: 'short',
  year: 'numeric',
  hour: '2-digit',
  minute: '2-digit',
  hourCycle: 'h23',
});

/** Day, short month, year, hour and minute in Istanbul, for example "13 Ara 2026 00:30". */
export function receiptDateTime(instant: string): string {
  const moment = new Date(instant);
  return Number.isNaN(moment.getTime()) ? instant : receiptTime.format(moment);
}

const FONTS = '-apple-system, Helvetica, Arial, sans-serif';

function page(style: string, body: string): string {
  return `<!DOCTYPE html>
<html lang="tr">
<head>
<meta charset="utf-8">
<style>
*, *::before, *::after { box-sizing: border-box; margin: 0; }
${style}
</style>
</head>
<body>
${body}
</body>
</html>`;
}

const ONE_LINE = 'white-space: nowrap; overflow: hidden; text-overflow: ellipsis;';

const LABEL_STYLE = `@page { size: 50mm 30mm; margin: 0; }
html, body { width: 50mm; height: 30mm; }
body { font-family: ${FONTS}; color: #000; background: #fff; overflow: hidden; }
.label { width: 50mm; height: 30mm; display: flex; flex-direction: row; gap: 2mm; padding: 1.5mm; color: #000; overflow: hidden; }
.label .qr { width: 21mm; height: 21mm; flex-shrink: 0; align-self: center; }
.label .qr svg { display: block; width: 100%; height: 100%; }
.label .info { flex: 1; min-width: 0; display: flex; flex-direction: column; gap: 0.4mm; }
.label .top { display: flex; justify-content: space-between; align-items: baseline; gap: 1mm; }
.label .ticket { font-size: 13pt; font-weight: 800; white-space: nowrap; }
.label .day { font-size: 6.5pt; white-space: nowrap; }
.label .customer { font-size: 7.5pt; font-weight: 700; ${ONE_LINE} }
.label .device { font-size: 7pt; line-height: 1.15; max-height: calc(2 * 1.15em); overflow: hidden; overflow-wrap: anywhere; display: -webkit-box; -webkit-box-orient: vertical; -webkit-line-clamp: 2; }
.label .faults { font-size: 7.5pt; ${ONE_LINE} }
.label .shop { margin-top: auto; font-size: 6pt; color: #333; ${ONE_LINE} }`;

/** The 50 x 30 mm label of a repair for the print dialog. */
export function repairLabelHtml(repair: LabelRepair, shopName: string): string {
  const faults = faultsSummary(repairFaultLabels(repair));
  const body = `<div class="label">
<div class="qr">${qrSvg(labelQrPayload(repair.id))}</div>
<div class="info">
<div class="top"><span class="ticket">#${escapeHtml(String(repair.ticketNo))}</span><span class="day">${escapeHtml(labelDate(repair.createdAt))}</span></div>
<div class="customer">${escapeHtml(repair.contact.name)}</div>
<div class="device">${escapeHtml(repair.device)}</div>
${faults === '' ? '' : `<div class="faults">${escapeHtml(faults)}</div>\n`}<div class="shop">${escapeHtml(shopName)}</div>
</div>
</div>`;
  return page(LABEL_STYLE, body);
}

const RECEIPT_STYLE = `@page { size: A4; margin: 15mm; }
body { font-family: ${FONTS}; color: #111; background: #fff; font-size: 10.5pt; line-height: 1.4; }
.receipt-head { display: flex; justify-content: space-between; align-items: flex-start; gap: 6mm; padding-bottom: 3mm; border-bottom: 1.5pt solid #111; }
.receipt-head h1 { font-size: 15pt; }
.receipt-head .branch { color: #555; font-size: 8.5pt; }
.receipt-head .right { text-align: right; }
.receipt-head .no { font-size: 16pt; font-weight: 800; white-space: nowrap; }
.receipt-head .when { color: #555; font-size: 8.5pt; }
.facts { width: 100%; margin: 4mm 0; border-collapse: collapse; }
.facts th { width: 32mm; text-align: left; font-weight: 600; color: #444; vertical-align: top; }
.facts th, .facts td { padding: 1.2mm 0; border-bottom: 0.5pt solid #ddd; }
.facts tr:last-child th, .facts tr:last-child td { border-bottom: 0; }
.facts td { overflow-wrap: anywhere; }
.track { display: flex; align-items: center; gap: 4mm; border-top: 0.5pt solid #bbb; padding-top: 3mm; break-inside: avoid; }
.track .qr { width: 22mm; height: 22mm; flex-shrink: 0; }
.track .qr svg { display: block; width: 100%; height: 100%; }
.track .url { color: #555; overflow-wrap: anywhere; }
.terms { margin-top: 4mm; font-size: 7.5pt; color: #333; padding-left: 3.5mm; }
.terms li { margin: 0.6mm 0; }
.signs { display: flex; gap: 10mm; margin-top: 8mm; break-inside: avoid; }
.signs .sign { flex: 1; border-top: 0.5pt solid #111; font-size: 8pt; color: #444; padding-top: 1mm; }`;

/** The parts of a repair that its receipt needs. */
export type ReceiptRepair = LabelRepair &
  Pick<
    Repair,
    | 'identifiers'
    | 'faultNote'
    | 'accessories'
    | 'preexistingDamage'
    | 'estimate'
    | 'estimateMax'
    | 'promisedAt'
    | 'promisedUntil'
    | 'promisedAllDay'
    | 'trackCode'
  > & {
    contact: { name: string; phone: string | null };
  };

export interface ReceiptShop {
  name: string;
  branch: string;
  /** Days within which a finished device must be collected. */
  pickupDays: number;
}

function estimateText(repair: ReceiptRepair): string {
  if (repair.estimate === null) return '';
  if (repair.estimateMax === null) return formatMoney(repair.estimate);
  return `${formatMoney(repair.estimate)} – ${formatMoney(repair.estimateMax)}`;
}

/** The A4 intake receipt of a repair, with the tracking QR code, the terms and two signature lines. */
export function repairReceiptHtml(repair: ReceiptRepair, shop: ReceiptShop): string {
  const t = receiptTexts;
  const customer = repair.contact.phone
    ? `${repair.contact.name} · ${formatPhone(repair.contact.phone)}`
    : repair.contact.name;
  const rows: Array<[string, string | null]> = [
    [t.customer, customer],
    [t.device, repair.device],
    [t.identifiers, repair.identifiers.map((id) => `${id.kind === 'imei' ? 'IMEI' : 'SN'} ${id.value}`).join(' · ')],
    [t.faults, repairFaultLabels(repair).join(', ')],
    [t.note, repair.faultNote],
    [t.accessories, repair.accessories.map(accessoryLabel).join(', ')],
    [t.damage, repair.preexistingDamage],
    [t.estimate, estimateText(repair)],
    [
      t.promised,
      repair.promisedAt ? formatPromise(repair.promisedAt, repair.promisedUntil, repair.promisedAllDay) : '',
    ],
  ];
  const table = rows
    .filter((row): row is [string, string] => typeof row[1] === 'string' && row[1] !== '')
    .map(([label, value]) => `<tr><th>${escapeHtml(label)}</th><td>${escapeHtml(value)}</td></tr>`)
    .join('\n');
  const url = trackingUrl(repair.trackCode);
  const terms = t
    .terms(shop.pickupDays)
    .map((clause) => `<li>${escapeHtml(clause)}</li>`)
    .join('\n');
  const body = `<header class="receipt-head">
<div><h1>${escapeHtml(shop.name)}</h1><div class="branch">${escapeHtml(shop.branch)}</div></div>
<div class="right"><div class="no">${escapeHtml(`${t.ticket} #${repair.ticketNo}`)}</div><div class="when">${escapeHtml(receiptDateTime(repair.createdAt))}</div></div>
</header>
<table class="facts"><tbody>
${table}
</tbody></table>
<section class="track">
<div class="qr">${qrSvg(url)}</div>
<div><p>${escapeHtml(t.trackQr)}</p><p class="url">${escapeHtml(url)}</p></div>
</section>
<ol class="terms">
${terms}
</ol>
<div class="signs"><div class="sign">${escapeHtml(t.customerSignature)}</div><div class="sign">${escapeHtml(t.receivedBy)}</div></div>`;
  return page(RECEIPT_STYLE, body);
}
