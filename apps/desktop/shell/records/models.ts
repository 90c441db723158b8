import { useInfiniteQuery, useQueryClient } from '@tanstack/react-query';
import { apiRoutes, type DeviceCategory, type DeviceModelInput, type ItemLookupAnswer } from '../../domain';
import { apiClient, callApi } from '../api/api';
import { NEW_MODEL_FAMILIES, modelKeys, refreshFamilies } from './keys';
import { useKeyedWrite } from '../api/keyedWrites';

/** The device-model catalogue changes rarely: a search stays fresh for five minutes. */
export const MODELS_STALE_MS = 300_000;

/**
 * Catalogue and own models matching a search, page by page. Unlike the
 * contacts, a new search shows no stale rows while it loads.
 */
export function useModels(shopId: string, search: string, category?: DeviceCategory | null) {
  return useInfiniteQuery({
    queryKey: modelKeys.search(shopId, search, category ?? null),
    queryFn: ({ pageParam }) =>
      callApi(
        apiClient(apiRoutes.searchModels, {
          param: { shopId },
          query: { q: search, category: category ?? undefined, offset: pageParam },
        }),
      ),
    initialPageParam: 0,
    getNextPageParam: (last) => (typeof last.next === 'number' ? last.next : undefined),
    staleTime: MODELS_STALE_MS,
  });
}

/** Adds one of the shop's own models; every model list is refreshed afterwards. */
export function useCreateModel(shopId: string) {
  const queryClient = useQueryClient();
  return useKeyedWrite('createModel', {
    request: (input: DeviceModelInput) => ({ param: { shopId }, json: input }),
    onSuccess: () => refreshFamilies(queryClient, NEW_MODEL_FAMILIES),
  });
}

/** The unit of the shop that carries an IMEI or serial number, with its tickets. */
export function lookupItem(shopId: string, identifier: string): Promise<ItemLookupAnswer> {
  return callApi(apiClient(apiRoutes.lookupItem, { param: { shopId }, query: { identifier } }));
}
