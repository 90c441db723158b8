/**
 * Amount texts of the trade forms and the payment arithmetic that the sale,
 * the device purchase and the product purchase share: whatever the payments
 * leave unpaid goes on the other party's account, so a deal not paid in full
 * needs that party, and payments above the total are refused.
 */
import {
  deviceTexts,
  formatMoney,
  moneyBoundError,
  parseMoney,
  paymentsFromChoice,
  stockTexts,
  type PaymentChoice,
  type PaymentLine,
} from '../domain';
import type { StepState } from '../shell';
import { amountText } from '../shell/records/amountText';

/** A stored amount written back into an amount field; none gives an empty field (1250 → "12,5", 100000 → "1000"). */
export function moneyInputText(kurus: number | null | undefined): string {
  return kurus === null || kurus === undefined ? '' : amountText(kurus);
}

/** The starting unit cost of a purchase line: the last cost, empty when it is 0 or unknown. */
export function purchaseCostText(lastCost: number | null | undefined): string {
  return lastCost ? amountText(lastCost) : '';
}

/**
 * Why a typed price cannot be sent, said at its field, or nothing: it does
 * not read (or is 0 where a price must be above it), or it is above what a
 * price may be, which the text names. A blank optional price is fine.
 */
export function amountError(text: string, { optional = false } = {}): string | undefined {
  if (optional && text.trim() === '') return undefined;
  const amount = parseMoney(text);
  if (amount === null || (!optional && amount === 0)) return stockTexts.invalidAmount;
  return moneyBoundError(amount);
}

/** A typed price above 0 and within the bound of a price, or null. */
export function positiveAmount(text: string): number | null {
  return amountError(text) === undefined ? parseMoney(text) : null;
}

/** A typed optional amount: blank gives null, unreadable or above the bound of a price gives undefined. */
export function optionalAmount(text: string): number | null | undefined {
  if (text.trim() === '') return null;
  return amountError(text, { optional: true }) === undefined ? (parseMoney(text) ?? undefined) : undefined;
}

export interface TradeSettlement {
  /** The payments of the choice toward the total; null when there is no total or an amount cannot be read. */
  payments: PaymentLine[] | null;
  paid: number;
  /** Something stays on account while nobody is picked to carry it. */
  creditWithoutParty: boolean;
  /** Paid beyond the total; 0 when not. */
  overpaid: number;
}

/** How a payment choice settles a total (null or 0: no total yet) with or without the other party. */
export function tradeSettlement(choice: PaymentChoice, total: number | null, hasParty: boolean): TradeSettlement {
  if (total === null || total <= 0) return { payments: null, paid: 0, creditWithoutParty: false, overpaid: 0 };
  const payments = paymentsFromChoice(choice, total);
  const paid = (payments ?? []).reduce((sum, payment) => sum + payment.amount, 0);
  return {
    payments,
    paid,
    creditWithoutParty: payments !== null && paid < total && !hasParty,
    overpaid: payments !== null && paid > total ? paid - total : 0,
  };
}

/** Whether the payments settle the total so that the deal may be saved. */
export function settles(settlement: TradeSettlement): boolean {
  return settlement.payments !== null && !settlement.creditWithoutParty && settlement.overpaid === 0;
}

/** Why the payments cannot be saved yet, or nothing; `partyNeeded` words the missing other party. */
export function settlementNote(settlement: TradeSettlement, partyNeeded: string): string | undefined {
  if (settlement.creditWithoutParty) return partyNeeded;
  if (settlement.overpaid > 0) return deviceTexts.overpaid(formatMoney(settlement.overpaid));
  return undefined;
}

/** The other party's step: done once picked, bad while the unpaid rest needs one, else left out. */
export function partyStepState(hasParty: boolean, settlement: TradeSettlement): StepState {
  return hasParty ? 'done' : settlement.creditWithoutParty ? 'bad' : 'skip';
}

/** The payment step once there is a total: bad while an amount is unreadable or more is paid than owed. */
export function paymentStepState(settlement: TradeSettlement): StepState {
  return settlement.payments === null || settlement.overpaid > 0 ? 'bad' : 'done';
}

/** The summary value of a payment step: "Ödendi" once paid in full, else what stays owed. */
export function paymentSummaryValue(
  total: number,
  settlement: TradeSettlement,
  texts: { paid: string; partlyOwed(amount: string): string },
): string | undefined {
  if (!settlement.payments) return undefined;
  return settlement.paid >= total ? texts.paid : texts.partlyOwed(formatMoney(total - settlement.paid));
}
