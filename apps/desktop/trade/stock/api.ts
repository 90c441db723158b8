/**
 * The device stock's data functions: the stock list, one unit with its
 * history, the unit edit, the void of a sale or purchase and the reveal of a
 * seller's national identity number.
 */
import { keepPreviousData, queryOptions, useInfiniteQuery, useQuery, useQueryClient } from '@tanstack/react-query';
import {
  apiRoutes,
  type DealKind,
  type DeviceCategory,
  type ItemUpdateInput,
  type StockFilter,
  type StockListAnswer,
  type StockSort,
} from '../../domain';
import { apiClient, callApi, useWriteMutation } from '../../shell';
import {
  STOCK_WRITE_FAMILIES,
  invalidateStockQueries,
  itemKeys,
  modelCategoryKeys,
  stockKeys,
} from '../../shell/records';

export interface StockParams {
  q: string;
  filter: StockFilter;
  category?: DeviceCategory | null;
  sort?: StockSort | null;
  branchId?: string | null;
}

/** One page of the stock list; category, sort and branch go out only when set. */
export function fetchStock(shopId: string, params: StockParams, offset = 0): Promise<StockListAnswer> {
  return callApi(
    apiClient(apiRoutes.listStock, {
      param: { shopId },
      query: {
        q: params.q,
        filter: params.filter,
        offset: String(offset),
        category: params.category ?? undefined,
        sort: params.sort ?? undefined,
        branchId: params.branchId ?? undefined,
      },
    }),
  );
}

/** The stock list page by page; while a new key loads, the previous rows stay shown. */
export function useStock(shopId: string, params: StockParams, enabled = true) {
  return useInfiniteQuery({
    queryKey: stockKeys.list(
      shopId,
      params.q,
      params.category ?? null,
      params.filter,
      params.branchId ?? null,
      params.sort ?? null,
    ),
    queryFn: ({ pageParam }) => fetchStock(shopId, params, pageParam),
    initialPageParam: 0,
    getNextPageParam: (last) => (typeof last.next === 'number' ? last.next : undefined),
    placeholderData: keepPreviousData,
    enabled,
  });
}

export function fetchItem(shopId: string, itemId: string) {
  return callApi(apiClient(apiRoutes.getItem, { param: { shopId, itemId } }));
}

export const itemQuery = (shopId: string, itemId: string) =>
  queryOptions({ queryKey: itemKeys.detail(shopId, itemId), queryFn: () => fetchItem(shopId, itemId) });

/** One unit with its sales, purchases and repairs; idle without an id. */
export function useItem(shopId: string, itemId: string | null | undefined) {
  return useQuery({ ...itemQuery(shopId, itemId ?? ''), enabled: Boolean(itemId) });
}

/** The device categories the shop's models use, for the stock filter. */
export function useModelCategories(shopId: string) {
  return useQuery({
    queryKey: modelCategoryKeys.shop(shopId),
    queryFn: () => callApi(apiClient(apiRoutes.listModelCategories, { param: { shopId } })),
  });
}

/** Edits a unit's prices, condition and note; the answer replaces the cached unit. */
export function useUpdateItem(shopId: string, itemId: string) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: (input: ItemUpdateInput) =>
      callApi(apiClient(apiRoutes.updateItem, { param: { shopId, itemId }, json: input })),
    onSuccess: (detail) => {
      queryClient.setQueryData(itemKeys.detail(shopId, itemId), detail);
      return queryClient.invalidateQueries({ queryKey: stockKeys.all() });
    },
  });
}

/** Voids a sale or a purchase with a reason; every stock-related query follows. */
export function useVoidDeal(shopId: string) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: ({ kind, id, reason }: { kind: DealKind; id: string; reason: string }) =>
      callApi(
        kind === 'sale'
          ? apiClient(apiRoutes.voidSale, { param: { shopId, saleId: id }, json: { reason } })
          : apiClient(apiRoutes.voidPurchase, { param: { shopId, purchaseId: id }, json: { reason } }),
      ),
    onSuccess: () => invalidateStockQueries(queryClient),
    meta: { mayChange: STOCK_WRITE_FAMILIES },
  });
}

/** The seller's national identity number of a purchase, fetched only when asked for and kept out of the cache. */
export function useSellerNationalId(shopId: string) {
  return useWriteMutation({
    mutationFn: (purchaseId: string) =>
      callApi(apiClient(apiRoutes.getPurchaseNationalId, { param: { shopId, purchaseId } })),
  });
}
