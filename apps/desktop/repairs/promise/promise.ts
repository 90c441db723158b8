/**
 * The delivery promise as the intake form holds it, and its texts. Days and
 * times here are the computer's own, as the clerk at the counter reads the
 * clock; the API stores UTC instants.
 */
import { localDayKey } from '../../domain';

/** The clock time stored with a whole-day promise. */
export const ALL_DAY_TIME = '12:00';
/** The time a timed promise starts from. */
export const DEFAULT_PROMISE_TIME = '18:00';
/** The quick times of the date dialog. */
export const PROMISE_TIMES = ['10:00', '12:00', '15:00', '18:00', '20:00'] as const;
/** The quick days: today, tomorrow, in three days. */
export const QUICK_DAYS = { today: 0, tomorrow: 1, three: 3 } as const;

/** The promise fields of the repair form. */
export interface PromiseFields {
  /** The promised moment, or the window's start: a UTC instant. */
  promisedAt: string | null;
  /** The window's end. */
  promisedUntil: string | null;
  /** Only the day counts. */
  promisedAllDay: boolean;
  /** The promise is a window. */
  deliveryRange: boolean;
}

const pad = (n: number) => String(n).padStart(2, '0');

/** The instant's local time as "HH:MM"; "18:00" without an instant. */
export function promiseTimeOf(instant: string | null | undefined): string {
  if (!instant) return DEFAULT_PROMISE_TIME;
  const at = new Date(instant);
  return `${pad(at.getHours())}:${pad(at.getMinutes())}`;
}

/** The instant's local day as YYYY-MM-DD; empty without an instant. */
export function promiseDayOf(instant: string | null | undefined): string {
  return instant ? localDayKey(0, new Date(instant)) : '';
}

/** The local day at a time of day, as a UTC instant with milliseconds; null without a day. */
export function promiseInstant(day: string | null | undefined, time: string): string | null {
  if (!day) return null;
  const [y, m, d] = day.split('-').map(Number) as [number, number, number];
  const [hh, mm] = time.split(':').map(Number) as [number, number];
  return new Date(y, m - 1, d, hh, mm).toISOString();
}

const longDay = new Intl.DateTimeFormat('tr-TR', { weekday: 'long', day: 'numeric', month: 'long' });
const shortDay = new Intl.DateTimeFormat('tr-TR', { day: 'numeric', month: 'short', weekday: 'short' });

/** "17 Aralık Perşembe", with " · 18:00" when timed. */
export function promiseLongText(instant: string, timed: boolean): string {
  const day = longDay.format(new Date(instant));
  return timed ? `${day} · ${promiseTimeOf(instant)}` : day;
}

/** The wizard summary's short line of the promise; null without one. A window's end never shows a time. */
export function promiseSummaryText(form: PromiseFields): string | null {
  if (!form.promisedAt) return null;
  const start = shortDay.format(new Date(form.promisedAt));
  const text = form.promisedAllDay ? start : `${start} ${promiseTimeOf(form.promisedAt)}`;
  return form.deliveryRange && form.promisedUntil ? `${text} – ${shortDay.format(new Date(form.promisedUntil))}` : text;
}

/** The time a new pick starts from. */
export function defaultTime(timed: boolean): string {
  return timed ? DEFAULT_PROMISE_TIME : ALL_DAY_TIME;
}

/**
 * "Saat belirt": both ends move to their own day at 18:00 (time on) or
 * 12:00 (time off); an earlier chosen time is not kept.
 */
export function withTimed(form: PromiseFields, timed: boolean): Partial<PromiseFields> {
  const move = (instant: string | null) => (instant ? promiseInstant(promiseDayOf(instant), defaultTime(timed)) : null);
  return { promisedAllDay: !timed, promisedAt: move(form.promisedAt), promisedUntil: move(form.promisedUntil) };
}

/** "Aralık olarak gir": turning it off drops the end. */
export function withRange(on: boolean): Partial<PromiseFields> {
  return on ? { deliveryRange: true } : { deliveryRange: false, promisedUntil: null };
}

/** Whether a quick-day chip is pressed: the promise falls on that day. */
export function quickDayPressed(form: PromiseFields, offset: number, now: Date = new Date()): boolean {
  return promiseDayOf(form.promisedAt) === localDayKey(offset, now);
}

/** Pressing a quick-day chip: a pressed chip removes the promise, another moves it to its day. */
export function withQuickDay(form: PromiseFields, offset: number, now: Date = new Date()): Partial<PromiseFields> {
  if (quickDayPressed(form, offset, now)) return { promisedAt: null };
  const time = form.promisedAt ? promiseTimeOf(form.promisedAt) : defaultTime(!form.promisedAllDay);
  return { promisedAt: promiseInstant(localDayKey(offset, now), time) };
}
