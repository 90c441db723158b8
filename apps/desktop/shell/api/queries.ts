import { queryOptions, useQuery } from '@tanstack/react-query';
import { apiRoutes, type AcceptInvitationInput, type CreateShopInput } from '../../domain';
import { apiClient, callApi } from './api';
import { meKeys, shopKeys } from './keys';
import { useKeyedWrite } from './keyedWrites';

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

/** Creates a shop. */
export function useCreateShop() {
  return useKeyedWrite('createShop', { request: (input: CreateShopInput) => ({ json: input }) });
}

/** Joins a shop by its code. */
export function useAcceptInvitation() {
  return useKeyedWrite('acceptInvitation', { request: (input: AcceptInvitationInput) => ({ json: input }) });
}
