import { queryOptions, useQuery } from '@tanstack/react-query';
import { apiRoutes, type AcceptInvitationInput, type CreateShopInput } from '../../domain';
import { apiClient, callApi } from './api';
import { meKeys, shopKeys } from './keys';
import { useWriteMutation } from './useWriteMutation';

export { meKeys, shopKeys };

export const meQuery = () =>
  queryOptions({
    queryKey: meKeys.all(),
    queryFn: () => callApi(apiClient(apiRoutes.getMe)),
  });

/** The signed-in user with the shops they belong to. */
export function useMe() {
  return useQuery(meQuery());
}

export const shopQuery = (shopId: string) =>
  queryOptions({
    queryKey: shopKeys.detail(shopId),
    queryFn: () => callApi(apiClient(apiRoutes.getShop, { param: { shopId } })),
  });

/** The shop answer of the given shop; idle without an id. */
export function useShop(shopId: string | null | undefined) {
  return useQuery({ ...shopQuery(shopId ?? ''), enabled: Boolean(shopId) });
}

/** Creates a shop; the key is the form's, the same for every attempt of one visit. */
export function useCreateShop() {
  return useWriteMutation({
    mutationFn: ({ input, key }: { input: CreateShopInput; key: string }) =>
      callApi(apiClient(apiRoutes.createShop, { json: input, idempotencyKey: key })),
  });
}

/** Joins a shop by its code; the key is the form's, as with `useCreateShop`. */
export function useAcceptInvitation() {
  return useWriteMutation({
    mutationFn: ({ input, key }: { input: AcceptInvitationInput; key: string }) =>
      callApi(apiClient(apiRoutes.acceptInvitation, { json: input, idempotencyKey: key })),
  });
}
