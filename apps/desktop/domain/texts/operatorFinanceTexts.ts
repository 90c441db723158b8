import { freezeTexts, type TextTable } from './types';

/** The platform operator's monthly finance book. */
export const operatorFinanceTexts = freezeTexts({
  title: 'Finans',
  income: 'Gelir',
  expense: 'Gider',
  net: 'Net',
  // Whole dollars, already written out; the dollar sign is the table's.
  usdLine: (income: string, expense: string) => `$${income} gelir · $${expense} gider`,
  addExpense: 'Gider ekle',
  addIncome: 'Gelir ekle',
  entries: 'Kayıtlar',
  noEntries: 'Bu ay kayıt yok.',
  remove: 'Sil',
  removeConfirm: (name: string) => `${name} kaydı silinsin mi?`,
  cancel: 'Vazgeç',
  snapshot: 'Ay sonu bakiyesi',
  snapshotHint:
    'Ay sonunda varlıklarınızı ve nakdinizi ₺ ya da $ olarak yazın; diğer para birimi ayın son gününün kuruyla hesaplanır.',
  assets: 'Varlıklar',
  cash: 'Nakit',
  total: (total: string, cashPercent: number) => `Toplam ${total} · nakit oranı %${cashPercent}`,
  note: 'Not',
  save: 'Kaydet',
  saved: 'Kaydedildi',
  months: 'Aylar',
  monthLine: (income: string, expense: string) => `Gelir ${income} · Gider ${expense}`,
  name: 'Açıklama',
  // One example per entry kind.
  namePlaceholder: {
    expense: 'örn. Claude aboneliği',
    income: 'örn. Danışmanlık',
  },
  amount: 'Tutar',
  currency: 'Para birimi',
  day: 'Tarih',
  usdNote: "Dolar tutarı o günün kuruyla ₺'ye çevrilir.",
} as const satisfies TextTable);

const MONTH = /^(\d{4})-(\d{2})$/;

// Formatted in UTC from the month's first day at noon, so the computer's own
// time zone can never move the month.
const monthName = new Intl.DateTimeFormat('tr-TR', { month: 'long', year: 'numeric', timeZone: 'UTC' });

// Date.UTC reads the years 0 to 99 as 1900 to 1999; setUTCFullYear does not.
function firstOfMonth(year: number, index: number, hours = 0): Date {
  const day = new Date(0);
  day.setUTCFullYear(year, index, 1);
  day.setUTCHours(hours);
  return day;
}

function parseMonth(month: string): { year: number; index: number } | null {
  const match = MONTH.exec(month);
  if (!match) return null;
  const index = Number(match[2]) - 1;
  if (index < 0 || index > 11) return null;
  return { year: Number(match[1]), index };
}

/** The long tr-TR name and year of a month written YYYY-MM ("Mart 2026"). */
export function formatMonth(month: string): string {
  const parsed = parseMonth(month);
  if (!parsed) return month;
  return monthName.format(firstOfMonth(parsed.year, parsed.index, 12));
}

/** The month n months after a month written YYYY-MM (n may be negative), written the same way. */
export function addMonths(month: string, n: number): string {
  const parsed = parseMonth(month);
  if (!parsed || !Number.isInteger(n)) return month;
  const day = firstOfMonth(parsed.year, parsed.index + n);
  const year = String(day.getUTCFullYear()).padStart(4, '0');
  const monthNumber = String(day.getUTCMonth() + 1).padStart(2, '0');
  return `${year}-${monthNumber}`;
}
