/**
 * Rules about repair tickets that the client evaluates itself: the price that
 * counts, when a ticket is overdue, the QR payload of a label and its tolerant
 * reading, the public tracking link, and the message sent to the customer.
 */
import type { Repair } from './contract/entities';
import { TRACKING_HOST } from './contract/fields';
import { formatPromise, istanbulToday } from './dates';
import { isOneOf } from './lookup';
import { formatMoney } from './money';
import { repairStatuses, type RepairStatus } from './enums';
import { freezeTexts } from './texts/types';

/** The price fields a ticket may carry; null and absent both mean "not set". */
type PriceFields = Partial<Pick<Repair, 'finalPrice' | 'approvedPrice' | 'estimate'>>;

const isSet = <T>(value: T | null | undefined): value is T => value !== null && value !== undefined;

/** The final price if set (0 included), else the approved price, else the estimate. */
export function effectivePrice(repair: PriceFields): number | undefined {
  if (isSet(repair.finalPrice)) return repair.finalPrice;
  if (isSet(repair.approvedPrice)) return repair.approvedPrice;
  return isSet(repair.estimate) ? repair.estimate : undefined;
}

type PromiseFields = Partial<Pick<Repair, 'promisedAt' | 'promisedUntil' | 'promisedAllDay' | 'deliveredAt'>>;

/**
 * Whether a ticket's promise has passed. A promise with a time is overdue the
 * moment after it; a whole-day promise (or an older record without the flag)
 * only once its Istanbul day is over.
 */
export function isRepairOverdue(repair: PromiseFields, now: Date = new Date()): boolean {
  const promise = repair.promisedUntil ?? repair.promisedAt;
  if (repair.deliveredAt || !promise) return false;
  const promised = new Date(promise);
  if (Number.isNaN(promised.getTime())) return false;
  if (repair.promisedAllDay === false) return promised.getTime() < now.getTime();
  return istanbulToday(promised) < istanbulToday(now);
}

export const REPAIR_QR_PREFIX = 'ULMORA:R:';

/** What a repair label's QR code carries. */
export function repairQrPayload(repairId: string): string {
  return `${REPAIR_QR_PREFIX}${repairId}`;
}

/**
 * A scanner on a Turkish keyboard layout types "ş"/"Ş" where the label has ":"
 * and "*" where it has "-"; the product word and up to two slashes after it are
 * optional, and so is one trailing slash.
 */
const QR_PATTERN = /^(?:ulmora[:şŞ]\/{0,2})?r[:şŞ]([0-9a-f*-]{36})\/?$/i;
const ID_PATTERN = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

/** The repair id a scanned label text names, or null when it names none. */
export function parseRepairQr(scanned: string): string | null {
  const match = QR_PATTERN.exec(scanned.trim());
  if (!match) return null;
  const id = match[1]!.replace(/\*/g, '-').toLowerCase();
  return ID_PATTERN.test(id) ? id : null;
}

/** The public page where a customer follows the ticket. */
export function trackingUrl(trackCode: string): string {
  return `https://${TRACKING_HOST}/${encodeURIComponent(trackCode)}`;
}

/** The values a customer message is built from; price and promised come formatted. */
export interface CustomerMessageFields {
  name: string;
  shop: string;
  ticketNo: number | string;
  device: string;
  track?: string;
  promised?: string;
  price?: string;
  pickupDays?: number;
  warrantyDays?: number;
}

type Sentences = (f: CustomerMessageFields) => (string | false | undefined)[];

