import { keepPreviousData, queryOptions, useInfiniteQuery, useQuery, useQueryClient } from '@tanstack/react-query';
import {
  apiRoutes,
  type AdminShopSort,
  type AdminUserFilter,
  type AdminUserSort,
  type FinanceEntryInput,
  type FinanceSnapshotInput,
  type PlatformUserAnswer,
} from '../../domain';
import { apiClient, callApi, useKeyedWrite, useWriteMutation } from '../../shell';
import { adminFinanceKeys } from '../../shell/records';

// Families of the back-office's answers.

/** The shop lists, by search and sort. */
export const adminShopListKeys = {
  all: () => ['admin-shops'] as const,
  list: (q: string, sort: AdminShopSort) => [...adminShopListKeys.all(), q, sort] as const,
};

/** One shop as the back-office sees it. */
export const adminShopKeys = {
  all: () => ['admin-shop'] as const,
  detail: (shopId: string) => [...adminShopKeys.all(), shopId] as const,
};

/** The user lists, by search, filter and sort. */
export const adminUserListKeys = {
  all: () => ['admin-users'] as const,
  list: (q: string, filter: AdminUserFilter, sort: AdminUserSort) =>
    [...adminUserListKeys.all(), q, filter, sort] as const,
};

/** One user with their shops. */
export const adminUserKeys = {
  all: () => ['admin-user'] as const,
  detail: (userId: string) => [...adminUserKeys.all(), userId] as const,
};

/** The platform's user counts: the family is that one key. */
export const adminSummaryKeys = {
  all: () => ['admin-summary'] as const,
};

/** The audit log, paged by its cursor: the family is that one key. */
export const adminAuditKeys = {
  all: () => ['admin-audit'] as const,
};

/** A text query is sent only when it has something in it. */
const orNothing = (text: string) => (text === '' ? undefined : text);

export const adminShopsQuery = (q: string, sort: AdminShopSort) =>
  queryOptions({
    queryKey: adminShopListKeys.list(q, sort),
    queryFn: () => callApi(apiClient(apiRoutes.listAdminShops, { query: { q: orNothing(q), sort } })),
  });

/** The shop list keeps showing the previous rows while another search or sort loads. */
export function useAdminShops(q: string, sort: AdminShopSort) {
  return useQuery({ ...adminShopsQuery(q, sort), placeholderData: keepPreviousData });
}

export function useAdminShop(shopId: string) {
  return useQuery({
    queryKey: adminShopKeys.detail(shopId),
    queryFn: () => callApi(apiClient(apiRoutes.getAdminShop, { param: { shopId } })),
  });
}

export function useAdminUsers(q: string, filter: AdminUserFilter, sort: AdminUserSort) {
  return useQuery({
    queryKey: adminUserListKeys.list(q, filter, sort),
    queryFn: () => callApi(apiClient(apiRoutes.listAdminUsers, { query: { q: orNothing(q), filter, sort } })),
    placeholderData: keepPreviousData,
  });
}

export function useAdminUser(userId: string) {
  return useQuery({
    queryKey: adminUserKeys.detail(userId),
    queryFn: () => callApi(apiClient(apiRoutes.getAdminUser, { param: { userId } })),
  });
}

export function useAdminSummary() {
  return useQuery({
    queryKey: adminSummaryKeys.all(),
    queryFn: () => callApi(apiClient(apiRoutes.getAdminSummary)),
  });
}

export function useDeleteShop(shopId: string) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: () => callApi(apiClient(apiRoutes.deleteAdminShop, { param: { shopId } })),
    onSuccess: (answer) => {
      queryClient.setQueryData(adminShopKeys.detail(shopId), answer);
      void queryClient.invalidateQueries({ queryKey: adminShopListKeys.all() });
    },
  });
}

/** The sales-team change and the closing of an account both answer with the user, and touch both lists. */
function useUserWrite<V>(userId: string, send: (variables: V) => Promise<PlatformUserAnswer>) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: send,
    onSuccess: (answer) => {
      queryClient.setQueryData(adminUserKeys.detail(userId), answer);
      void queryClient.invalidateQueries({ queryKey: adminUserListKeys.all() });
      void queryClient.invalidateQueries({ queryKey: adminShopListKeys.all() });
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
    queryKey: adminAuditKeys.all(),
    queryFn: ({ pageParam }) => callApi(apiClient(apiRoutes.getAuditLog, { query: { before: pageParam } })),
    initialPageParam: undefined as string | undefined,
    getNextPageParam: (last) => last.next ?? undefined,
  });
}

export const financeQuery = (month: string) =>
  queryOptions({
    queryKey: adminFinanceKeys.month(month),
    queryFn: () => callApi(apiClient(apiRoutes.getFinanceMonth, { query: { month } })),
  });

/** One month of the finance book; the previous month stays shown while another loads. */
export function useFinance(month: string) {
  return useQuery({ ...financeQuery(month), placeholderData: keepPreviousData });
}

/** Every finance write loads every month already loaded again. */
function useFinanceWrite<V>(send: (variables: V) => Promise<unknown>) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: send,
    onSuccess: () => queryClient.invalidateQueries({ queryKey: adminFinanceKeys.all() }),
  });
}

/** Books an entry of the finance book. */
export function useAddFinanceEntry() {
  const queryClient = useQueryClient();
  return useKeyedWrite('addFinanceEntry', {
    request: (input: FinanceEntryInput) => ({ json: input }),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: adminFinanceKeys.all() }),
  });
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
