import { describe, expect, it } from 'vitest';
import {
  boxContentsByCategory,
  boxContentsFor,
  expectedProfit,
  faultsByCategory,
  faultsFor,
  isValidPattern,
  passcodeKindsFor,
  registrationEnd,
  registrationLockUntil,
  simDaysLeft,
  sortProductCategories,
  worstEdevletResult,
} from './devices';
import { accessoryCodes, deviceCategories, faultCodes, productCategories, productCategoryLabels } from './enums';

describe('what each category offers', () => {
  it('covers every category with known codes, and every fault somewhere', () => {
    expect(Object.keys(faultsByCategory).sort()).toEqual([...deviceCategories].sort());
    expect(Object.keys(boxContentsByCategory).sort()).toEqual([...deviceCategories].sort());
    const offered = new Set(Object.values(faultsByCategory).flat());
    expect([...offered].sort()).toEqual([...faultCodes].sort());
    for (const box of Object.values(boxContentsByCategory)) {
      for (const code of box) expect(accessoryCodes).toContain(code);
    }
  });

  it.each([
    ['phone', ['pin', 'password', 'pattern']],
    ['other', ['pin', 'password', 'pattern']],
    ['laptop', ['password', 'pin']],
    ['console', ['pin', 'password']],
    ['smartwatch', ['pin']],
    ['earbuds', []],
    ['powerbank', []],
    ['car', []],
    ['constructor', []],
  ])('passcode kinds of %s: %j', (category, kinds) => {
    expect(passcodeKindsFor(category)).toEqual(kinds);
  });

  it('gives nothing for an unknown or inherited category', () => {
    expect(faultsFor('toString')).toEqual([]);
    expect(boxContentsFor('__proto__')).toEqual([]);
    expect(faultsFor('console')[0]).toBe('hdmi');
  });
});

describe('isValidPattern', () => {
  it.each([
    ['1-2-3', false],
    ['1-2-3-4', true],
    ['1-2-3-1', false],
    ['1-2-3-10', false],
    ['0-1-2-3', false],
    ['1-2-3-4-', false],
    ['-1-2-3-4', false],
    ['1-2-3-a', false],
    ['1--2-3-4', false],
    ['7-5-3-1-9-2-4-6-8', true],
    ['1-2-3-4-5-6-7-8-9-1', false],
    ['', false],
  ])('%j → %s', (pattern, valid) => {
    expect(isValidPattern(pattern)).toBe(valid);
  });
});

describe('registration', () => {
  it.each([
    ['2024-02-29', '2027-03-01'],
    ['2024-02-28', '2027-02-28'],
    ['2025-12-31', '2028-12-31'],
    ['2026-01-05', '2029-01-05'],
  ])('registrationEnd(%s) → %s', (day, end) => {
    expect(registrationEnd(day)).toBe(end);
  });

  const registered = (registeredAt?: string) => ({ registered: true, registeredAt: registeredAt ?? null });

  it.each([
    ['the day the binding ends', [registered('2024-01-10')], '2027-01-10', undefined],
    ['the day before', [registered('2024-01-10')], '2027-01-09', { until: '2027-01-10' }],
    ['two registrations', [registered('2024-01-10'), registered('2025-06-01')], '2026-12-13', { until: '2028-06-01' }],
    [
      'one expired, one binding',
      [registered('2020-01-10'), registered('2025-06-01')],
      '2026-12-13',
      { until: '2028-06-01' },
    ],
    ['one without a day', [registered('2025-06-01'), registered()], '2026-12-13', { until: null }],
    ['unregistered identifiers', [{ registered: false, registeredAt: '2025-06-01' }, {}], '2026-12-13', undefined],
    ['no identifiers', [], '2026-12-13', undefined],
  ])('%s', (_, identifiers, today, lock) => {
    expect(registrationLockUntil(identifiers, today)).toEqual(lock);
  });
});

describe('simDaysLeft', () => {
  it.each([
    [{ simSince: '2026-12-13' }, 120],
    [{ simSince: '2026-08-15' }, 0],
    [{ simSince: '2026-08-05' }, -10],
    [{ simSince: '2026-03-01' }, 120 - 287], // across the summer-time change of a local zone
    [{ simUnknown: true, simSince: '2026-12-01' }, undefined],
    [{}, 120],
    [{ simSince: null, simUnknown: false }, 120],
  ])('%j on 2026-12-13 → %j', (identifier, days) => {
    expect(simDaysLeft(identifier, '2026-12-13')).toBe(days);
  });
});

describe('trade helpers', () => {
  it.each([
    [[{ result: 'registered' }, { result: 'stolen' }], 'stolen'],
    [[{ result: 'registered' }, { result: 'unregistered' }], 'unregistered'],
    [[{ result: 'unregistered' }, { result: 'stolen' }], 'stolen'],
    [[{ result: 'registered' }], 'registered'],
    [[{ result: null }, { result: 'registered' }], undefined],
    [[], undefined],
  ] as const)('worstEdevletResult(%j) → %j', (marks, result) => {
    expect(worstEdevletResult(marks)).toBe(result);
  });

  it.each([
    [0, 50_000, 50_000],
    [40_000, 50_000, 10_000],
    [60_000, 50_000, -10_000],
    [null, 50_000, undefined],
    [40_000, undefined, undefined],
  ])('expectedProfit(%j, %j) → %j', (cost, price, profit) => {
    expect(expectedProfit(cost, price)).toBe(profit);
  });
});

describe('sortProductCategories', () => {
  const byLabel = productCategories
    .filter((category) => category !== 'other')
    .sort((a, b) => productCategoryLabels[a].localeCompare(productCategoryLabels[b], 'tr-TR'));

  it('offers the unused categories in Turkish label order, then other', () => {
    const sorted = sortProductCategories({});
    expect(sorted).toHaveLength(25);
    expect(sorted).toEqual([...byLabel, 'other']);
    // Turkish order puts "Şarj aleti" between "Selfie…" and "Telefon…", not after "Webcam".
    expect(sorted.indexOf('selfie_stick')).toBeLessThan(sorted.indexOf('charger'));
    expect(sorted.indexOf('charger')).toBeLessThan(sorted.indexOf('phone_holder'));
  });

  it('puts the most used first and keeps other last, whatever its count', () => {
    const sorted = sortProductCategories({ cable: 1, case: 9, other: 50, constructor: 3 } as Record<string, number>);
    expect(sorted.slice(0, 2)).toEqual(['case', 'cable']);
    expect(sorted.at(-1)).toBe('other');
    expect(sortProductCategories(new Map([['webcam', 2]]))[0]).toBe('webcam');
  });
});
