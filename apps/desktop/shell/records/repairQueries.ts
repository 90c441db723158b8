/**
 * The repair tickets that several screens read (the repairs list, a
 * contact's tickets, the home summary) and the payment void that both the
 * ticket and the contact ledger offer, with the query keys they live under.
 */
import {
  infiniteQueryOptions,
  keepPreviousData,
  queryOptions,
  useInfiniteQuery,
  useQuery,
  useQueryClient,
  type QueryClient,
} from '@tanstack/react-query';
import { apiRoutes, type Repair } from '../../domain';
import { apiClient, callApi } from '../api/api';
import {
  MODEL_CHANGE_FAMILIES,
  PAYMENT_VOID_FAMILIES,
  REPAIR_WRITE_FAMILIES,
  refreshFamilies,
  repairKeys,
  repairListKeys,
  type RepairFilters,
} from './keys';
import { fetchRepair } from './repairs';
import { useWriteMutation } from '../api/useWriteMutation';

/**
 * After a write that answers the ticket: the answer becomes the cached
 * ticket, so the pane redraws from the server's figures, and the lists,
 * the summary and the customer's card are refreshed. A read of the ticket
 * still under way began before the write and would bring back the ticket
 * as it was: it is called off first.
 */
export function storeRepairAnswer(queryClient: QueryClient, shopId: string, repair: Repair): Promise<void> {
  const key = repairKeys.detail(shopId, repair.id);
  void queryClient.cancelQueries({ queryKey: key, exact: true });
  queryClient.setQueryData(key, { repair });
  return refreshFamilies(queryClient, REPAIR_WRITE_FAMILIES);
}

function listQuery(filters: RepairFilters, offset: number) {
  // Only the filters that are set; the offset as text, as the list's query carries it.
  const query: Record<string, string> = { offset: String(offset) };
  for (const key of ['status', 'q', 'sort', 'contactId', 'due'] as const) {
    const value = filters[key];
    if (value !== undefined && value !== '') query[key] = value;
  }
  return query;
}

export const repairsQuery = (shopId: string, filters: RepairFilters) =>
  infiniteQueryOptions({
    queryKey: repairListKeys.list(shopId, filters),
    // The query's abort signal is not handed over: the client's own 15 s time-out needs the request without one.
    queryFn: ({ pageParam }) =>
      callApi(apiClient(apiRoutes.listRepairs, { param: { shopId }, query: listQuery(filters, pageParam) })),
    initialPageParam: 0,
    getNextPageParam: (last) => (typeof last.next === 'number' ? last.next : undefined),
  });

/**
 * Tickets page by page. While another filter set loads, the pages of the
 * previous one stay shown (the query reports them as placeholder data).
 */
export function useRepairs(shopId: string, filters: RepairFilters) {
  return useInfiniteQuery({ ...repairsQuery(shopId, filters), placeholderData: keepPreviousData });
}

export const repairQuery = (shopId: string, repairId: string) =>
  queryOptions({
    queryKey: repairKeys.detail(shopId, repairId),
    queryFn: () => fetchRepair(shopId, repairId),
  });

/** One ticket; the answer is {repair}. */
export function useRepair(shopId: string, repairId: string) {
  return useQuery(repairQuery(shopId, repairId));
}

/** A payment to void: its id alone, or with the clerk's reason. */
export type PaymentVoid = string | { paymentId: string; reason?: string | null };

/**
 * Voids a payment of a ticket, a deal or an account. Nothing is stored from
 * the answer; the ticket, the lists, the balances and the summary are
 * refreshed. A blank reason is left out, so the body is then {}.
 */
export function useVoidPayment(shopId: string) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: (target: PaymentVoid) => {
      const paymentId = typeof target === 'string' ? target : target.paymentId;
      const reason = typeof target === 'string' ? undefined : target.reason?.trim();
      return callApi(
        apiClient(apiRoutes.voidPayment, { param: { shopId, paymentId }, json: reason ? { reason } : {} }),
      );
    },
    onSuccess: () => refreshFamilies(queryClient, PAYMENT_VOID_FAMILIES),
    meta: { mayChange: PAYMENT_VOID_FAMILIES },
  });
}

/** Refreshes everything that shows a device model's name. */
export function invalidateModelQueries(queryClient: QueryClient): Promise<void> {
  return refreshFamilies(queryClient, MODEL_CHANGE_FAMILIES);
}
