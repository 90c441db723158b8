/**
 * The delivery dialog's arithmetic: the final price it starts from, what is
 * still owed or was overpaid, the payments the clerk's choice makes, what
 * may be submitted and the request it sends. All amounts are kuruş.
 */
import {
  effectivePrice,
  MAX_MONEY,
  newPaymentChoice,
  parseMoney,
  paymentsFromChoice,
  settlement,
  type DeliverInput,
  type DeliveryOutcome,
  type PaymentChoice,
  type PaymentLine,
  type PaymentMethod,
  type Repair,
  type Settlement,
} from '../../domain';
// The pure helper itself, not the barrel: this module stays free of the signed-in shell.
import { amountText } from '../../shell/records/amountText';

export const MAX_WARRANTY_DAYS = 730;

export type OverpayChoice = 'refund' | 'keep';

export interface DeliverState {
  outcome: DeliveryOutcome;
  finalText: string;
  warrantyText: string;
  choice: PaymentChoice;
  refundMethod: PaymentMethod;
  overpay: OverpayChoice;
}

type PricedTicket = Pick<Repair, 'status' | 'approvedPrice' | 'estimate' | 'paid'>;

/** A repaired device is charged what was approved, else the estimate; an unrepaired one nothing. */
export function defaultFinalPrice(r: PricedTicket, outcome: DeliveryOutcome): number {
  if (outcome === 'unrepaired') return 0;
  return r.approvedPrice ?? r.estimate ?? 0;
}

export function initialDeliverState(r: PricedTicket, defaultWarranty: number): DeliverState {
  const outcome: DeliveryOutcome = r.status === 'returned_unrepaired' ? 'unrepaired' : 'repaired';
  return {
    outcome,
    finalText: amountText(defaultFinalPrice(r, outcome)),
    warrantyText: String(defaultWarranty),
    choice: newPaymentChoice(),
    refundMethod: 'cash',
    overpay: 'refund',
  };
}

/** Another outcome starts its own price and a fresh payment choice. */
export function withOutcome(r: PricedTicket, state: DeliverState, outcome: DeliveryOutcome): DeliverState {
  return { ...state, outcome, finalText: amountText(defaultFinalPrice(r, outcome)), choice: newPaymentChoice() };
}

/** The warranty field keeps at most three digits. */
export function warrantyInput(text: string): string {
  return text.replace(/[^0-9]/g, '').slice(0, 3);
}

export interface DeliverFigures {
  /** The final price, or null while its text does not read or is above the money bound. */
  finalPrice: number | null;
  /** Paid before the handover. */
  paid: number;
  /** The payments the choice makes now, or null while an amount does not read. */
  payments: PaymentLine[] | null;
  settlement: Settlement;
  tooMuch: boolean;
  badWarranty: boolean;
  canSubmit: boolean;
}

export function deliverFigures(r: PricedTicket, state: DeliverState): DeliverFigures {
  const typed = parseMoney(state.finalText.trim() === '' ? '0' : state.finalText);
  const finalPrice = typed !== null && typed <= MAX_MONEY ? typed : null;
  const paid = r.paid;
  const owed = finalPrice === null ? 0 : Math.max(finalPrice - paid, 0);
  const refunding = finalPrice !== null && paid > finalPrice;
  // While a deposit is to be given back the payment choice is hidden, so it
  // cannot hold the handover back with an amount the clerk no longer sees.
  const payments = refunding ? [] : paymentsFromChoice(state.choice, owed);
  const figures = settlement(finalPrice ?? 0, paid, payments ?? []);
  const tooMuch = figures.credit < 0;
  const warranty = state.warrantyText === '' ? NaN : Number(state.warrantyText);
  const badWarranty = state.outcome === 'repaired' && !(warranty >= 0 && warranty <= MAX_WARRANTY_DAYS);
  return {
    finalPrice,
    paid,
    payments,
    settlement: figures,
    tooMuch,
    badWarranty,
    canSubmit: finalPrice !== null && !tooMuch && !badWarranty && payments !== null,
  };
}

/** The delivery request, or null while the dialog may not be submitted. */
export function deliverBody(r: PricedTicket, state: DeliverState): DeliverInput | null {
  const figures = deliverFigures(r, state);
  if (!figures.canSubmit || figures.finalPrice === null || figures.payments === null) return null;
  const { refund } = figures.settlement;
  const payments =
    refund > 0
      ? state.overpay === 'refund'
        ? [{ amount: refund, method: state.refundMethod, direction: 'out' as const }]
        : []
      : figures.payments.map((p) => ({ ...p, direction: 'in' as const }));
  return {
    outcome: state.outcome,
    finalPrice: figures.finalPrice,
    ...(state.outcome === 'repaired' ? { warrantyDays: Number(state.warrantyText) } : {}),
    payments,
  };
}

/** The price that counts for the money card, and how it is labelled. */
export function priceRow(
  r: Pick<Repair, 'finalPrice' | 'approvedPrice' | 'estimate'>,
): { kind: 'final' | 'approved' | 'estimate'; amount: number } | null {
  const amount = effectivePrice(r);
  if (amount === undefined) return null;
  const kind =
    r.finalPrice !== null && r.finalPrice !== undefined
      ? 'final'
      : r.approvedPrice !== null && r.approvedPrice !== undefined
        ? 'approved'
        : 'estimate';
  return { kind, amount };
}

/** What a part costs in all: its unit cost (none counts as 0) times its quantity. */
export function partCost(part: { qty: number; unitCost?: number | null }): number {
  return (part.unitCost ?? 0) * part.qty;
}
