import { describe, expect, it } from 'vitest';
import type { MoneyEntry, MoneyMonth } from '../../domain';
import { moneyAmount, moneyListItems, monthTitle } from './moneyList';

function entry(id: string, occurredOn: string, fields: Partial<MoneyEntry> = {}): MoneyEntry {
  return {
    id,
    kind: 'expense',
    category: 'rent',
    customCategory: null,
    amount: 1_000_000,
    method: 'cash',
    occurredOn,
    branch: 'Merkez',
    by: 'Ayşe',
    createdAt: `${occurredOn}T10:00:00Z`,
    note: null,
    voidedAt: null,
    voidReason: null,
    ...fields,
  };
}

const months: MoneyMonth[] = [
  { month: '2026-03', income: 1_250_000, expense: 425_050 },
  { month: '2026-01', income: 0, expense: 1_000_000 },
];

/** The list as text: "# title | totals" for a header, the id for an entry. */
const shape = (items: ReturnType<typeof moneyListItems>) =>
  items.map((item) =>
    item.type === 'month' ? `# ${item.title}${item.totals ? ` | ${item.totals}` : ''}` : item.entry.id,
  );

describe('month headers of the cash book', () => {
  it('put a header before each new month, newest first, with the month totals the answer carries', () => {
    const list = [
      entry('a', '2026-03-30'),
      entry('b', '2026-03-01'),
      entry('c', '2026-02-14'),
      entry('d', '2026-01-31'),
    ];
    expect(shape(moneyListItems(list, months, 'newest'))).toEqual([
      '# Mart 2026 | Gelir ₺12.500 · Gider ₺4.250,50',
      'a',
      'b',
      // No totals for February in the answer: its name alone.
      '# Şubat 2026',
      'c',
      '# Ocak 2026 | Gelir ₺0 · Gider ₺10.000',
      'd',
    ]);
  });

  it('run from the oldest month up with the oldest sort, and a month that comes back gets a header again', () => {
    const list = [entry('d', '2026-01-31'), entry('b', '2026-03-01'), entry('x', '2026-01-02')];
    expect(shape(moneyListItems(list, months, 'oldest'))).toEqual([
      '# Ocak 2026 | Gelir ₺0 · Gider ₺10.000',
      'd',
      '# Mart 2026 | Gelir ₺12.500 · Gider ₺4.250,50',
      'b',
      '# Ocak 2026 | Gelir ₺0 · Gider ₺10.000',
      'x',
    ]);
  });

  it('are left out with the amount sort', () => {
    const list = [entry('b', '2026-03-01'), entry('d', '2026-01-31')];
    expect(shape(moneyListItems(list, months, 'amountDesc'))).toEqual(['b', 'd']);
  });

  it('is nothing for an empty list', () => {
    expect(moneyListItems([], months, 'newest')).toEqual([]);
  });
});

describe('month titles', () => {
  it.each([
    ['2026-03', 'Mart 2026'],
    ['2026-12', 'Aralık 2026'],
    ['2025-08', 'Ağustos 2025'],
    ['bozuk', 'bozuk'],
  ])('%s → %s', (month, title) => {
    expect(monthTitle(month)).toBe(title);
  });
});

describe('signed entry amounts', () => {
  it.each([
    ['income', 123_450, '+₺1.234,50'],
    ['expense', 5_000, '−₺50'],
  ] as const)('%s of %d', (kind, amount, text) => {
    expect(moneyAmount({ kind, amount })).toBe(text);
  });
});
