/**
 * How names typed by the clerk are tidied before they are stored.
 */

/**
 * Upper-cases the first letter of every word (after the start or a white-space
 * character) by Turkish rules, so "ilker" becomes "İlker"; the other letters and
 * the spacing stay as typed.
 */
export function capitalizeWords(text: string): string {
  return text.replace(/(^|\s)(\S)/gu, (_, before: string, first: string) => before + first.toLocaleUpperCase('tr-TR'));
}

/** Trims both ends and makes every inner run of white space one blank. */
export function collapseSpaces(text: string): string {
  return text.trim().replace(/\s+/g, ' ');
}
