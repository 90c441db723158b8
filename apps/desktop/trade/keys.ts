import type {
  DealKind,
  DealSort,
  DeviceCategory,
  ProductCategory,
  ProductSort,
  StockFilter,
  StockSort,
} from '../domain';

/** Filters of a product list, the last element of its key. */
export interface ProductListFilters {
  category: ProductCategory | null;
  archived: boolean;
  sort: ProductSort | null;
  inStock: boolean;
  branchId: string | null;
}

/**
 * Query keys of trade, from general to specific. Every one begins with a
 * root that `invalidateStockQueries` refreshes after a trade write, except
 * the device categories in use, which follow the model catalogue.
 */
export const tradeKeys = {
  /** Every stock list of every shop. */
  stockLists: () => ['stock'] as const,
  stock: (
    shopId: string,
    q: string,
    category: DeviceCategory | null,
    filter: StockFilter,
    branchId: string | null,
    sort: StockSort | null,
  ) => ['stock', shopId, q, category, filter, branchId, sort] as const,
  item: (shopId: string, itemId: string) => ['item', shopId, itemId] as const,
  modelCategories: (shopId: string) => ['model-categories', shopId] as const,
  products: (shopId: string, q: string, filters: ProductListFilters) => ['products', shopId, q, filters] as const,
  product: (shopId: string, productId: string) => ['product', shopId, productId] as const,
  movements: (shopId: string, productId: string) => ['movements', shopId, productId] as const,
  deals: (shopId: string, kind: DealKind, q: string, sort: DealSort) =>
    ['deal', shopId, 'list', kind, q, sort] as const,
  deal: (shopId: string, kind: DealKind, dealId: string) => ['deal', shopId, kind, dealId] as const,
};
