import { describe, expect, it } from 'vitest';
import { repairDueFilters } from '../contract';
import { repairSorts, repairViews } from '../enums';
import { repairTexts } from './repairTexts';

const sorted = (values: readonly string[]) => [...values].sort();

describe('repairTexts', () => {
  it('holds 75 entries, frozen with its groups', () => {
    let count = 0;
    for (const value of Object.values(repairTexts)) {
      count += typeof value === 'object' ? Object.keys(value).length : 1;
      if (typeof value === 'object') expect(Object.isFrozen(value)).toBe(true);
    }
    expect(count).toBe(75);
    expect(Object.isFrozen(repairTexts)).toBe(true);
  });

  it('keys its groups by the values they mirror', () => {
    expect(sorted(Object.keys(repairTexts.views))).toEqual(sorted(['open', ...repairViews]));
    expect(sorted(Object.keys(repairTexts.emptyView))).toEqual(sorted(['open', ...repairViews]));
    expect(sorted(Object.keys(repairTexts.due))).toEqual(sorted(repairDueFilters));
    expect(sorted(Object.keys(repairTexts.emptyDue))).toEqual(sorted(repairDueFilters));
    expect(sorted(Object.keys(repairTexts.sort))).toEqual(sorted(repairSorts));
  });

  it.each([
    [repairTexts.editTitle(1042), '#1042 düzenle'],
    [repairTexts.deliveredOn('5 Oca 2027'), 'Teslim edildi · 5 Oca 2027'],
    [repairTexts.warrantyUntil('5 Tem 2027'), 'Garanti 5 Tem 2027 tarihine kadar'],
    [repairTexts.warrantyOf(998), 'Garanti kapsamında · #998'],
  ])('%s', (actual, expected) => {
    expect(actual).toBe(expected);
  });
});
