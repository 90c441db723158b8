import { useQueryClient } from '@tanstack/react-query';
import { apiRoutes, type ServiceSettingsInput, type ShopAnswer } from '../../domain';
import { apiClient, callApi, shopKeys, useKeyedWrite, useWriteMutation } from '../../shell';

/** Every shop write answers with the whole shop, which replaces the cached one; the active shop follows it. */
function useShopWrite<V>(shopId: string, send: (variables: V) => Promise<ShopAnswer>) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: send,
    onSuccess: (answer) => queryClient.setQueryData(shopKeys.detail(shopId), answer),
  });
}

export function useUpdateShop(shopId: string) {
  return useShopWrite(shopId, (input: ServiceSettingsInput) =>
    callApi(apiClient(apiRoutes.updateShopSettings, { param: { shopId }, json: input })),
  );
}

/** Adds a branch; the answer, the whole shop, replaces the cached one. */
export function useAddBranch(shopId: string) {
  const queryClient = useQueryClient();
  return useKeyedWrite('createBranch', {
    request: (input: { name: string }) => ({ param: { shopId }, json: input }),
    onSuccess: (answer) => queryClient.setQueryData(shopKeys.detail(shopId), answer),
  });
}

export function useUpdateBranch(shopId: string, branchId: string) {
  return useShopWrite(shopId, (body: { name: string; phone: string; address: string }) =>
    callApi(apiClient(apiRoutes.updateBranch, { param: { shopId, branchId }, json: body })),
  );
}

/** Opens (true) or closes (false) a branch. */
export function useSetBranchOpen(shopId: string, branchId: string) {
  return useShopWrite(shopId, (open: boolean) =>
    callApi(apiClient(open ? apiRoutes.reopenBranch : apiRoutes.closeBranch, { param: { shopId, branchId } })),
  );
}
