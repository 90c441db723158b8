import { formatMoney, moneyTexts, type MoneyEntry, type MoneyEntrySort, type MoneyMonth } from '../../domain';

const monthFormat = new Intl.DateTimeFormat('tr-TR', { timeZone: 'UTC', month: 'long', year: 'numeric' });

/** "2026-03" → "Mart 2026": the month read at its 15th day, noon UTC, so no zone moves it. */
export function monthTitle(month: string): string {
  const moment = new Date(`${month}-15T12:00:00Z`);
  return Number.isNaN(moment.getTime()) ? month : monthFormat.format(moment);
}

export type MoneyListItem =
  { type: 'month'; month: string; title: string; totals: string | null } | { type: 'entry'; entry: MoneyEntry };

/**
 * The rows of the list in order, a month header before every entry whose
 * month differs from the previous entry's; with the amount sort there are no
 * headers. A month the answer carries no totals for gets its name alone.
 */
export function moneyListItems(
  entries: readonly MoneyEntry[],
  months: readonly MoneyMonth[],
  sort: MoneyEntrySort,
): MoneyListItem[] {
  const items: MoneyListItem[] = [];
  let previous: string | null = null;
  for (const entry of entries) {
    const month = entry.occurredOn.slice(0, 7);
    if (sort !== 'amountDesc' && month !== previous) {
      const totals = months.find((m) => m.month === month);
      items.push({
        type: 'month',
        month,
        title: monthTitle(month),
        totals: totals ? moneyTexts.monthTotals(formatMoney(totals.income), formatMoney(totals.expense)) : null,
      });
    }
    previous = month;
    items.push({ type: 'entry', entry });
  }
  return items;
}

/** "+₺1.500" for income, "−₺1.500" for an expense. */
export function moneyAmount(entry: Pick<MoneyEntry, 'kind' | 'amount'>): string {
  return `${entry.kind === 'income' ? '+' : '−'}${formatMoney(entry.amount)}`;
}
