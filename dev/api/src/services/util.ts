import { istanbulToday } from '../../../../apps/desktop/domain/dates.ts';
import { fail } from '../http/errors.ts';

export { istanbulToday };

/** One page of a list: at most `size` rows from `offset`, and the offset of the next page or null at the end. */
export function page<T>(rows: readonly T[], offset: number, size: number): { rows: T[]; next: number | null } {
  const slice = rows.slice(offset, offset + size);
  const next = offset + size < rows.length && offset + size <= 5000 ? offset + size : null;
  return { rows: slice, next };
}

/** Text as search compares it: Turkish lower case, marks removed, dotless ı as i, blanks collapsed. */
export function fold(text: string): string {
  return text
    .toLocaleLowerCase('tr-TR')
    .normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/ı/g, 'i')
    .replace(/\s+/g, ' ')
    .trim();
}

/** Every word of the query occurs in one of the texts. */
export function matchesWords(query: string, ...texts: (string | null | undefined)[]): boolean {
  const haystack = fold(texts.filter(Boolean).join(' '));
  return fold(query)
    .split(' ')
    .filter(Boolean)
    .every((word) => haystack.includes(word));
}

/** The calendar day `days` after `day` (YYYY-MM-DD, negative goes back). */
export function addDays(day: string, days: number): string {
  const at = new Date(`${day}T12:00:00Z`);
  at.setUTCDate(at.getUTCDate() + days);
  return at.toISOString().slice(0, 10);
}

/** Whole days from one calendar day to another. */
export function dayDiff(from: string, to: string): number {
  return Math.round((Date.parse(`${to}T12:00:00Z`) - Date.parse(`${from}T12:00:00Z`)) / 86_400_000);
}

/** The Istanbul calendar day of an instant. */
export function dayOf(instant: string): string {
  return istanbulToday(new Date(instant));
}

export function notFound(): never {
  fail('not_found');
}

/** Newest first by an instant field, ties broken by id so that pages never shift. */
export function newestFirst<T extends { id: string }>(rows: T[], at: (row: T) => string): T[] {
  return [...rows].sort((a, b) => at(b).localeCompare(at(a)) || b.id.localeCompare(a.id));
}

export function sum(values: Iterable<number>): number {
  let total = 0;
  for (const v of values) total += v;
  return total;
}
