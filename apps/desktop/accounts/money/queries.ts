import { useInfiniteQuery, useQuery, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { apiRoutes, type MoneyEntryInput, type MoneyEntryKind, type MoneyEntryListAnswer } from '../../domain';
import { apiClient, callApi, useKeyedWrite, useWriteMutation } from '../../shell';
import { refreshFamilies } from '../../shell/records';
import { MONEY_FAMILIES, moneyKeys, type MoneyFilters } from '../keys';

/** One page of the cash book under the filters; kind and category go out only when set. */
export function fetchMoneyEntries(
  shopId: string,
  filters: MoneyFilters,
  offset: number,
): Promise<MoneyEntryListAnswer> {
  return callApi(
    apiClient(apiRoutes.listMoneyEntries, {
      param: { shopId },
      query: {
        sort: filters.sort,
        offset,
        kind: filters.kind ?? undefined,
        category: filters.category ?? undefined,
      },
    }),
  );
}

/**
 * The entries page by page. A new filter set starts empty: the rows of the
 * previous filters are not kept meanwhile, so no month header or total ever
 * belongs to another filter.
 */
export function useMoneyEntries(shopId: string, filters: MoneyFilters) {
  return useInfiniteQuery({
    queryKey: moneyKeys.list(shopId, filters),
    queryFn: ({ pageParam }) => fetchMoneyEntries(shopId, filters, pageParam),
    initialPageParam: 0,
    getNextPageParam: (last) => (typeof last.next === 'number' ? last.next : undefined),
  });
}

/** The shop's own category names used before for a kind. */
export function useMoneyCategories(shopId: string, kind: MoneyEntryKind) {
  return useQuery({
    queryKey: moneyKeys.categories(shopId, kind),
    queryFn: () => callApi(apiClient(apiRoutes.listMoneyCategories, { param: { shopId }, query: { kind } })),
  });
}

/** Everything a money entry changes: the cash book (with its categories) and the home summary. */
export function invalidateMoneyQueries(queryClient: QueryClient): Promise<void> {
  return refreshFamilies(queryClient, MONEY_FAMILIES);
}

/** Records an entry. */
export function useCreateMoneyEntry(shopId: string) {
  const queryClient = useQueryClient();
  return useKeyedWrite('createMoneyEntry', {
    request: (input: MoneyEntryInput) => ({ param: { shopId }, json: input }),
    onSuccess: () => invalidateMoneyQueries(queryClient),
  });
}

/** Voids an entry with the clerk's reason; it stays in the book, struck through. */
export function useVoidMoneyEntry(shopId: string) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: ({ id, reason }: { id: string; reason: string }) =>
      callApi(apiClient(apiRoutes.voidMoneyEntry, { param: { shopId, id }, json: { reason } })),
    onSuccess: () => invalidateMoneyQueries(queryClient),
    meta: { mayChange: MONEY_FAMILIES },
  });
}
