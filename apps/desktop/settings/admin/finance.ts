import {
  financeEntrySchema,
  financeSnapshotSchema,
  formatMoney,
  istanbulToday,
  localDayKey,
  moneyBoundError,
  operatorFinanceTexts,
  type FinanceCurrency,
  type FinanceSnapshot,
} from '../../domain';

/** This month in Istanbul, written YYYY-MM. */
export function currentMonth(now: Date = new Date()): string {
  return istanbulToday(now).slice(0, 7);
}

/** The last day of a month written YYYY-MM: day 0 of the following month, in UTC. */
export function lastDayOfMonth(month: string): string {
  const [year, index] = month.split('-').map(Number) as [number, number];
  const last = new Date(0);
  last.setUTCFullYear(year, index, 0);
  return last.toISOString().slice(0, 10);
}

/** The day a new entry starts on: the shown month's last day, or today when that is still to come. */
export function defaultEntryDay(month: string, today: string = localDayKey()): string {
  const last = lastDayOfMonth(month);
  return last > today ? today : last;
}

/** Dollars from cents: "$" and the amount, with two decimals or none, a dot as the decimal mark. */
export function formatUsd(cents: number, decimals: 0 | 2): string {
  return `$${dollars(cents, decimals)}`;
}

/** The dollar figure alone, for texts that write the sign themselves. */
export function dollars(cents: number, decimals: 0 | 2): string {
  return decimals === 0 ? String(Math.round(cents / 100)) : (cents / 100).toFixed(2);
}

/** A stored amount as the snapshot fields start: divided by 100, plain decimal with a dot, empty without a value. */
export function amountField(value: number | null | undefined): string {
  return value === null || value === undefined ? '' : String(value / 100);
}

/** The bold line of a stored snapshot: the lira total with the cash share, and the dollar total when both sides are known. */
export function snapshotLine(snapshot: Pick<FinanceSnapshot, 'assets' | 'cash' | 'assetsUsd' | 'cashUsd'>): {
  total: string;
  usd: string | null;
} {
  const total = snapshot.assets + snapshot.cash;
  const ratio = total === 0 ? 0 : Math.round((snapshot.cash / total) * 100);
  const usd =
    snapshot.assetsUsd !== null && snapshot.cashUsd !== null
      ? formatUsd(snapshot.assetsUsd + snapshot.cashUsd, 0)
      : null;
  return { total: operatorFinanceTexts.total(formatMoney(total), ratio), usd };
}

/** A month's name with a capital first letter, for the months table. */
export function capitalised(text: string): string {
  return text.charAt(0).toLocaleUpperCase('tr-TR') + text.slice(1);
}

/** The upper bound of an amount field of a request type, read from the type itself. */
function upperBound(field: { maxValue: number | null }): number {
  if (field.maxValue === null) throw new Error('the amount field has no upper bound');
  return field.maxValue;
}

/** The most an entry may be, in hundredths of its currency. */
export const ENTRY_AMOUNT_MAX = upperBound(financeEntrySchema.shape.amount);

/** The most a snapshot's assets or its cash may be, in hundredths of its currency. */
export const SNAPSHOT_AMOUNT_MAX = Math.min(
  upperBound(financeSnapshotSchema.shape.assets),
  upperBound(financeSnapshotSchema.shape.cash),
);

/**
 * The error of a typed amount above what its field may hold, naming the
 * bound in the field's currency as the page writes it; nothing otherwise.
 */
export function amountBoundError(amount: number | null, max: number, currency: FinanceCurrency): string | undefined {
  return moneyBoundError(amount, max, currency === 'USD' ? (cents) => formatUsd(cents, 0) : formatMoney);
}
