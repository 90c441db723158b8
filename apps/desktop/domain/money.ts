/**
 * Amounts are integer kuruş everywhere. This module reads what the clerk types,
 * writes amounts for display, names the rows of an account ledger, turns the
 * payment picker's state into payments and splits a price against what was paid.
 */
import type { LedgerEntry } from './contract/entities';
import { MAX_MONEY } from './contract/fields';
import { paymentMethodLabels, type PaymentDirection, type PaymentMethod } from './enums';
import { lookup } from './lookup';
import { appTexts } from './texts/appTexts';
import { freezeTexts } from './texts/types';

/**
 * Kuruş as the clerk reads it: "₺" and tr-TR digits, decimals only when there
 * are kuruş. A value that is no finite number is shown as it came, as the day
 * formatters show an unreadable day, rather than as "₺NaN,NaN".
 */
export function formatMoney(kurus: number): string {
  if (typeof kurus !== 'number' || !Number.isFinite(kurus)) return String(kurus);
  const amount = Math.round(kurus);
  const sign = amount < 0 ? '-' : '';
  const absolute = Math.abs(amount);
  const lira = Math.floor(absolute / 100)
    .toString()
    .replace(/\B(?=(\d{3})+(?!\d))/g, '.');
  const cents = absolute % 100;
  return `₺${sign}${lira}${cents === 0 ? '' : `,${String(cents).padStart(2, '0')}`}`;
}

/**
 * Kuruş from a typed amount, or null. A comma is the decimal mark and dots
 * group thousands, except that a lone dot followed by one or two digits (and no
 * comma) is read as the decimal mark, as people type "1.5" for one and a half.
 */
export function parseMoney(text: string): number | null {
  const trimmed = text.trim();
  const normalized = /^[0-9]+\.[0-9]{1,2}$/.test(trimmed) ? trimmed.replace('.', ',') : trimmed.replace(/\./g, '');
  const match = /^([0-9]+)(?:,([0-9]{1,2}))?$/.exec(normalized);
  if (!match) return null;
  // Whole kuruş in integers: 0,29 is 29 kuruş, never 28.999….
  const kurus = Number(match[1]) * 100 + Number((match[2] ?? '0').padEnd(2, '0'));
  return Number.isSafeInteger(kurus) ? kurus : null;
}

/**
 * The error of a money field whose typed amount lies above what the field may
 * hold (prices and payments `MAX_MONEY`, money entries their own bound),
 * naming the bound; nothing for an amount within it or one that did not read.
 * The bound is written by `format`, in lira unless the field holds another
 * currency.
 */
export function moneyBoundError(
  kurus: number | null | undefined,
  max: number = MAX_MONEY,
  format: (amount: number) => string = formatMoney,
): string | undefined {
  return typeof kurus === 'number' && kurus > max ? appTexts.common.amountTooLarge(format(max)) : undefined;
}

export const ledgerTexts = freezeTexts({
  title: 'Hesap hareketleri',
  empty: 'Henüz hesap hareketi yok.',
  sale: 'Satış',
  purchase: 'Alım',
  repair: (ticketNo: number | string) => `Servis #${ticketNo}`,
  collected: 'Tahsilat',
  paidOut: 'Ödeme',
  collectedVoid: 'Tahsilat iptali',
  paidOutVoid: 'Ödeme iptali',
  saleVoid: 'Satış iptali',
  purchaseVoid: 'Alım iptali',
  adjustment: 'Düzeltme',
  account: 'Cari',
  after: 'Bakiye',
  zero: 'sıfır',
  voided: (reason?: string | null) => (reason ? `İptal edildi: ${reason}` : 'İptal edildi'),
  more: 'Daha fazla',
  balance: 'Bakiye',
  owes: (amount: string) => `${amount} borçlu`,
  creditor: (amount: string) => `${amount} alacaklı`,
  noDebt: 'Borcu yok',
} as const);

type LedgerFields = Pick<
  LedgerEntry,
  'source' | 'direction' | 'method' | 'ticketNo' | 'paymentId' | 'saleId' | 'purchaseId'
>;

const present = <T>(value: T | null | undefined): value is T => value !== null && value !== undefined;

