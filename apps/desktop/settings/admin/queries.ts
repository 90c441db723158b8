import {
  keepPreviousData,
  queryOptions,
  useInfiniteQuery,
  useMutation,
  useQuery,
  useQueryClient,
} from '@tanstack/react-query';
import {
  apiRoutes,
  type AdminShopSort,
  type AdminUserFilter,
  type AdminUserSort,
  type FinanceEntryInput,
  type FinanceSnapshotInput,
  type PlatformUserAnswer,
} from '../../domain';
import { apiClient, callApi } from '../../shell';

/** Keys of the back-office's answers. */
export const adminKeys = {
  shops: (q: string, sort: AdminShopSort) => ['admin-shops', q, sort] as const,
  allShops: () => ['admin-shops'] as const,
  shop: (shopId: string) => ['admin-shop', shopId] as const,
  users: (q: string, filter: AdminUserFilter, sort: AdminUserSort) => ['admin-users', q, filter, sort] as const,
  allUsers: () => ['admin-users'] as const,
  user: (userId: string) => ['admin-user', userId] as const,
  summary: () => ['admin-summary'] as const,
  audit: () => ['admin-audit'] as const,
  finance: (month: string) => ['admin-finance', month] as const,
  allFinance: () => ['admin-finance'] as const,
};

/** A text query is sent only when it has something in it. */
const orNothing = (text: string) => (text === '' ? undefined : text);

export const adminShopsQuery = (q: string, sort: AdminShopSort) =>
  queryOptions({
    queryKey: adminKeys.shops(q, sort),
    queryFn: () => callApi(apiClient(apiRoutes.listAdminShops, { query: { q: orNothing(q), sort } })),
  });

/** The shop list keeps showing the previous rows while another search or sort loads. */
export function useAdminShops(q: string, sort: AdminShopSort) {
  return useQuery({ ...adminShopsQuery(q, sort), placeholderData: keepPreviousData });
}

export function useAdminShop(shopId: string) {
  return useQuery({
    queryKey: adminKeys.shop(shopId),
    queryFn: () => callApi(apiClient(apiRoutes.getAdminShop, { param: { shopId } })),
  });
}

export function useAdminUsers(q: string, filter: AdminUserFilter, sort: AdminUserSort) {
  return useQuery({
    queryKey: adminKeys.users(q, filter, sort),
    queryFn: () => callApi(apiClient(apiRoutes.listAdminUsers, { query: { q: orNothing(q), filter, sort } })),
    placeholderData: keepPreviousData,
  });
}

export function useAdminUser(userId: string) {
  return useQuery({
    queryKey: adminKeys.user(userId),
    queryFn: () => callApi(apiClient(apiRoutes.getAdminUser, { param: { userId } })),
  });
}

export function useAdminSummary() {
  return useQuery({
    queryKey: adminKeys.summary(),
    queryFn: () => callApi(apiClient(apiRoutes.getAdminSummary)),
  });
}

export function useDeleteShop(shopId: string) {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: () => callApi(apiClient(apiRoutes.deleteAdminShop, { param: { shopId } })),
    onSuccess: (answer) => {
      queryClient.setQueryData(adminKeys.shop(shopId), answer);
      void queryClient.invalidateQueries({ queryKey: adminKeys.allShops() });
    },
  });
}

/** The sales-team change and the closing of an account both answer with the user, and touch both lists. */
function useUserWrite<V>(userId: string, send: (variables: V) => Promise<PlatformUserAnswer>) {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: send,
    onSuccess: (answer) => {
      queryClient.setQueryData(adminKeys.user(userId), answer);
      void queryClient.invalidateQueries({ queryKey: adminKeys.allUsers() });
      void queryClient.invalidateQueries({ queryKey: adminKeys.allShops() });
    },
  });
}

export function useSetSalesRole(userId: string) {
  return useUserWrite(userId, (isSales: boolean) =>
    callApi(apiClient(apiRoutes.setAdminUserSales, { param: { userId }, json: { isSales } })),
  );
}

export function useDeleteUser(userId: string) {
  return useUserWrite(userId, () => callApi(apiClient(apiRoutes.deleteAdminUser, { param: { userId } })));
}

/** The audit log, one page at a time: each further page asks for the events before the last cursor. */
export function useAuditLog() {
  return useInfiniteQuery({
    queryKey: adminKeys.audit(),
    queryFn: ({ pageParam }) => callApi(apiClient(apiRoutes.getAuditLog, { query: { before: pageParam } })),
    initialPageParam: undefined as string | undefined,
    getNextPageParam: (last) => last.next ?? undefined,
  });
}

export const financeQuery = (month: string) =>
  queryOptions({
    queryKey: adminKeys.finance(month),
    queryFn: () => callApi(apiClient(apiRoutes.getFinanceMonth, { query: { month } })),
  });

/** One month of the finance book; the previous month stays shown while another loads. */
export function useFinance(month: string) {
  return useQuery({ ...financeQuery(month), placeholderData: keepPreviousData });
}

/** Every finance write loads every month already loaded again. */
function useFinanceWrite<V>(send: (variables: V) => Promise<unknown>) {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: send,
    onSuccess: () => queryClient.invalidateQueries({ queryKey: adminKeys.allFinance() }),
  });
}

export function useAddFinanceEntry() {
  return useFinanceWrite((input: FinanceEntryInput) => callApi(apiClient(apiRoutes.addFinanceEntry, { json: input })));
}

export function useDeleteFinanceEntry() {
  return useFinanceWrite((id: string) => callApi(apiClient(apiRoutes.deleteFinanceEntry, { param: { id } })));
}

export function useSaveSnapshot() {
  return useFinanceWrite(({ period, input }: { period: string; input: FinanceSnapshotInput }) =>
    callApi(apiClient(apiRoutes.saveFinanceSnapshot, { param: { period }, json: input })),
  );
}

export function useDeleteSnapshot() {
  return useFinanceWrite((period: string) =>
    callApi(apiClient(apiRoutes.deleteFinanceSnapshot, { param: { period } })),
  );
}
