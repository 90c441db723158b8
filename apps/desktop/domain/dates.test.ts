// Vitest runs these tests in a zone west of Istanbul and in one east of it
// (vitest.config.ts), to prove that days are rendered in Istanbul whatever
// the computer's own zone is.
import { describe, expect, it } from 'vitest';
import {
  daysBetween,
  formatDate,
  formatDay,
  formatDayTime,
  formatInstantDate,
  formatPromise,
  formatWeekdayDay,
  formatWeekdayTime,
  isCalendarDay,
  istanbulToday,
  localDayKey,
} from './dates';

describe('istanbulToday', () => {
  it.each([
    ['2026-12-13T20:59:59Z', '2026-12-13'],
    ['2026-12-13T21:00:00Z', '2026-12-14'],
    ['2026-12-13T22:30:00Z', '2026-12-14'],
    ['2026-06-30T21:30:00Z', '2026-07-01'],
    ['2026-12-31T21:00:00Z', '2027-01-01'],
    ['2026-03-01T03:00:00Z', '2026-03-01'],
  ])('%s → %s', (moment, day) => {
    expect(istanbulToday(new Date(moment))).toBe(day);
  });
});

describe('localDayKey', () => {
  // Built from local parts, so these hold in whatever zone the tests run.
  const local = (y: number, m: number, d: number, h = 10) => new Date(y, m - 1, d, h);

  it.each([
    [local(2026, 12, 31), 1, '2027-01-01'],
    [local(2024, 2, 28), 1, '2024-02-29'],
    [local(2025, 2, 28), 1, '2025-03-01'],
    [local(2025, 3, 1), -1, '2025-02-28'],
    [local(2024, 3, 1), -1, '2024-02-29'],
    [local(2026, 12, 13), 0, '2026-12-13'],
    [local(2026, 1, 31), 30, '2026-03-02'],
  ])('%s plus %d days → %s', (moment, offset, day) => {
    expect(localDayKey(offset, moment)).toBe(day);
  });

  // A moment whose day in the computer's zone is not Istanbul's, on each side of Istanbul.
  const sides: Record<string, { moment: string; istanbul: string; local: string }> = {
    // 00:30 of the next day in Istanbul, still 16:30 in New York.
    'America/New_York': { moment: '2026-12-13T21:30:00Z', istanbul: '2026-12-14', local: '2026-12-13' },
    // 19:30 in Istanbul, already 01:30 of the next day in Tokyo.
    'Asia/Tokyo': { moment: '2026-12-13T16:30:00Z', istanbul: '2026-12-13', local: '2026-12-14' },
  };

  it('follows the computer’s zone, not Istanbul’s, across a day boundary between the two', () => {
    const zone = Intl.DateTimeFormat().resolvedOptions().timeZone;
    expect(Object.keys(sides)).toContain(zone);
    const { moment, istanbul, local } = sides[zone]!;
    expect(istanbulToday(new Date(moment))).toBe(istanbul);
    expect(localDayKey(0, new Date(moment))).toBe(local);
  });
});

describe('formatters', () => {
  it.each([
    ['2026-01-05', '5 Oca'],
    ['2026-12-31', '31 Ara'],
    ['2026-01-31T22:00:00Z', '1 Şub'], // 01:00 on the next day in Istanbul
    ['2026-01-31T20:59:00Z', '31 Oca'],
  ])('formatDay(%j) → %j', (value, text) => {
    expect(formatDay(value)).toBe(text);
  });

  it('shows a bare day as that very day, not the one before in a zone behind UTC', () => {
    expect(formatDate('2026-03-01')).toBe('1 Mar 2026');
    expect(formatInstantDate('2026-03-01T02:00:00-05:00')).toBe('1 Mar 2026');
  });

  it('gives the year, the weekday and the time in Istanbul', () => {
    expect(formatDate('2026-12-31T21:30:00Z')).toBe('1 Oca 2027');
    expect(formatDayTime('2026-01-05T11:05:00Z')).toBe('5 Oca 14:05');
    expect(formatDayTime('2026-01-05T21:00:00Z')).toBe('6 Oca 00:00');
    expect(formatWeekdayDay('2026-01-05T11:05:00Z')).toBe('5 Oca Pzt');
    expect(formatWeekdayTime('2026-01-05T11:05:00Z')).toBe('5 Oca Pzt 14:05');
    expect(formatInstantDate('2026-12-31T21:30:00Z')).toBe('1 Oca 2027');
  });

  it('shows an unreadable value as it came', () => {
    expect(formatDay('yarın')).toBe('yarın');
    expect(formatDate('')).toBe('');
  });

  it.each([
    ['2026-01-05T06:00:00Z', '2026-01-06T06:00:00Z', true, '5 Oca Pzt – 6 Oca Sal'],
    ['2026-01-05T11:05:00Z', null, false, '5 Oca Pzt 14:05'],
    ['2026-01-05T11:05:00Z', undefined, true, '5 Oca Pzt'],
    ['2026-01-05T11:05:00Z', '2026-01-05T14:00:00Z', false, '5 Oca Pzt 14:05 – 5 Oca Pzt 17:00'],
  ])('formatPromise(%j, %j, %s) → %j', (start, end, allDay, text) => {
    expect(formatPromise(start, end, allDay)).toBe(text);
  });
});

describe('calendar days', () => {
  it.each([
    ['2024-02-29', true],
    ['2023-02-29', false],
    ['2100-02-29', false],
    ['2000-02-29', true],
    ['2026-11-31', false],
    ['2026-12-13', true],
    ['2026-12-1', false],
  ])('isCalendarDay(%j) → %s', (text, ok) => {
    expect(isCalendarDay(text)).toBe(ok);
  });

  it('counts days between calendar days at UTC midnight, across a summer-time change', () => {
    expect(daysBetween('2026-03-01', '2026-04-01')).toBe(31);
    expect(daysBetween('2026-12-13', '2026-12-13')).toBe(0);
    expect(daysBetween('2026-12-13', '2026-12-03')).toBe(-10);
  });
});
