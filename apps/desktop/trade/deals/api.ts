/** The history of sales and purchases: the lists and one deal with its lines. */
import { keepPreviousData, useInfiniteQuery, useQuery } from '@tanstack/react-query';
import { apiRoutes, type DealDetail, type DealKind, type DealListAnswer, type DealSort } from '../../domain';
import { apiClient, callApi } from '../../shell';
import { dealKeys } from '../../shell/records';

/** One page of sales or purchases; the search goes out only when it is not empty. */
export function fetchDeals(
  shopId: string,
  kind: DealKind,
  q: string,
  sort: DealSort,
  offset = 0,
): Promise<DealListAnswer> {
  return callApi(
    apiClient(apiRoutes.listDeals, {
      param: { shopId },
      query: { kind, offset: String(offset), sort, q: q === '' ? undefined : q },
    }),
  );
}

export function useDeals(shopId: string, kind: DealKind, q: string, sort: DealSort) {
  return useInfiniteQuery({
    queryKey: dealKeys.list(shopId, kind, q, sort),
    queryFn: ({ pageParam }) => fetchDeals(shopId, kind, q, sort, pageParam),
    initialPageParam: 0,
    getNextPageParam: (last) => (typeof last.next === 'number' ? last.next : undefined),
    placeholderData: keepPreviousData,
  });
}

export function fetchDeal(shopId: string, kind: DealKind, dealId: string): Promise<DealDetail> {
  return callApi(
    kind === 'sale'
      ? apiClient(apiRoutes.getSale, { param: { shopId, saleId: dealId } })
      : apiClient(apiRoutes.getPurchase, { param: { shopId, purchaseId: dealId } }),
  );
}

export function useDeal(shopId: string, kind: DealKind, dealId: string, enabled = true) {
  return useQuery({
    queryKey: dealKeys.detail(shopId, kind, dealId),
    queryFn: () => fetchDeal(shopId, kind, dealId),
    enabled,
  });
}
