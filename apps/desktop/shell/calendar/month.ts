/**
 * The arithmetic of the month calendar. Days are YYYY-MM-DD texts of the
 * computer's own calendar; a day is turned into a Date only at 12:00 local
 * time, so that no time-zone or summer-time change can move it to another
 * date.
 */

/** A month as YYYY-MM. */
export type Month = string;

/** Weekday heads, Monday first. */
export const WEEKDAY_HEADS = ['Pzt', 'Sal', 'Çar', 'Per', 'Cum', 'Cmt', 'Paz'] as const;

/** Cells of the month grid: six weeks of seven days. */
export const GRID_CELLS = 42;

const monthTitleFormat = new Intl.DateTimeFormat('tr-TR', { month: 'long', year: 'numeric' });
const dayNameFormat = new Intl.DateTimeFormat('tr-TR', {
  day: 'numeric',
  month: 'long',
  year: 'numeric',
  weekday: 'long',
});

function pad(value: number, width = 2): string {
  return String(value).padStart(width, '0');
}

/** The day's local Date at noon. */
export function dayAtNoon(day: string): Date {
  return new Date(Number(day.slice(0, 4)), Number(day.slice(5, 7)) - 1, Number(day.slice(8, 10)), 12);
}

function keyOf(date: Date): string {
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** The day n days after (or before, for negative n) the given one. */
export function addDays(day: string, n: number): string {
  const date = dayAtNoon(day);
  date.setDate(date.getDate() + n);
  return keyOf(date);
}

export function monthOf(day: string): Month {
  return day.slice(0, 7);
}

function monthStart(month: Month): Date {
  return new Date(Number(month.slice(0, 4)), Number(month.slice(5, 7)) - 1, 1, 12);
}

/** The month n months after (or before) the given one. */
export function addMonths(month: Month, n: number): Month {
  const date = monthStart(month);
  date.setMonth(date.getMonth() + n);
  return keyOf(date).slice(0, 7);
}

export function firstDay(month: Month): string {
  return `${month}-01`;
}

export function lastDay(month: Month): string {
  return addDays(firstDay(addMonths(month, 1)), -1);
}

/** The month first shown: the value's; else max's when max lies before today; else min's; else today's. */
export function initialMonth(
  value: string | null | undefined,
  min: string | null | undefined,
  max: string | null | undefined,
  today: string,
): Month {
  if (value) return monthOf(value);
  if (max && max < today) return monthOf(max);
  if (min) return monthOf(min);
  return monthOf(today);
}

/**
 * The 42 cells of a month: (weekday of the 1st + 6) mod 7 empty cells so
 * that weeks start on Monday, one cell per day, then empty cells.
 */
export function monthCells(month: Month): Array<string | null> {
  const start = monthStart(month);
  const leading = (start.getDay() + 6) % 7;
  const cells: Array<string | null> = Array.from({ length: leading }, () => null);
  const last = lastDay(month);
  for (let day = firstDay(month); day <= last; day = addDays(day, 1)) cells.push(day);
  while (cells.length < GRID_CELLS) cells.push(null);
  return cells;
}

export function inRange(day: string, min: string | null | undefined, max: string | null | undefined): boolean {
  return (!min || day >= min) && (!max || day <= max);
}

/** Whether the previous month holds a day on or after min. */
export function canGoBack(month: Month, min: string | null | undefined): boolean {
  return !min || lastDay(addMonths(month, -1)) >= min;
}

/** Whether the next month holds a day on or before max. */
export function canGoForward(month: Month, max: string | null | undefined): boolean {
  return !max || firstDay(addMonths(month, 1)) <= max;
}

/** "Aralık 2026". */
export function monthTitle(month: Month): string {
  return monthTitleFormat.format(monthStart(month));
}

/** "13 Aralık 2026 Pazar": the spoken name of a day button. */
export function dayName(day: string): string {
  return dayNameFormat.format(dayAtNoon(day));
}

/** Days moved by each arrow key on a day of the grid. */
export const ARROW_STEPS: Readonly<Record<string, number>> = {
  ArrowLeft: -1,
  ArrowRight: 1,
  ArrowUp: -7,
  ArrowDown: 7,
};
