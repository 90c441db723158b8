import type { AnalyticsRange, MoneyEntryKind, MoneyEntrySort } from '../domain';
import { contactKeys } from '../shell/records';

/**
 * Query keys of the accounts screens, from general to specific, so that a
 * write refreshes a whole family by its first element.
 */
export const ledgerKeys = {
  /** Under the contact's own key: every refresh of the contact refreshes its ledger too. */
  ledger: (shopId: string, contactId: string) => [...contactKeys.detail(shopId, contactId), 'ledger'] as const,
};

/** The filters of the income and expense list. */
export interface MoneyFilters {
  kind: MoneyEntryKind | null;
  category: string | null;
  sort: MoneyEntrySort;
}

export const moneyKeys = {
  all: (shopId: string) => ['money-entries', shopId] as const,
  list: (shopId: string, filters: MoneyFilters) => ['money-entries', shopId, 'list', filters] as const,
  categories: (shopId: string, kind: MoneyEntryKind) => ['money-entries', shopId, 'categories', kind] as const,
};

export const reportKeys = {
  summary: (shopId: string) => ['summary', shopId] as const,
  daily: (shopId: string) => ['analytics', shopId] as const,
  report: (shopId: string, range: AnalyticsRange) => ['analytics-report', shopId, range] as const,
};

/** What an account payment changes: the contact, its ledger, the lists, a repair's paid sum, the summary. */
export const PAYMENT_FAMILIES = ['contact', 'contacts', 'repair', 'summary'] as const;
/** What a money entry changes. */
export const MONEY_FAMILIES = ['money-entries', 'summary'] as const;
