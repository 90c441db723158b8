import { describe, expect, it } from 'vitest';
import { isValidImei, isValidNationalId } from '../../../apps/desktop/domain/identifiers.ts';
import { repairStatuses } from '../../../apps/desktop/domain/enums.ts';
import { balances } from '../src/services/ledger.ts';
import { DEMO_IDS, demoState } from '../src/store/demo.ts';
import { Store } from '../src/store/store.ts';
import { NOW, standIn } from './helpers.ts';

/** The demo data is what the screens and end-to-end tests start from: it must hold every case they need. */
describe('the demo data', () => {
  const s = standIn();
  const { state } = s.store;
  const tekno = <T extends { shopId: string }>(rows: T[]) => rows.filter((r) => r.shopId === DEMO_IDS.shop);

  it('holds tickets in every status, open ones overdue and due today, a delivered unrepaired return, passcodes and a deposit', () => {
    const repairs = tekno(state.repairs);
    for (const status of repairStatuses)
      expect(
        repairs.some((r) => r.status === status),
        status,
      ).toBe(true);
    expect(repairs.some((r) => r.status === 'returned_unrepaired' && r.deliveredAt)).toBe(true);
    expect(repairs.some((r) => r.status === 'returned_unrepaired' && !r.deliveredAt)).toBe(true);
    const open = repairs.filter((r) => !r.deliveredAt);
    const day = (instant: string | null) =>
      instant ? new Date(Date.parse(instant) + 3 * 3_600_000).toISOString().slice(0, 10) : '';
    expect(open.some((r) => day(r.promisedUntil ?? r.promisedAt) < '2026-12-13')).toBe(true);
    expect(open.some((r) => day(r.promisedUntil ?? r.promisedAt) === '2026-12-13')).toBe(true);
    expect(new Set(repairs.filter((r) => r.passcode).map((r) => r.passcode!.kind))).toEqual(
      new Set(['pin', 'pattern']),
    );
    expect(open.some((r) => state.payments.some((p) => p.repairId === r.id))).toBe(true);
  });

  it('has customers who owe and a supplier the shop owes; devices in stock and sold; products in both branches', () => {
    const owed = [...balances(s.store, DEMO_IDS.shop).values()];
    expect(owed.some((b) => b > 0)).toBe(true);
    expect(owed.some((b) => b < 0)).toBe(true);
    const items = tekno(state.items);
    expect(items.filter((i) => i.ownership === 'stock').length).toBeGreaterThan(3);
    expect(items.some((i) => i.ownership === 'sold')).toBe(true);
    expect(items.some((i) => i.origin === 'abroad')).toBe(true);
    const branchesWithStock = new Set(state.movements.filter((m) => m.shopId === DEMO_IDS.shop).map((m) => m.branchId));
    expect(branchesWithStock).toEqual(new Set([DEMO_IDS.branchMerkez, DEMO_IDS.branchBesiktas]));
  });

  it('spreads sales, purchases, payments and cash-book entries over several months, with voids among them', () => {
    const months = (instants: string[]) => new Set(instants.map((i) => i.slice(0, 7))).size;
    expect(months(tekno(state.sales).map((x) => x.createdAt))).toBeGreaterThanOrEqual(5);
    expect(months(tekno(state.purchases).map((x) => x.createdAt))).toBeGreaterThanOrEqual(5);
    expect(months(tekno(state.moneyEntries).map((x) => x.occurredOn))).toBeGreaterThanOrEqual(5);
    expect(tekno(state.sales).some((x) => x.voidedAt)).toBe(true);
    expect(tekno(state.payments).some((x) => x.voidedAt && !x.saleId)).toBe(true);
    expect(tekno(state.moneyEntries).some((x) => x.voidedAt)).toBe(true);
    expect(tekno(state.sales).some((x) => x.lines.length > 1)).toBe(true);
    expect(
      tekno(state.sales).some(
        (x) => state.payments.filter((p) => p.saleId === x.id).reduce((a, p) => a + p.amount, 0) < x.total,
      ),
    ).toBe(true);
  });

  it('uses only valid identifiers, stores nothing in the future, and never lets stock go below zero', () => {
    for (const item of state.items)
      for (const id of item.identifiers) if (id.kind === 'imei') expect(isValidImei(id.value), id.value).toBe(true);
    for (const contact of state.contacts)
      if (contact.nationalId) expect(isValidNationalId(contact.nationalId)).toBe(true);
    const future = (instant: string) => Date.parse(instant) > NOW.getTime();
    expect(state.repairs.some((r) => future(r.createdAt) || (r.deliveredAt && future(r.deliveredAt)))).toBe(false);
    expect(state.payments.some((p) => future(p.createdAt))).toBe(false);
    const levels = new Map<string, number>();
    for (const m of [...state.movements].sort((a, b) => a.createdAt.localeCompare(b.createdAt))) {
      const key = `${m.productId} ${m.branchId}`;
      levels.set(key, (levels.get(key) ?? 0) + m.qty);
      expect(levels.get(key)!, key).toBeGreaterThanOrEqual(0);
    }
  });

  it('is built the same way every time: the same ids for the same moment', () => {
    const again = demoState(NOW);
    const ids = (st: typeof state) =>
      [st.users, st.contacts, st.products, st.repairs].flatMap((rows) => rows.map((r) => r.id));
    expect(ids(again)).toEqual(ids(new Store(demoState(NOW)).state));
  });

  it('is built at any hour of any day, as the stand-in does at every start and reset', () => {
    // Each day of a week at another hour, then the first of a month and
    // midnight in Istanbul: what the data draws depends on the calendar.
    const DAY = 86_400_000;
    const moments = Array.from({ length: 7 }, (_, i) => new Date(NOW.getTime() + i * (DAY + 200 * 60_000)));
    moments.push(new Date('2027-01-01T07:00:00Z'), new Date('2027-02-12T15:00:00Z'), new Date('2027-03-01T21:05:00Z'));
    for (const moment of moments) {
      let built: ReturnType<typeof demoState> | undefined;
      expect(() => (built = demoState(moment)), moment.toISOString()).not.toThrow();
      const kinds = new Set(built!.repairs.filter((r) => r.passcode).map((r) => r.passcode!.kind));
      expect(kinds, moment.toISOString()).toEqual(new Set(['pin', 'pattern']));
    }
    // Ten builds take a few seconds on a busy machine.
  }, 60_000);
});
