/**
 * Label and message tables are keyed by codes that arrive from the API and from
 * scanned or typed text. A plain object literal would answer `toString` or
 * `constructor` with an inherited function, so every table is built without a
 * prototype and every lookup asks for an own property only.
 */

export type LabelTable<K extends string, V = string> = Readonly<Record<K, V>>;

/** Freezes a table on a null prototype so that inherited names resolve to nothing. */
export function labelTable<K extends string, V = string>(entries: Record<K, V>): LabelTable<K, V> {
  const table = Object.create(null) as Record<K, V>;
  for (const key of Object.keys(entries) as K[]) table[key] = entries[key];
  return Object.freeze(table);
}

/** The table's entry for a code, or undefined when the table does not hold that code itself. */
export function lookup<V>(table: Readonly<Record<string, V>>, code: unknown): V | undefined {
  if (typeof code !== 'string' || !Object.hasOwn(table, code)) return undefined;
  return table[code];
}

/** Whether a value is one of a fixed list of codes; narrows it to that list's type. */
export function isOneOf<T extends string | number>(list: readonly T[], value: unknown): value is T {
  return (list as readonly unknown[]).includes(value);
}

/**
 * A fixed code list and its labels, written once: the codes are the label
 * table's keys in the order given. No code may read as a whole number, which
 * an object would move to the front.
 */
export function codeTable<const T extends Record<string, string>>(
  labels: T,
): { codes: readonly [keyof T & string, ...Array<keyof T & string>]; labels: LabelTable<keyof T & string> } {
  return {
    codes: Object.keys(labels) as unknown as [keyof T & string, ...Array<keyof T & string>],
    labels: labelTable<keyof T & string>(labels),
  };
}
