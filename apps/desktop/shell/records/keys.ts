import type { QueryClient } from '@tanstack/react-query';
import type {
  ContactSort,
  MoneyEntryKind,
  MoneyEntrySort,
  DealKind,
  DealSort,
  DeviceCategory,
  ProductCategory,
  ProductSort,
  RepairListQuery,
  StockFilter,
  StockSort,
} from '../../domain';

/**
 * A family of query keys: every key its factory makes begins with the one
 * element that `all()` gives, so a write refreshes the whole family by that
 * prefix. Refreshes that reach across features name families, never key
 * texts: renaming a factory breaks the compile, and renaming a family's
 * first element renames it for every refresh at once.
 */
export interface KeyFamily {
  all(): readonly [string];
}

/**
 * What a write says about itself in its mutation's `meta`. A write that
 * books a record or moves money or stock names in `mayChange` the families
 * whose queries its success would change; a keyed write takes them from the
 * keyed writes' table, which names them for every keyed route. When its answer is lost (a network
 * failure or a time-out, after which the API may well have booked it) or the
 * API refuses a changed repeat of an attempt it has already booked, those
 * queries are read again at once (see the query cache), so the screens show
 * what the API holds before the clerk tries again.
 */
// A type, not an interface: the query library takes only a record type as the meta.
export type WriteMeta = {
  mayChange?: readonly KeyFamily[];
};

declare module '@tanstack/react-query' {
  interface Register {
    mutationMeta: WriteMeta;
  }
}

/** Marks stale, and refetches where shown, every query of the given families. */
export function refreshFamilies(queryClient: QueryClient, families: readonly KeyFamily[]): Promise<void> {
  const roots = new Set<unknown>(families.map((family) => family.all()[0]));
  return queryClient.invalidateQueries({ predicate: (query) => roots.has(query.queryKey[0]) });
}

// The families below are those that a write of more than one feature
// refreshes; a family that only its own feature reads keeps its factory there.

/** One contact with its balance, deals, devices, tickets and, beneath it, its ledger. */
export const contactKeys = {
  all: () => ['contact'] as const,
  detail: (shopId: string, contactId: string) => [...contactKeys.all(), shopId, contactId] as const,
};

/** The contact lists, by search and sort. */
export const contactListKeys = {
  all: () => ['contacts'] as const,
  /** Every contact list of a shop, whatever its search and sort. */
  lists: (shopId: string) => [...contactListKeys.all(), shopId] as const,
  list: (shopId: string, search: string, sort: ContactSort | null) =>
    [...contactListKeys.lists(shopId), search, 'pages', sort] as const,
};

/** Searches of the device-model catalogue. */
export const modelKeys = {
  all: () => ['models'] as const,
  search: (shopId: string, search: string, category: DeviceCategory | null) =>
    [...modelKeys.all(), shopId, search, category ?? 'all'] as const,
};

/** The shop's own device models, with how many records use each. */
export const shopModelKeys = {
  all: () => ['shop-models'] as const,
  list: (shopId: string, q: string) => [...shopModelKeys.all(), shopId, q] as const,
};

/** The device categories that the shop's models use, for the stock filter. */
export const modelCategoryKeys = {
  all: () => ['model-categories'] as const,
  shop: (shopId: string) => [...modelCategoryKeys.all(), shopId] as const,
};

/** One repair ticket. */
export const repairKeys = {
  all: () => ['repair'] as const,
  detail: (shopId: string, repairId: string) => [...repairKeys.all(), shopId, repairId] as const,
};

/** The ticket lists, by filters. */
/** What a list of tickets is narrowed to: the list's query without its page offset; only the members set go out. */
export type RepairFilters = Omit<RepairListQuery, 'offset'>;

export const repairListKeys = {
  all: () => ['repairs'] as const,
  /** Every ticket list of a shop, whatever its filters. */
  lists: (shopId: string) => [...repairListKeys.all(), shopId] as const,
  list: (shopId: string, filters: RepairFilters) => [...repairListKeys.lists(shopId), filters] as const,
};

/** The device stock lists. */
export const stockKeys = {
  all: () => ['stock'] as const,
  list: (
    shopId: string,
    q: string,
    category: DeviceCategory | null,
    filter: StockFilter,
    branchId: string | null,
    sort: StockSort | null,
  ) => [...stockKeys.all(), shopId, q, category, filter, branchId, sort] as const,
};

/** One device unit with its sales, purchases and tickets. */
export const itemKeys = {
  all: () => ['item'] as const,
  detail: (shopId: string, itemId: string) => [...itemKeys.all(), shopId, itemId] as const,
};

/** Filters of a product list, the last element of its key. */
export interface ProductListFilters {
  category: ProductCategory | null;
  archived: boolean;
  sort: ProductSort | null;
  inStock: boolean;
  branchId: string | null;
}

