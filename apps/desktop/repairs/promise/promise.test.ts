import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  promiseDayOf,
  promiseInstant,
  promiseLongText,
  promiseSummaryText,
  promiseTimeOf,
  quickDayPressed,
  withQuickDay,
  withRange,
  withTimed,
  type PromiseFields,
} from './promise';

// The promise follows the computer's own zone. Vitest runs this file in a zone west of Istanbul and in
// one east of it (vitest.config.ts); each side has its clock at 10:00 on Monday 14 December, and a moment
// whose day there is not the UTC day.
const SIDES: Record<string, { now: string; evening: string; boundary: [string, string, string] }> = {
  'America/New_York': {
    now: '2026-12-14T15:00:00Z',
    evening: '2026-12-14T23:00:00.000Z',
    boundary: ['2026-12-15T02:30:00.000Z', '2026-12-14', '21:30'],
  },
  'Asia/Tokyo': {
    now: '2026-12-14T01:00:00Z',
    evening: '2026-12-14T09:00:00.000Z',
    boundary: ['2026-12-14T16:30:00.000Z', '2026-12-15', '01:30'],
  },
};
const ZONE = Intl.DateTimeFormat().resolvedOptions().timeZone;
const SIDE = SIDES[ZONE];
if (!SIDE) throw new Error(`these tests run in ${Object.keys(SIDES).join(' or ')} (vitest.config.ts), not in ${ZONE}`);
const NOW = new Date(SIDE.now);
const blank: PromiseFields = { promisedAt: null, promisedUntil: null, promisedAllDay: true, deliveryRange: false };

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(NOW);
});
afterEach(() => {
  vi.useRealTimers();
});

describe('local days and times', () => {
  it('stores a local day and time as a UTC instant with milliseconds', () => {
    expect(promiseInstant('2026-12-14', '18:00')).toBe(SIDE.evening);
    expect(promiseInstant('', '18:00')).toBeNull();
  });

  it('reads an instant back as its local day and time', () => {
    const [instant, day, time] = SIDE.boundary;
    expect(promiseDayOf(instant)).toBe(day);
    expect(promiseTimeOf(instant)).toBe(time);
    expect([promiseDayOf(null), promiseTimeOf(null)]).toEqual(['', '18:00']);
  });

  it('writes the long day with the weekday, and the time when timed', () => {
    const at = promiseInstant('2026-12-17', '15:00')!;
    expect(promiseLongText(at, false)).toBe('17 Aralık Perşembe');
    expect(promiseLongText(at, true)).toBe('17 Aralık Perşembe · 15:00');
  });
});

describe('the quick days and the time switch', () => {
  it('"Bugün" on a new form stores today at 12:00; the time switch moves it to 18:00 and back', () => {
    const today = { ...blank, ...withQuickDay(blank, 0) };
    expect(today.promisedAt).toBe(promiseInstant('2026-12-14', '12:00'));
    const timed = { ...today, ...withTimed(today, true) };
    expect([timed.promisedAt, timed.promisedAllDay]).toEqual([promiseInstant('2026-12-14', '18:00'), false]);
    const back = { ...timed, ...withTimed(timed, false) };
    expect([back.promisedAt, back.promisedAllDay]).toEqual([promiseInstant('2026-12-14', '12:00'), true]);
  });

  it('pressing "Yarın" twice removes the promise', () => {
    const once = { ...blank, ...withQuickDay(blank, 1) };
    expect(quickDayPressed(once, 1)).toBe(true);
    expect(quickDayPressed(once, 0)).toBe(false);
    expect({ ...once, ...withQuickDay(once, 1) }.promisedAt).toBeNull();
  });

  it('another quick day keeps the promise’s time', () => {
    const at = { ...blank, promisedAllDay: false, promisedAt: promiseInstant('2026-12-14', '10:00') };
    expect(withQuickDay(at, 3).promisedAt).toBe(promiseInstant('2026-12-17', '10:00'));
  });

  it('a missing end stays missing when the time is switched', () => {
    expect(withTimed(blank, true)).toEqual({ promisedAllDay: false, promisedAt: null, promisedUntil: null });
  });

  it('turning the window off drops its end', () => {
    expect(withRange(false)).toEqual({ deliveryRange: false, promisedUntil: null });
    expect(withRange(true)).toEqual({ deliveryRange: true });
  });
});

describe('the summary line', () => {
  const start = promiseInstant('2026-12-15', '18:00')!;
  const end = promiseInstant('2026-12-17', '18:00')!;
  it.each<[string, PromiseFields, string | null]>([
    ['no promise', blank, null],
    ['a whole day', { ...blank, promisedAt: start }, '15 Ara Sal'],
    ['a timed promise', { ...blank, promisedAt: start, promisedAllDay: false }, '15 Ara Sal 18:00'],
    [
      'a timed window: the end without a time',
      { promisedAt: start, promisedUntil: end, promisedAllDay: false, deliveryRange: true },
      '15 Ara Sal 18:00 – 17 Ara Per',
    ],
    [
      'a window switched off: only the start',
      { promisedAt: start, promisedUntil: end, promisedAllDay: true, deliveryRange: false },
      '15 Ara Sal',
    ],
  ])('%s', (_name, form, text) => {
    expect(promiseSummaryText(form)).toBe(text);
  });
});

describe('in Istanbul', () => {
  let zone: string | undefined;
  beforeEach(() => {
    zone = process.env.TZ;
    process.env.TZ = 'Europe/Istanbul';
  });
  afterEach(() => {
    process.env.TZ = zone;
  });

  it('stores a timed promise for 18:00 as 15:00 UTC', () => {
    expect(promiseInstant('2026-12-15', '18:00')).toBe('2026-12-15T15:00:00.000Z');
    expect(promiseTimeOf('2026-12-15T15:00:00.000Z')).toBe('18:00');
  });
});
