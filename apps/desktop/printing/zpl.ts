import { faultLabel, formatDay, printTexts, repairQrPayload, type Repair } from '../domain';

/**
 * Repair labels in ZPL for label printers that take it raw (sent through the
 * desktop host's `print_raw`, no print dialog). Pure text: the layout is drawn
 * once on a reference grid and scaled to the roll this computer has set up.
 */

/** The roll set-up of this computer's label printer. */
export interface LabelSetup {
  dpi: 203 | 300;
  /** Label width in millimetres, 15..104. */
  widthMm: number;
  /** Label height in millimetres, 15..104. */
  heightMm: number;
  /** Direct thermal labels, or thermal transfer with a ribbon. */
  media: 'direct' | 'ribbon';
  /** Relative to the printer's own setting, -30..30. */
  darkness: number;
}

export const defaultLabelSetup: LabelSetup = Object.freeze({
  dpi: 203,
  widthMm: 58,
  heightMm: 40,
  media: 'direct',
  darkness: 0,
});

export const LABEL_MM_MIN = 15;
export const LABEL_MM_MAX = 104;
export const DARKNESS_MIN = -30;
export const DARKNESS_MAX = 30;

/** The reference grid of the repair label: exactly a 50 x 30 mm label at 203 dpi. */
export const LABEL_GRID = Object.freeze({ width: 400, height: 240 });

/** Makes the printer measure the label length of a newly loaded roll. */
export const ZPL_CALIBRATE = '~JC';

/** What a repair label shows. */
export interface RepairLabel {
  repairId: string;
  ticketNo: number;
  /** The intake instant. */
  createdAt: string;
  customer: string;
  device: string;
  /** Fault labels; a custom fault text as typed. */
  faults: string[];
  shopName: string;
}

/** The parts of a repair that its label needs. */
export type LabelRepair = Pick<Repair, 'id' | 'ticketNo' | 'createdAt' | 'device' | 'faults'> & {
  contact: { name: string };
};

/** 8-4-4-4-12 hexadecimal digits, the only form of id a label's QR code carries. */
const LABEL_ID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

/** A label was asked for a repair whose id is not a UUID; the message is the Turkish sentence to show. */
export class LabelIdError extends Error {
  override name = 'LabelIdError';
  constructor() {
    super(printTexts.badLabelId);
  }
}

/**
 * The QR payload of a label. The id comes from the API and goes into the
 * printer's command stream as it is (the QR field carries no ^FH), so anything
 * but a UUID is refused: an id holding "^XZ~JA" would end the label and send
 * the printer a command of its own. The HTML label takes the same payload, so
 * neither prints a code that does not lead back to its ticket.
 */
export function labelQrPayload(repairId: string): string {
  if (typeof repairId !== 'string' || !LABEL_ID.test(repairId)) throw new LabelIdError();
  return repairQrPayload(repairId);
}

/** A repair's faults, each code replaced by its label, custom texts unchanged. */
export function repairFaultLabels(repair: { faults: readonly string[] }): string[] {
  return repair.faults.map(faultLabel);
}

export function repairLabelData(repair: LabelRepair, shopName: string): RepairLabel {
  return {
    repairId: repair.id,
    ticketNo: repair.ticketNo,
    createdAt: repair.createdAt,
    customer: repair.contact.name,
    device: repair.device,
    faults: repairFaultLabels(repair),
    shopName,
  };
}

/** The first fault, followed by " +" and the count of the others when there are more; empty without faults. */
export function faultsSummary(faults: readonly string[]): string {
  if (faults.length === 0) return '';
  return faults.length > 1 ? `${faults[0]} +${faults.length - 1}` : faults[0]!;
}

/** Day of the month and short month name in Istanbul, for example "12 Ara". */
export function labelDate(instant: string): string {
  return formatDay(instant);
}

/** Rounds to the nearest whole number, halves upward. */
function r(value: number): number {
  return Math.floor(value + 0.5);
}

export function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

export function labelDots(setup: LabelSetup): { dotsPerMm: number; width: number; height: number } {
  const dotsPerMm = setup.dpi / 25.4;
  return { dotsPerMm, width: r(setup.widthMm * dotsPerMm), height: r(setup.heightMm * dotsPerMm) };
}

/** The darkness as sent: whole, within -30..30 (a hand-edited stored value included). */
function darknessValue(darkness: number): number {
  return Number.isFinite(darkness) ? clamp(r(darkness), DARKNESS_MIN, DARKNESS_MAX) : 0;
}

export function zplHeader(setup: LabelSetup): string[] {
  const { width, height } = labelDots(setup);
  return [
    '^XA',
    '^CI28',
    setup.media === 'direct' ? '^MTD' : '^MTT',
    `^MD${darknessValue(setup.darkness)}`,
    `^PW${width}`,
    `^LL${height}`,
    '^LH0,0',
    '^LS0',
    '^LT0',
    '^PON',
    '^PMN',
    '^LRN',
  ];
}

/** The most bytes that one field's data may hold; a printer cuts or drops what is longer. */
export const ZPL_FIELD_BYTES = 3072;

/** Marks a field text that was cut to fit the printer. */
const CUT_MARK = '…';

/** Bytes of a code point in UTF-8, the encoding that ^CI28 sets. */
function utf8Bytes(text: string): number {
  let bytes = 0;
  for (const ch of text) {
    const code = ch.codePointAt(0)!;
    bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  }
  return bytes;
}

