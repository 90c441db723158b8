import { describe, expect, it } from 'vitest';
import type { LedgerEntry } from '../../domain';
import { isMine, isStruck, isVoidable, ledgerMetaLine, signedAmount } from './ledgerRow';

const MERKEZ = 'b-merkez';
const OTHER = 'b-closed-or-foreign';

function entry(fields: Partial<LedgerEntry>): LedgerEntry {
  return {
    id: 'e1',
    source: 'payment',
    amount: -5_000,
    balance: 10_000,
    createdAt: '2026-03-07T09:30:00Z',
    branchId: MERKEZ,
    branch: 'Merkez',
    by: 'Ayşe',
    method: 'cash',
    direction: 'in',
    ticketNo: null,
    repairId: null,
    paymentId: 'p1',
    saleId: null,
    purchaseId: null,
    voidedAt: null,
    voidReason: null,
    ...fields,
  };
}

describe('signed amount of a ledger row', () => {
  it.each([
    [15_000, '+₺150'],
    [-5_000, '−₺50'],
    [12_345, '+₺123,45'],
    [-1, '−₺0,01'],
    [0, '−₺0'],
  ])('%d kuruş → %s', (amount, text) => {
    expect(signedAmount(amount)).toBe(text);
  });
});

describe('meta line of a ledger row', () => {
  it.each<[string, Partial<LedgerEntry>, string]>([
    ['an account payment names the account', {}, '7 Mar · Cari · Merkez · Ayşe'],
    ['a repair payment names its ticket', { ticketNo: 1042, repairId: 'r1' }, '7 Mar · Servis #1042 · Merkez · Ayşe'],
    ['a sale payment names the sale', { saleId: 's1' }, '7 Mar · Satış · Merkez · Ayşe'],
    [
      'a sale itself has no reference',
      { source: 'sale', paymentId: null, saleId: 's1', method: null },
      '7 Mar · Merkez · Ayşe',
    ],
    [
      'empty branch and recorder are left out',
      { source: 'repair', paymentId: null, ticketNo: 7, branch: '', by: '' },
      '7 Mar',
    ],
    // 22:30 UTC on 7 March is already the 8th in Istanbul.
    ['the day is the Istanbul day', { createdAt: '2026-03-07T22:30:00Z', branch: '', by: '' }, '8 Mar · Cari'],
  ])('%s', (_, fields, line) => {
    expect(ledgerMetaLine(entry(fields))).toBe(line);
  });
});

describe('which rows may be voided', () => {
  const branches = [{ id: MERKEZ }, { id: 'b-besiktas' }];

  it.each<[string, Partial<LedgerEntry>, boolean, boolean]>([
    ['a live account payment of an own branch', {}, true, true],
    ['writes blocked', {}, false, false],
    ['recorded in a branch that is not this shop’s', { branchId: OTHER }, true, false],
    ['a payment of a sale', { saleId: 's1' }, true, false],
    ['a payment of a purchase', { purchaseId: 'u1' }, true, false],
    ['already voided', { voidedAt: '2026-03-08T10:00:00Z', voidReason: 'yanlış' }, true, false],
    ['a void entry itself', { source: 'payment_void' }, true, false],
    ['a payment without a payment id', { paymentId: null }, true, false],
    ['a repair charge', { source: 'repair', paymentId: null, ticketNo: 3 }, true, false],
    ['a repair payment of an own branch', { ticketNo: 3, repairId: 'r1' }, true, true],
  ])('%s', (_, fields, canVoid, voidable) => {
    const row = entry(fields);
    expect(isVoidable(row, isMine(row, branches), canVoid)).toBe(voidable);
  });

  it('a row without a branch is never mine', () => {
    expect(isMine(entry({ branchId: '' }), branches)).toBe(false);
  });
});

describe('struck rows', () => {
  it.each<[string, Partial<LedgerEntry>, boolean]>([
    ['a voided payment', { voidedAt: '2026-03-08T10:00:00Z' }, true],
    ['a live payment', {}, false],
    [
      'a voided sale keeps its line; its void row undoes it',
      { source: 'sale', voidedAt: '2026-03-08T10:00:00Z' },
      false,
    ],
  ])('%s', (_, fields, struck) => {
    expect(isStruck(entry(fields))).toBe(struck);
  });
});
