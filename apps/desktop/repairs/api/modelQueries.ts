/**
 * The shop's own device models: the list with how many records use each,
 * and their correction or removal. A model's name is part of every device
 * text that uses it, so a change refreshes nearly every record.
 */
import { keepPreviousData, useInfiniteQuery, useQueryClient } from '@tanstack/react-query';
import { apiRoutes, type DeviceModelInput } from '../../domain';
import { apiClient, callApi, useWriteMutation } from '../../shell';
import { invalidateModelQueries, shopModelKeys } from '../../shell/records';

/** The shop's own models matching the search (sent even when empty), page by page. */
export function useShopModels(shopId: string, q: string) {
  return useInfiniteQuery({
    queryKey: shopModelKeys.list(shopId, q),
    queryFn: ({ pageParam }) =>
      callApi(apiClient(apiRoutes.listOwnModels, { param: { shopId }, query: { q, offset: pageParam } })),
    initialPageParam: 0,
    getNextPageParam: (last) => (typeof last.next === 'number' ? last.next : undefined),
    placeholderData: keepPreviousData,
  });
}

export function useUpdateModel(shopId: string) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: ({ modelId, input }: { modelId: string; input: DeviceModelInput }) =>
      callApi(apiClient(apiRoutes.updateModel, { param: { shopId, modelId }, json: input })),
    onSuccess: () => invalidateModelQueries(queryClient),
  });
}

export function useDeleteModel(shopId: string) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: (modelId: string) => callApi(apiClient(apiRoutes.deleteModel, { param: { shopId, modelId } })),
    onSuccess: () => invalidateModelQueries(queryClient),
  });
}