/**
 * One character as it goes into a field. A printer takes not only "^" and
 * "~" as the start of a command but also RS (0x1E) and DLE (0x10), their
 * alternates, and may read any other control byte as one; so every control
 * byte is sent as a "_" hex escape, like "^", "~" and "_" themselves, which
 * the field's ^FH turns back into plain data. A field block reads "\&" as a
 * line break and "\\" as one backslash, so a backslash is doubled. A lone
 * surrogate cannot be sent as UTF-8 and becomes U+FFFD.
 */
function zplChar(ch: string): string {
  const code = ch.codePointAt(0)!;
  if (code < 0x20 || code === 0x7f || ch === '^' || ch === '~' || ch === '_') {
    return `_${code.toString(16).toUpperCase().padStart(2, '0')}`;
  }
  if (ch === '\\') return '\\\\';
  if (code >= 0xd800 && code <= 0xdfff) return '\uFFFD';
  return ch;
}

/**
 * Makes a text safe inside a ZPL field block that carries ^FH: runs of line
 * breaks become one space, every control byte and "^", "~" and "_" become
 * "_" and their hex code, and a backslash is doubled. A text whose data would
 * pass ZPL_FIELD_BYTES is cut before an escape or a letter, never inside one,
 * and ends with "…", so the printer never cuts it (or a hex escape) itself.
 */
export function zplEscape(text: string): string {
  const pieces = Array.from(text.replace(/[\r\n]+/g, ' '), zplChar);
  const escaped = pieces.join('');
  if (utf8Bytes(escaped) <= ZPL_FIELD_BYTES) return escaped;
  const budget = ZPL_FIELD_BYTES - utf8Bytes(CUT_MARK);
  let cut = '';
  let used = 0;
  for (const piece of pieces) {
    const bytes = utf8Bytes(piece);
    if (used + bytes > budget) break;
    cut += piece;
    used += bytes;
  }
  return cut + CUT_MARK;
}

interface TextField {
  x: number;
  y: number;
  font: number;
  width: number;
  lines: number;
}

const TICKET: TextField = { x: 158, y: 14, font: 34, width: 130, lines: 1 };
const DAY: TextField = { x: 288, y: 22, font: 20, width: 102, lines: 1 };
const CUSTOMER: TextField = { x: 158, y: 56, font: 24, width: 232, lines: 1 };
const DEVICE: TextField = { x: 158, y: 86, font: 20, width: 232, lines: 2 };
const FAULTS: TextField = { x: 158, y: 136, font: 20, width: 232, lines: 1 };
const SHOP: TextField = { x: 158, y: 206, font: 16, width: 232, lines: 1 };
const QR_AT = { x: 8, y: 34 };
const FONT_FLOOR = 12;

export function zplRepairLabel(label: RepairLabel, setup: LabelSetup = defaultLabelSetup): string {
  const qr = labelQrPayload(label.repairId);
  const { width, height } = labelDots(setup);
  const sx = width / LABEL_GRID.width;
  const sy = height / LABEL_GRID.height;
  const s = Math.min(sx, sy);
  const field = (f: TextField, text: string) => {
    const font = Math.max(FONT_FLOOR, r(f.font * s));
    return `^FO${r(f.x * sx)},${r(f.y * sy)}^A0N,${font},${font}^FB${r(f.width * sx)},${f.lines},0,L^FH^FD${zplEscape(text)}^FS`;
  };
  const magnification = Math.max(2, Math.min(10, r(4 * s)));
  const faults = faultsSummary(label.faults);
  return [
    ...zplHeader(setup),
    `^FO${r(QR_AT.x * sx)},${r(QR_AT.y * sy)}^BQN,2,${magnification}^FDMA,${qr}^FS`,
    field(TICKET, `#${label.ticketNo}`),
    field(DAY, labelDate(label.createdAt)),
    field(CUSTOMER, label.customer),
    field(DEVICE, label.device),
    ...(faults === '' ? [] : [field(FAULTS, faults)]),
    field(SHOP, label.shopName),
    '^XZ',
  ].join('\n');
}

/** A label for checking the roll set-up: a frame, a millimetre ruler, the size and the Turkish letters. */
export function zplTestLabel(setup: LabelSetup = defaultLabelSetup): string {
  const { dotsPerMm, width, height } = labelDots(setup);
  const tick = r(height / 3);
  const ruler: string[] = [];
  for (let mm = 0; mm <= setup.widthMm; mm += 10) {
    const x = Math.min(width - 2, r(mm * dotsPerMm));
    ruler.push(`^FO${x},0^GB2,${tick},2^FS`, `^FO${x + 4},${tick - 22}^A0N,20,20^FD${mm}^FS`);
  }
  const y = r(height / 2);
  return [
    ...zplHeader(setup),
    `^FO0,0^GB${width},${height},4^FS`,
    ...ruler,
    `^FO0,${y}^A0N,26,26^FB${width},1,0,C^FH^FD${zplEscape(`Ulmora test ${setup.widthMm}×${setup.heightMm} mm`)}^FS`,
    `^FO0,${y + 34}^A0N,26,26^FB${width},1,0,C^FDŞĞÜİÖÇ şğüıöç^FS`,
    '^XZ',
  ].join('\n');
}