/** The title of a ledger row: what made it, or for a void or correction what it undid. */
export function ledgerEntryTitle(entry: LedgerFields): string {
  switch (entry.source) {
    case 'sale':
      return ledgerTexts.sale;
    case 'purchase':
      return ledgerTexts.purchase;
    case 'repair':
      return present(entry.ticketNo) ? ledgerTexts.repair(entry.ticketNo) : ledgerTexts.adjustment;
    case 'payment': {
      const title = entry.direction === 'out' ? ledgerTexts.paidOut : ledgerTexts.collected;
      const method = lookup(paymentMethodLabels, entry.method);
      return method ? `${title} · ${method}` : title;
    }
    default:
      if (present(entry.paymentId))
        return entry.direction === 'out' ? ledgerTexts.paidOutVoid : ledgerTexts.collectedVoid;
      if (present(entry.saleId)) return ledgerTexts.saleVoid;
      if (present(entry.purchaseId)) return ledgerTexts.purchaseVoid;
      return ledgerTexts.adjustment;
  }
}

/** What a payment row (or a payment's correction) was for; nothing for other rows. */
export function ledgerEntryReference(entry: LedgerFields): string | undefined {
  const isPayment = entry.source === 'payment' || (entry.source === 'adjustment' && present(entry.paymentId));
  if (!isPayment) return undefined;
  if (present(entry.ticketNo)) return ledgerTexts.repair(entry.ticketNo);
  if (present(entry.saleId)) return ledgerTexts.sale;
  if (present(entry.purchaseId)) return ledgerTexts.purchase;
  return ledgerTexts.account;
}

/** A balance in words: above 0 the contact owes the shop, below 0 the shop owes the contact. */
export function balanceText(balance: number, zeroText: string = ledgerTexts.zero): string {
  if (balance > 0) return ledgerTexts.owes(formatMoney(balance));
  if (balance < 0) return ledgerTexts.creditor(formatMoney(-balance));
  return zeroText;
}

/** One payment of a request, in kuruş. */
export interface PaymentLine {
  method: PaymentMethod;
  amount: number;
}

/** A payment with its direction (the shop receives `in`, pays `out`). */
export interface DirectedPayment extends PaymentLine {
  direction: PaymentDirection;
}

export const paymentChoiceModes = ['cash', 'card', 'transfer', 'credit', 'mixed'] as const;
export type PaymentChoiceMode = (typeof paymentChoiceModes)[number];

/** The payment picker's state. */
export interface PaymentChoice {
  mode: PaymentChoiceMode;
  /** Typed amounts per method for `mixed`. */
  mixed: Record<PaymentMethod, string>;
  /** The typed amount for a single method; absent until the clerk types one (then the total is paid). */
  single?: string;
}

export function newPaymentChoice(): PaymentChoice {
  return { mode: 'cash', mixed: { cash: '', card: '', transfer: '' } };
}

const MIXED_ORDER: readonly PaymentMethod[] = ['cash', 'card', 'transfer'];

/**
 * An empty field counts as no money rather than as unreadable; an amount
 * above what one payment may carry counts as unreadable, since no request
 * could carry it.
 */
function readAmount(text: string): number | null {
  const kurus = parseMoney(text.trim() === '' ? '0' : text);
  return kurus !== null && kurus <= MAX_MONEY ? kurus : null;
}

/**
 * The payments a choice makes toward a total, or null when a typed amount
 * cannot be read or is above the bound of a payment (so is a total above it
 * paid in one). Whatever stays unpaid goes on the other party's account.
 */
export function paymentsFromChoice(choice: PaymentChoice, total: number): PaymentLine[] | null {
  if (choice.mode === 'credit') return [];
  if (choice.mode === 'mixed') {
    const payments: PaymentLine[] = [];
    for (const method of MIXED_ORDER) {
      const amount = readAmount(choice.mixed[method] ?? '');
      if (amount === null) return null;
      if (amount !== 0) payments.push({ method, amount });
    }
    return payments;
  }
  const amount = choice.single === undefined ? (total <= MAX_MONEY ? total : null) : readAmount(choice.single);
  if (amount === null) return null;
  return amount > 0 ? [{ method: choice.mode, amount }] : [];
}

/** How a price settles against what was paid before and what is paid now. */
export interface Settlement {
  /** Paid beyond the price before now. */
  refund: number;
  /** Still owed before now, not below 0. */
  owed: number;
  /** Paid now. */
  pay: number;
  /** What remains on the account; negative when more is paid now than is owed. */
  credit: number;
}

export function settlement(price: number, paid: number, payments: readonly { amount: number }[] = []): Settlement {
  const refund = paid > price ? paid - price : 0;
  const owed = Math.max(price - paid, 0);
  const pay = payments.reduce((sum, payment) => sum + payment.amount, 0);
  const credit = refund > 0 ? 0 : price - paid - pay;
  return { refund, owed, pay, credit };
}
