/**
 * Shape of a text table. Every text the user reads lives in one of these
 * constant tables; a text that depends on values is a function that takes
 * the values already formatted (amounts through `formatMoney`, days through
 * the day formatters) or as plain integers (counts) and returns the finished
 * sentence.
 */

/** A text that depends on one to three values. */
// `never[]` keeps every concrete signature assignable; callers see the real one.
export type TextFunction = (...values: never[]) => string;

/** A leaf of a table: a text, a function of values or a fixed list of texts. */
export type TextLeaf = string | TextFunction | readonly string[];

/** A nested group, one level deep, often keyed by the values of an enumeration. */
export type TextGroup = { readonly [key: string]: TextLeaf };

export type TextTable = { readonly [key: string]: TextLeaf | TextGroup };

/**
 * Freezes a table and its groups so that nothing can change a text at run
 * time either; the compile-time guard is the `as const` of each table.
 */
export function freezeTexts<T extends object>(table: T): T {
  for (const value of Object.values(table)) {
    if (value !== null && typeof value === 'object') freezeTexts(value as object);
  }
  return Object.freeze(table);
}