const statusSentences: Record<RepairStatus, Sentences> = {
  received: (f) => [`${f.device} cihazınızı teslim aldık.`, f.promised && `Tahmini teslim: ${f.promised}.`],
  diagnosing: (f) => [`${f.device} cihazınızı incelemeye aldık, sonucu size bildireceğiz.`],
  awaiting_approval: (f) => [
    `${f.device} cihazınızı inceledik.`,
    f.price && `Tamir ücreti ${f.price}.`,
    'Onaylıyor musunuz?',
  ],
  awaiting_parts: (f) => [`${f.device} için parça siparişi verdik, parça gelince haber vereceğiz.`],
  in_repair: (f) => [`${f.device} cihazınızın tamirine başladık.`],
  ready: (f) => [
    `${f.device} cihazınız hazır.`,
    f.price ? `${f.price} ödeyerek mağazamızdan teslim alabilirsiniz.` : 'Mağazamızdan teslim alabilirsiniz.',
    !!f.pickupDays && `${f.pickupDays} gün içinde teslim alınmayan cihazlardan mağazamız sorumlu değildir.`,
  ],
  delivered: (f) => [
    `${f.device} cihazınızı teslim ettik.`,
    !!f.warrantyDays && `Tamir ${f.warrantyDays} gün garantilidir.`,
    'Bizi tercih ettiğiniz için teşekkürler!',
  ],
  returned_unrepaired: (f) => [`${f.device} cihazınızı teslim alabilirsiniz (tamir yapılmadı).`],
};

/** The message sent to the customer for a status, or nothing for an unknown status. */
export function customerStatusMessage(status: string, fields: CustomerMessageFields): string | undefined {
  if (!isOneOf(repairStatuses, status)) return undefined;
  const pieces = [
    `Merhaba ${fields.name},`,
    ...statusSentences[status](fields),
    `Fiş no: #${fields.ticketNo}.`,
    fields.track && `Durumu buradan takip edebilirsiniz: ${fields.track}`,
    `– ${fields.shop}`,
  ];
  return pieces.filter((piece): piece is string => typeof piece === 'string' && piece !== '').join(' ');
}

type MessageRepair = Pick<Repair, 'status' | 'paid' | 'ticketNo' | 'device' | 'trackCode'> &
  PriceFields &
  Partial<Pick<Repair, 'promisedAt' | 'promisedUntil' | 'promisedAllDay' | 'warrantyDays'>> & {
    contact: Pick<Repair['contact'], 'name'>;
  };

/**
 * The customer message of a ticket. A ready ticket names what is still to pay,
 * so a ticket paid in full (or beyond) names no price.
 */
export function repairStatusMessage(repair: MessageRepair, shopName: string, pickupDays?: number): string | undefined {
  const price = effectivePrice(repair);
  const amount = price === undefined ? undefined : repair.status === 'ready' ? price - repair.paid : price;
  const fields: CustomerMessageFields = {
    name: repair.contact.name,
    shop: shopName,
    ticketNo: repair.ticketNo,
    device: repair.device,
    track: trackingUrl(repair.trackCode),
  };
  if (amount !== undefined && amount > 0) fields.price = formatMoney(amount);
  if (repair.promisedAt)
    fields.promised = formatPromise(repair.promisedAt, repair.promisedUntil, repair.promisedAllDay);
  if (isSet(repair.warrantyDays)) fields.warrantyDays = repair.warrantyDays;
  if (pickupDays !== undefined) fields.pickupDays = pickupDays;
  return customerStatusMessage(repair.status, fields);
}

export const trackingLinkTexts = freezeTexts({
  tile: 'Takip Linki',
  title: 'Takip linki',
  hint: 'Müşteri bu linkten servis durumunu görür. Fiyat ve telefon numarası görünmez.',
  share: 'Linki paylaş',
  shareText: (ticketNo: number | string, url: string) =>
    `#${ticketNo} numaralı servis kaydınızı buradan takip edebilirsiniz: ${url}`,
  copy: 'Kopyala',
  copyMessage: 'Mesajı kopyala',
  open: 'Tarayıcıda aç',
  copied: 'Link kopyalandı',
  messageCopied: 'Mesaj kopyalandı',
  renew: 'Linki yenile',
  renewHint: 'Link yanlış kişiye gittiyse: eski link hemen çalışmaz olur.',
  openFailed: 'Link açılamadı. Kopyalayıp tarayıcıda açın.',
  renewConfirm: 'Eski link çalışmaz olacak. Yenilensin mi?',
  renewed: 'Yeni link oluşturuldu',
} as const);
