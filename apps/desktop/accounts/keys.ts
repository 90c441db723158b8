import type { AnalyticsRange } from '../domain';
import {
  MONEY_FAMILIES,
  PAYMENT_FAMILIES,
  contactKeys,
  moneyKeys,
  summaryKeys,
  type MoneyFilters,
} from '../shell/records';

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

export { MONEY_FAMILIES, PAYMENT_FAMILIES, moneyKeys, summaryKeys, type MoneyFilters };
