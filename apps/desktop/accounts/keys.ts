import type { AnalyticsRange, MoneyEntryKind, MoneyEntrySort } from '../domain';
import { contactKeys, contactListKeys, repairKeys, summaryKeys, type KeyFamily } from '../shell/records';

/**
 * Query keys of the accounts screens, from general to specific, so that a
 * write refreshes a whole family by its first element. The home summary's
 * family is shared with the trade and repair writes that move its figures.
 */
export const ledgerKeys = {
  /** Under the contact's own key: every refresh of the contact refreshes its ledger too. */
  all: contactKeys.all,
  ledger: (shopId: string, contactId: string) => [...contactKeys.detail(shopId, contactId), 'ledger'] as const,
};

/** The filters of the income and expense list. */
export interface MoneyFilters {
  kind: MoneyEntryKind | null;
  category: string | null;
  sort: MoneyEntrySort;
}

export const moneyKeys = {
  all: () => ['money-entries'] as const,
  shop: (shopId: string) => [...moneyKeys.all(), shopId] as const,
  list: (shopId: string, filters: MoneyFilters) => [...moneyKeys.shop(shopId), 'list', filters] as const,
  categories: (shopId: string, kind: MoneyEntryKind) => [...moneyKeys.shop(shopId), 'categories', kind] as const,
};

/** The daily net profit of the home screen's trend. */
export const dailyKeys = {
  all: () => ['analytics'] as const,
  shop: (shopId: string) => [...dailyKeys.all(), shopId] as const,
};

/** The analytics report of a period. */
export const analyticsKeys = {
  all: () => ['analytics-report'] as const,
  report: (shopId: string, range: AnalyticsRange) => [...analyticsKeys.all(), shopId, range] as const,
};

export { summaryKeys };

/** What an account payment changes: the contact, its ledger, the lists, a repair's paid sum, the summary. */
export const PAYMENT_FAMILIES = [
  contactKeys,
  contactListKeys,
  repairKeys,
  summaryKeys,
] as const satisfies readonly KeyFamily[];
/** What a money entry changes. */
export const MONEY_FAMILIES = [moneyKeys, summaryKeys] as const satisfies readonly KeyFamily[];
