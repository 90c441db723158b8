/**
 * Days and times as the shop sees them. The shop is in Turkey, so every day that
 * is shown or compared is a day in Istanbul, written the Turkish way, whatever
 * zone the computer is set to. Date entry is the exception: the calendar and the
 * "today" buttons follow the computer's own clock (`localDayKey`).
 */

export const SHOP_TIME_ZONE = 'Europe/Istanbul';
const LOCALE = 'tr-TR';

export const DAY_MS = 86_400_000;

const DATE_ONLY = /^[0-9]{4}-[0-9]{2}-[0-9]{2}$/;

// Formatters are costly to build and lists format hundreds of dates, so each is made once.
const dayKeyParts = new Intl.DateTimeFormat('en-US', {
  timeZone: SHOP_TIME_ZONE,
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
});
const dayFormat = new Intl.DateTimeFormat(LOCALE, { timeZone: SHOP_TIME_ZONE, day: 'numeric', month: 'short' });
const dateFormat = new Intl.DateTimeFormat(LOCALE, {
  timeZone: SHOP_TIME_ZONE,
  day: 'numeric',
  month: 'short',
  year: 'numeric',
});
const weekdayDayFormat = new Intl.DateTimeFormat(LOCALE, {
  timeZone: SHOP_TIME_ZONE,
  day: 'numeric',
  month: 'short',
  weekday: 'short',
});
const timeFormat = new Intl.DateTimeFormat(LOCALE, {
  timeZone: SHOP_TIME_ZONE,
  hour: '2-digit',
  minute: '2-digit',
  hourCycle: 'h23',
});

function pad(value: number, width = 2): string {
  return String(value).padStart(width, '0');
}

/** Whether a text is a calendar day YYYY-MM-DD that exists (29 February only in leap years). */
export function isCalendarDay(text: string): boolean {
  if (!DATE_ONLY.test(text)) return false;
  const year = Number(text.slice(0, 4));
  const month = Number(text.slice(5, 7));
  const day = Number(text.slice(8, 10));
  return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

export function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

/** Days of a month, the month counted from 1. */
export function daysInMonth(year: number, month: number): number {
  if (month === 2) return isLeapYear(year) ? 29 : 28;
  return [4, 6, 9, 11].includes(month) ? 30 : 31;
}

/** The moment's calendar day in Istanbul, as YYYY-MM-DD. */
export function istanbulToday(now: Date = new Date()): string {
  let year = '';
  let month = '';
  let day = '';
  for (const part of dayKeyParts.formatToParts(now)) {
    if (part.type === 'year') year = part.value;
    else if (part.type === 'month') month = part.value;
    else if (part.type === 'day') day = part.value;
  }
  return `${year.padStart(4, '0')}-${month}-${day}`;
}

/** The computer's own calendar day of the moment plus `offset` days, as YYYY-MM-DD. */
export function localDayKey(offset = 0, now: Date = new Date()): string {
  // Noon, not midnight: a zone whose clocks skip midnight for summer time would
  // otherwise land on the day before.
  const day = new Date(now.getFullYear(), now.getMonth(), now.getDate() + offset, 12);
  return `${pad(day.getFullYear(), 4)}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}`;
}

/** A calendar day is read as noon UTC so that its Istanbul rendering is the same day. */
function toMoment(value: string, dateOnlyAtNoon: boolean): Date | null {
  const moment = dateOnlyAtNoon && DATE_ONLY.test(value) ? new Date(`${value}T12:00:00Z`) : new Date(value);
  return Number.isNaN(moment.getTime()) ? null : moment;
}

// An unreadable value from the API is shown as it came rather than breaking the screen.
function render(value: string, dateOnlyAtNoon: boolean, write: (moment: Date) => string): string {
  const moment = toMoment(value, dateOnlyAtNoon);
  return moment ? write(moment) : value;
}

/** "5 Oca": day and abbreviated month in Istanbul. */
export function formatDay(value: string): string {
  return render(value, true, (m) => dayFormat.format(m));
}

/** "5 Oca 2026": day, abbreviated month and year in Istanbul. */
export function formatDate(value: string): string {
  return render(value, true, (m) => dateFormat.format(m));
}

/** "5 Oca 14:05". */
export function formatDayTime(instant: string): string {
  return render(instant, true, (m) => `${dayFormat.format(m)} ${timeFormat.format(m)}`);
}

/** "5 Oca Pzt 14:05". */
export function formatWeekdayTime(instant: string): string {
  return render(instant, false, (m) => `${weekdayDayFormat.format(m)} ${timeFormat.format(m)}`);
}

/** "5 Oca Pzt". */
export function formatWeekdayDay(instant: string): string {
  return render(instant, false, (m) => weekdayDayFormat.format(m));
}

/** An instant's Istanbul date, without the noon reading of bare days. */
export function formatInstantDate(instant: string): string {
  return render(instant, false, (m) => dateFormat.format(m));
}

/** A delivery promise: whole days by weekday, else with the time; a window joined by an en dash. */
export function formatPromise(start: string, end?: string | null, allDay?: boolean | null): string {
  const write = allDay ? formatWeekdayDay : formatWeekdayTime;
  return end ? `${write(start)} – ${write(end)}` : write(start);
}

/** Days from one calendar day to another, both read at UTC midnight. */
export function daysBetween(from: string, to: string): number {
  return Math.round((Date.parse(`${to}T00:00:00Z`) - Date.parse(`${from}T00:00:00Z`)) / DAY_MS);
}

const INSTANT =
  /^([0-9]{4}-[0-9]{2}-[0-9]{2})T([01][0-9]|2[0-3]):([0-5][0-9])(?::([0-5][0-9])(?:\.([0-9]+))?)?(?:Z|([+-])([01][0-9]|2[0-3]):([0-5][0-9]))$/;

/**
 * An ISO 8601 date and time with a required zone (Z or ±hh:mm); seconds and any
 * number of fractional digits are optional.
 */
export function isInstant(text: string): boolean {
  const match = INSTANT.exec(text);
  return match !== null && isCalendarDay(match[1]!);
}

/**
 * Orders two instants (negative, 0, positive), exactly even beyond milliseconds
 * and across different offsets. Both must pass `isInstant`.
 */
export function compareInstants(a: string, b: string): number {
  const [msA, restA] = instantOrder(a);
  const [msB, restB] = instantOrder(b);
  if (msA !== msB) return msA < msB ? -1 : 1;
  const width = Math.max(restA.length, restB.length);
  const x = restA.padEnd(width, '0');
  const y = restB.padEnd(width, '0');
  return x === y ? 0 : x < y ? -1 : 1;
}

function instantOrder(text: string): [number, string] {
  const m = INSTANT.exec(text);
  if (!m) throw new RangeError(`not an instant: ${text}`);
  const fraction = m[5] ?? '';
  const utc = new Date(0);
  utc.setUTCFullYear(Number(m[1]!.slice(0, 4)), Number(m[1]!.slice(5, 7)) - 1, Number(m[1]!.slice(8, 10)));
  utc.setUTCHours(Number(m[2]), Number(m[3]), Number(m[4] ?? 0), Number(fraction.slice(0, 3).padEnd(3, '0')));
  const offsetMinutes = m[6] ? (m[6] === '-' ? -1 : 1) * (Number(m[7]) * 60 + Number(m[8])) : 0;
  return [utc.getTime() - offsetMinutes * 60_000, fraction.slice(3).replace(/0+$/, '')];
}
