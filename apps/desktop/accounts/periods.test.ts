import { describe, expect, it } from 'vitest';
import { monthLabel, periodLabel, shortDay, trendMark, weekLabel } from './periods';

describe('labels of report days', () => {
  it.each([
    ['2026-03-07', '7 Mar', 'Mar 26', '7 Mar haftası'],
    ['2026-01-01', '1 Oca', 'Oca 26', '1 Oca haftası'],
    ['2025-12-31', '31 Ara', 'Ara 25', '31 Ara haftası'],
    ['2026-08-15', '15 Ağu', 'Ağu 26', '15 Ağu haftası'],
    // An instant is read by its date: the day the API meant, whatever the zone.
    ['2026-03-07T23:30:00+03:00', '7 Mar', 'Mar 26', '7 Mar haftası'],
  ])('%s → %s, %s, %s', (day, short, month, week) => {
    expect(shortDay(day)).toBe(short);
    expect(monthLabel(day)).toBe(month);
    expect(weekLabel(day)).toBe(week);
  });

  it.each([
    ['7d', '7 Mar'],
    ['30d', '7 Mar'],
    ['12w', '7 Mar haftası'],
    ['12m', 'Mar 26'],
  ] as const)('a %s bucket is named %s', (range, label) => {
    expect(periodLabel(range, '2026-03-07')).toBe(label);
  });
});

describe('the trend against the previous period', () => {
  it.each<[string, number, number, { up: boolean; change: string } | null]>([
    ['₺12.000 against ₺10.000', 1_200_000, 1_000_000, { up: true, change: '%20' }],
    ['₺8.000 against ₺10.000', 800_000, 1_000_000, { up: false, change: '%20' }],
    ['a change that rounds to 0 %', 1_200_000, 1_199_000, null],
    ['a change that rounds up to 1 %', 1_005_000, 1_000_000, { up: true, change: '%1' }],
    ['more than double', 3_500_000, 1_000_000, { up: true, change: '%250' }],
    ['no change', 500_000, 500_000, null],
    ['a previous of exactly 0', 1_200_000, 0, null],
    ['against a previous loss of ₺2.000', 1_200_000, -200_000, { up: true, change: '₺14.000' }],
    ['a deeper loss', -500_000, -200_000, { up: false, change: '₺3.000' }],
    ['a loss against a profit', -100_000, 400_000, { up: false, change: '%125' }],
  ])('%s', (_, net, previous, mark) => {
    expect(trendMark(net, previous)).toEqual(mark);
  });
});
