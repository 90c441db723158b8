import { describe, expect, it } from 'vitest';
import { addMonths, financeEntrySchema, financeSnapshotSchema, formatMonth, parseMoney } from '../../domain';
import {
  amountBoundError,
  amountField,
  capitalised,
  currentMonth,
  defaultEntryDay,
  ENTRY_AMOUNT_MAX,
  formatUsd,
  lastDayOfMonth,
  SNAPSHOT_AMOUNT_MAX,
  snapshotLine,
} from './finance';

describe('finance book months', () => {
  it.each([
    ['2026-01', '2026-01-31'],
    ['2026-02', '2026-02-28'],
    ['2028-02', '2028-02-29'],
    ['2026-04', '2026-04-30'],
    ['2026-12', '2026-12-31'],
  ])('the last day of %s is %s', (month, day) => {
    expect(lastDayOfMonth(month)).toBe(day);
  });

  it.each([
    // A past month proposes its last day; the current month proposes today.
    ['2026-11', '2026-12-13', '2026-11-30'],
    ['2026-12', '2026-12-13', '2026-12-13'],
    ['2026-12', '2026-12-31', '2026-12-31'],
    ['2025-02', '2026-12-13', '2025-02-28'],
  ])('a new entry in %s on %s starts on %s', (month, today, day) => {
    expect(defaultEntryDay(month, today)).toBe(day);
  });

  it('the current month is Istanbul’s, also late in the evening in New York', () => {
    // 23:30 on 31 December in New York is already 1 January in Istanbul.
    expect(currentMonth(new Date('2027-01-01T04:30:00Z'))).toBe('2027-01');
    expect(currentMonth(new Date('2026-12-31T20:00:00Z'))).toBe('2026-12');
  });

  it.each([
    ['2026-01', -1, '2025-12'],
    ['2025-12', 1, '2026-01'],
    ['2026-03', -14, '2025-01'],
  ])('stepping %s by %i gives %s', (month, n, result) => {
    expect(addMonths(month, n)).toBe(result);
  });

  it('names a month the same on a computer west of UTC, capitalised for the table', () => {
    expect(formatMonth('2026-01')).toBe('Ocak 2026');
    expect(capitalised('ocak 2026')).toBe('Ocak 2026');
    expect(capitalised('ısparta')).toBe('Isparta');
  });
});

describe('finance book amounts', () => {
  it.each([
    [50_000, 2, '$500.00'],
    [12_345, 2, '$123.45'],
    [12_345, 0, '$123'],
    [12_399, 0, '$124'],
  ] as const)('%i cents with %i decimals reads %s', (cents, decimals, text) => {
    expect(formatUsd(cents, decimals)).toBe(text);
  });

  it.each([
    [2_500_000, '25000'],
    [12_345, '123.45'],
    [12_340, '123.4'],
    [0, '0'],
    [null, ''],
  ])('a stored %s starts the field as %j', (value, text) => {
    expect(amountField(value)).toBe(text);
  });

  it.each([
    [{ assets: 0, cash: 0, assetsUsd: null, cashUsd: null }, 'Toplam ₺0 · nakit oranı %0', null],
    [
      { assets: 7_500_000, cash: 2_500_000, assetsUsd: 200_000, cashUsd: 60_000 },
      'Toplam ₺100.000 · nakit oranı %25',
      '$2600',
    ],
    [{ assets: 200, cash: 100, assetsUsd: 10, cashUsd: null }, 'Toplam ₺3 · nakit oranı %33', null],
  ])('snapshot %j reads %s', (snapshot, total, usd) => {
    expect(snapshotLine(snapshot)).toEqual({ total, usd });
  });
});

describe('finance book bounds', () => {
  it.each([
    ['an entry at its bound', '100.000.000', ENTRY_AMOUNT_MAX, 'TRY', undefined],
    ['an entry a kuruş above', '100.000.000,01', ENTRY_AMOUNT_MAX, 'TRY', 'Tutar en fazla ₺100.000.000 olabilir.'],
    ['a dollar entry a cent above', '100000000.01', ENTRY_AMOUNT_MAX, 'USD', 'Tutar en fazla $100000000 olabilir.'],
    ['a snapshot far above an entry’s bound', '100.000.000.000', SNAPSHOT_AMOUNT_MAX, 'TRY', undefined],
    [
      'a snapshot a kuruş above its own',
      '100.000.000.000,01',
      SNAPSHOT_AMOUNT_MAX,
      'TRY',
      'Tutar en fazla ₺100.000.000.000 olabilir.',
    ],
    ['a dollar snapshot above', '100000000001', SNAPSHOT_AMOUNT_MAX, 'USD', 'Tutar en fazla $100000000000 olabilir.'],
    ['an amount that does not read', 'çok', ENTRY_AMOUNT_MAX, 'TRY', undefined],
  ] as const)('%s: %s', (_what, typed, max, currency, error) => {
    expect(amountBoundError(parseMoney(typed), max, currency)).toBe(error);
  });

  it('names exactly what the requests take', () => {
    const entry = { kind: 'income', name: 'Danışmanlık', currency: 'USD', day: '2026-03-01' };
    expect(financeEntrySchema.safeParse({ ...entry, amount: ENTRY_AMOUNT_MAX }).success).toBe(true);
    expect(financeEntrySchema.safeParse({ ...entry, amount: ENTRY_AMOUNT_MAX + 1 }).success).toBe(false);
    const snapshot = { currency: 'TRY', assets: SNAPSHOT_AMOUNT_MAX, cash: SNAPSHOT_AMOUNT_MAX };
    expect(financeSnapshotSchema.safeParse(snapshot).success).toBe(true);
    expect(financeSnapshotSchema.safeParse({ ...snapshot, assets: SNAPSHOT_AMOUNT_MAX + 1 }).success).toBe(false);
    expect(financeSnapshotSchema.safeParse({ ...snapshot, cash: SNAPSHOT_AMOUNT_MAX + 1 }).success).toBe(false);
  });
});
