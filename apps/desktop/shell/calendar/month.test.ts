import { describe, expect, it } from 'vitest';
import { addDays, addMonths, canGoBack, canGoForward, initialMonth, lastDay, monthCells, monthTitle } from './month';

describe('day and month arithmetic', () => {
  it.each([
    ['2026-12-31', 1, '2027-01-01'],
    ['2028-02-28', 1, '2028-02-29'],
    ['2027-02-28', 1, '2027-03-01'],
    ['2027-03-01', -1, '2027-02-28'],
    ['2026-03-29', 1, '2026-03-30'], // a summer-time change in many zones
    ['2026-11-01', 1, '2026-11-02'], // New York falls back
    ['2026-12-13', -7, '2026-12-06'],
  ])('%s plus %i day(s) is %s', (day, n, expected) => {
    expect(addDays(day, n)).toBe(expected);
  });

  it.each([
    ['2026-12', 1, '2027-01'],
    ['2026-01', -1, '2025-12'],
    ['2026-03', -1, '2026-02'],
  ])('%s plus %i month(s) is %s', (month, n, expected) => {
    expect(addMonths(month, n)).toBe(expected);
  });

  it.each([
    ['2028-02', '2028-02-29'],
    ['2026-02', '2026-02-28'],
    ['2026-04', '2026-04-30'],
  ])('the last day of %s is %s', (month, expected) => {
    expect(lastDay(month)).toBe(expected);
  });
});

describe('month grid', () => {
  it('starts on Monday and fills 42 cells', () => {
    // 1 December 2026 is a Tuesday: one empty cell before it.
    const cells = monthCells('2026-12');
    expect(cells).toHaveLength(42);
    expect(cells[0]).toBeNull();
    expect(cells[1]).toBe('2026-12-01');
    expect(cells[31]).toBe('2026-12-31');
    expect(cells.slice(32).every((cell) => cell === null)).toBe(true);
  });

  it.each([
    ['2026-02', 6], // 1 February 2026 is a Sunday: six empty cells
    ['2027-02', 0], // 1 February 2027 is a Monday: none
    ['2026-08', 5], // Saturday
  ])('%s leaves %i empty cells before the 1st', (month, leading) => {
    const cells = monthCells(month);
    expect(cells.findIndex((cell) => cell !== null)).toBe(leading);
    expect(cells).toHaveLength(42);
  });

  it('names the month in Turkish', () => {
    expect(monthTitle('2026-12')).toBe('Aralık 2026');
    expect(monthTitle('2027-08')).toBe('Ağustos 2027');
  });
});

describe('first month shown', () => {
  const today = '2026-12-13';
  it.each([
    ['the value', '2027-03-05', '2026-01-01', '2027-12-31', '2027-03'],
    ['max when it lies before today', null, '2025-01-01', '2026-10-02', '2026-10'],
    ['min when max does not lie before today', null, '2027-02-10', null, '2027-02'],
    ['min even when max is today', null, '2026-05-01', today, '2026-05'],
    ["today's without limits", null, null, null, '2026-12'],
    ["today's when max is today and there is no min", null, null, today, '2026-12'],
  ])('is %s', (_, value, min, max, expected) => {
    expect(initialMonth(value, min, max, today)).toBe(expected);
  });
});

describe('month buttons', () => {
  it.each([
    ['2026-12', '2026-11-30', true],
    ['2026-12', '2026-12-01', false],
    ['2026-12', null, true],
  ])('back from %s with min %s: %s', (month, min, expected) => {
    expect(canGoBack(month, min)).toBe(expected);
  });

  it.each([
    ['2026-12', '2027-01-01', true],
    ['2026-12', '2026-12-31', false],
    ['2026-12', '2026-12-13', false],
    ['2026-12', null, true],
  ])('forward from %s with max %s: %s', (month, max, expected) => {
    expect(canGoForward(month, max)).toBe(expected);
  });
});