/** The product lists. */
export const productListKeys = {
  all: () => ['products'] as const,
  list: (shopId: string, q: string, filters: ProductListFilters) =>
    [...productListKeys.all(), shopId, q, filters] as const,
};

/** One product with its levels per branch. */
export const productKeys = {
  all: () => ['product'] as const,
  detail: (shopId: string, productId: string) => [...productKeys.all(), shopId, productId] as const,
};

/** A product's stock movements. */
export const movementKeys = {
  all: () => ['movements'] as const,
  list: (shopId: string, productId: string) => [...movementKeys.all(), shopId, productId] as const,
};

/** The sale and purchase lists and details. */
export const dealKeys = {
  all: () => ['deal'] as const,
  list: (shopId: string, kind: DealKind, q: string, sort: DealSort) =>
    [...dealKeys.all(), shopId, 'list', kind, q, sort] as const,
  detail: (shopId: string, kind: DealKind, dealId: string) => [...dealKeys.all(), shopId, kind, dealId] as const,
};

/** The home summary. */
export const summaryKeys = {
  all: () => ['summary'] as const,
  shop: (shopId: string) => [...summaryKeys.all(), shopId] as const,
};

/** What a new device model makes stale: the catalogue, the own models and the categories in use. */
export const NEW_MODEL_FAMILIES = [modelKeys, modelCategoryKeys, shopModelKeys] as const satisfies readonly KeyFamily[];

/**
 * What an own model's change or removal makes stale: every record that shows
 * a device model's name, and the catalogue itself.
 */
export const MODEL_CHANGE_FAMILIES = [
  modelKeys,
  shopModelKeys,
  modelCategoryKeys,
  repairKeys,
  repairListKeys,
  contactKeys,
  contactListKeys,
  stockKeys,
  itemKeys,
  dealKeys,
  summaryKeys,
] as const satisfies readonly KeyFamily[];

/**
 * What a product, sale, purchase or void write makes stale: product lists,
 * details and movements, the deal lists and details, the device stock and
 * units, the home summary and the contacts whose balances and histories the
 * deal moves.
 */
export const STOCK_WRITE_FAMILIES = [
  productListKeys,
  productKeys,
  movementKeys,
  dealKeys,
  stockKeys,
  itemKeys,
  summaryKeys,
  contactKeys,
  contactListKeys,
] as const satisfies readonly KeyFamily[];

/** What a change of a ticket makes stale besides the ticket, whose answer is stored. */
export const REPAIR_WRITE_FAMILIES = [repairListKeys, summaryKeys, contactKeys] as const satisfies readonly KeyFamily[];

/** What a change of a ticket may have changed when its answer, the ticket, never came. */
export const TICKET_FAMILIES = [repairKeys, ...REPAIR_WRITE_FAMILIES] as const satisfies readonly KeyFamily[];

/** What a voided payment makes stale: the ticket or deal it belonged to and every balance. */
export const PAYMENT_VOID_FAMILIES = [
  repairKeys,
  repairListKeys,
  contactKeys,
  contactListKeys,
  summaryKeys,
] as const satisfies readonly KeyFamily[];

/** What an account payment changes: the contact, its ledger, the lists, a repair's paid sum, the summary. */
export const PAYMENT_FAMILIES = [
  contactKeys,
  contactListKeys,
  repairKeys,
  summaryKeys,
] as const satisfies readonly KeyFamily[];

/** The filters of the income and expense list. */
export interface MoneyFilters {
  kind: MoneyEntryKind | null;
  category: string | null;
  sort: MoneyEntrySort;
}

/** The income and expense entries, their lists and categories. */
export const moneyKeys = {
  all: () => ['money-entries'] as const,
  shop: (shopId: string) => [...moneyKeys.all(), shopId] as const,
  list: (shopId: string, filters: MoneyFilters) => [...moneyKeys.shop(shopId), 'list', filters] as const,
  categories: (shopId: string, kind: MoneyEntryKind) => [...moneyKeys.shop(shopId), 'categories', kind] as const,
};

/** What a money entry changes. */
export const MONEY_FAMILIES = [moneyKeys, summaryKeys] as const satisfies readonly KeyFamily[];

/** What a new ticket changes: the ticket lists, the summary and the contacts, a new customer among them. */
export const NEW_TICKET_FAMILIES = [...REPAIR_WRITE_FAMILIES, contactListKeys] as const satisfies readonly KeyFamily[];

/** The shop's open invitations. */
export const invitationKeys = {
  all: () => ['invitations'] as const,
  shop: (shopId: string) => [...invitationKeys.all(), shopId] as const,
};

/** The operator's finance book, by month. */
export const adminFinanceKeys = {
  all: () => ['admin-finance'] as const,
  month: (month: string) => [...adminFinanceKeys.all(), month] as const,
};
