import { formatMoney, type AnalyticsRange } from '../domain';

// A day of a report is read at noon UTC, so its name is the same in every zone.
const dayParts = new Intl.DateTimeFormat('tr-TR', { timeZone: 'UTC', day: 'numeric', month: 'short' });
const monthParts = new Intl.DateTimeFormat('tr-TR', { timeZone: 'UTC', month: 'short' });

function atNoon(day: string): Date | null {
  const moment = new Date(`${day.slice(0, 10)}T12:00:00Z`);
  return Number.isNaN(moment.getTime()) ? null : moment;
}

/** "7 Mar": the day's number and the short month name. */
export function shortDay(day: string): string {
  const moment = atNoon(day);
  return moment ? dayParts.format(moment) : day;
}

/** "Mar 26": the short month name and the year's last two digits. */
export function monthLabel(day: string): string {
  const moment = atNoon(day);
  return moment ? `${monthParts.format(moment)} ${day.slice(2, 4)}` : day;
}

/** "7 Mar haftası": the week that starts on the day. */
export function weekLabel(day: string): string {
  return `${shortDay(day)} haftası`;
}

/** What a point or bucket of a range is called: its month, its week, or its day. */
export function periodLabel(range: AnalyticsRange, day: string): string {
  if (range === '12m') return monthLabel(day);
  if (range === '12w') return weekLabel(day);
  return shortDay(day);
}

/**
 * The net profit against the period before: nothing when nothing can be
 * said (no previous figure, no change, or a change that rounds to 0 %);
 * a percentage against a previous profit, an amount against a previous loss
 * (a percentage of a loss reads backwards).
 */
export function trendMark(net: number, previous: number): { up: boolean; change: string } | null {
  if (previous === 0 || net === previous) return null;
  const up = net > previous;
  const difference = Math.abs(net - previous);
  if (previous > 0) {
    const percent = Math.round((difference / previous) * 100);
    return percent === 0 ? null : { up, change: `%${percent}` };
  }
  return { up, change: formatMoney(difference) };
}
