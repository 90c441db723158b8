import { describe, expect, it } from 'vitest';
import { newPaymentChoice, type PaymentChoice } from '../../domain';
import {
  deliverBody,
  deliverFigures,
  initialDeliverState,
  partCost,
  priceRow,
  warrantyInput,
  withOutcome,
  type DeliverState,
} from './deliverForm';

type Ticket = Parameters<typeof deliverFigures>[0];
const ticket = (over: Partial<Ticket> = {}): Ticket => ({
  status: 'ready',
  approvedPrice: null,
  estimate: null,
  paid: 0,
  ...over,
});
const state = (r: Ticket, over: Partial<DeliverState> = {}): DeliverState => ({
  ...initialDeliverState(r, 180),
  ...over,
});
const single = (mode: PaymentChoice['mode'], amount?: string): PaymentChoice => ({
  ...newPaymentChoice(),
  mode,
  ...(amount !== undefined ? { single: amount } : {}),
});

describe('the delivery dialog starts from', () => {
  it.each<[string, Ticket, string, string]>([
    ['the approved price', ticket({ approvedPrice: 100_050, estimate: 90_000 }), 'repaired', '1000,5'],
    ['the estimate without an approval', ticket({ estimate: 90_000 }), 'repaired', '900'],
    ['0 without any price', ticket(), 'repaired', '0'],
    [
      '0, unrepaired, for a device returned unrepaired',
      ticket({ status: 'returned_unrepaired', approvedPrice: 450_000 }),
      'unrepaired',
      '0',
    ],
  ])('%s', (_name, r, outcome, finalText) => {
    const start = initialDeliverState(r, 180);
    expect([start.outcome, start.finalText, start.warrantyText]).toEqual([outcome, finalText, '180']);
  });

  it('switching to "Tamir edilmedi" sets the price to 0 and resets the payment choice', () => {
    const r = ticket({ approvedPrice: 100_000 });
    const changed = withOutcome(r, state(r, { choice: single('card', '50') }), 'unrepaired');
    expect([changed.finalText, changed.choice]).toEqual(['0', newPaymentChoice()]);
    expect(deliverBody(r, changed)).toEqual({ outcome: 'unrepaired', finalPrice: 0, payments: [] });
  });
});

describe('settling ₺1.000 with ₺300 paid', () => {
  const r = ticket({ approvedPrice: 100_000, paid: 30_000 });

  it('proposes the ₺700 owed in cash, paid in full', () => {
    const figures = deliverFigures(r, state(r));
    expect(figures.settlement).toEqual({ refund: 0, owed: 70_000, pay: 70_000, credit: 0 });
    expect(deliverBody(r, state(r))).toEqual({
      outcome: 'repaired',
      finalPrice: 100_000,
      warrantyDays: 180,
      payments: [{ method: 'cash', amount: 70_000, direction: 'in' }],
    });
  });

  it('puts the rest on credit when ₺500 is taken', () => {
    const s = state(r, { choice: single('cash', '500') });
    expect(deliverFigures(r, s).settlement.credit).toBe(20_000);
    expect(deliverBody(r, s)?.payments).toEqual([{ method: 'cash', amount: 50_000, direction: 'in' }]);
  });

  it('refuses ₺800 taken as too much', () => {
    const figures = deliverFigures(r, state(r, { choice: single('cash', '800') }));
    expect([figures.tooMuch, figures.canSubmit]).toEqual([true, false]);
  });

  it('takes nothing on credit ("Veresiye")', () => {
    const s = state(r, { choice: single('credit') });
    expect(deliverFigures(r, s).settlement.credit).toBe(70_000);
    expect(deliverBody(r, s)?.payments).toEqual([]);
  });

  it('holds the handover back while the final price is above the money bound', () => {
    const s = state(r, { finalText: '100.000.000,01' });
    expect([deliverFigures(r, s).finalPrice, deliverFigures(r, s).canSubmit]).toEqual([null, false]);
    expect(deliverBody(r, s)).toBeNull();
    expect(deliverFigures(r, state(r, { finalText: '100.000.000' })).finalPrice).toBe(10_000_000_000);
  });

  it('holds the handover back while a mixed amount does not read', () => {
    const s = state(r, { choice: { mode: 'mixed', mixed: { cash: '200', card: '1,2,3', transfer: '' } } });
    expect(deliverFigures(r, s).payments).toBeNull();
    expect(deliverBody(r, s)).toBeNull();
  });
});

describe('a deposit above the final price', () => {
  const r = ticket({ approvedPrice: 30_000, paid: 50_000 });

  it('refunds the ₺200 by the chosen method', () => {
    const s = state(r, { refundMethod: 'card' });
    expect(deliverFigures(r, s).settlement.refund).toBe(20_000);
    expect(deliverBody(r, s)?.payments).toEqual([{ amount: 20_000, method: 'card', direction: 'out' }]);
  });

  it('or keeps it on the account without a payment', () => {
    expect(deliverBody(r, state(r, { overpay: 'keep' }))?.payments).toEqual([]);
  });

  it('is not held back by a payment choice that is no longer shown', () => {
    const s = state(r, { choice: { mode: 'mixed', mixed: { cash: 'x', card: '', transfer: '' } } });
    expect(deliverFigures(r, s).canSubmit).toBe(true);
  });
});

describe('price and warranty fields', () => {
  const r = ticket({ approvedPrice: 10_000 });
  it.each<[string, string, boolean]>([
    ['an empty final price counts as 0', '', true],
    ['a final price that does not read', '12,345', false],
  ])('%s', (_name, finalText, ok) => {
    const figures = deliverFigures(r, state(r, { finalText, choice: single('credit') }));
    expect(figures.canSubmit).toBe(ok);
    if (ok) expect(figures.finalPrice).toBe(0);
  });

  it.each<[string, boolean]>([
    ['0', false],
    ['730', false],
    ['731', true],
    ['', true],
  ])('warranty %j is bad: %s', (warrantyText, bad) => {
    expect(deliverFigures(r, state(r, { warrantyText })).badWarranty).toBe(bad);
  });

  it('asks no warranty of an unrepaired device', () => {
    expect(deliverFigures(r, state(r, { outcome: 'unrepaired', warrantyText: '' })).badWarranty).toBe(false);
  });

  it.each([
    ['1a2', '12'],
    ['7301', '730'],
    ['abc', ''],
  ])('the warranty field turns %j into %j', (typed, kept) => {
    expect(warrantyInput(typed)).toBe(kept);
  });
});

describe('money card figures', () => {
  it.each<[Parameters<typeof priceRow>[0], ReturnType<typeof priceRow>]>([
    [
      { finalPrice: 0, approvedPrice: 50_000, estimate: 1 },
      { kind: 'final', amount: 0 },
    ],
    [
      { finalPrice: null, approvedPrice: 50_000, estimate: 1 },
      { kind: 'approved', amount: 50_000 },
    ],
    [
      { finalPrice: null, approvedPrice: null, estimate: 1 },
      { kind: 'estimate', amount: 1 },
    ],
    [{ finalPrice: null, approvedPrice: null, estimate: null }, null],
  ])('price row of %j', (r, row) => {
    expect(priceRow(r)).toEqual(row);
  });

  it('costs a part without a unit cost nothing', () => {
    expect([partCost({ qty: 3, unitCost: 1_500 }), partCost({ qty: 2, unitCost: null }), partCost({ qty: 2 })]).toEqual(
      [4_500, 0, 0],
    );
  });
});
