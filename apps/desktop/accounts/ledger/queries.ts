import { useInfiniteQuery, useQueryClient } from '@tanstack/react-query';
import { apiRoutes, type AccountPaymentInput, type LedgerAnswer } from '../../domain';
import { apiClient, callApi, useWriteMutation } from '../../shell';
import { refreshFamilies } from '../../shell/records';
import { ledgerKeys, PAYMENT_FAMILIES } from '../keys';

/** One page of a contact's account movements, newest first. */
export function fetchLedger(shopId: string, contactId: string, offset: number): Promise<LedgerAnswer> {
  return callApi(apiClient(apiRoutes.getLedger, { param: { shopId, contactId }, query: { offset } }));
}

/** The contact's ledger, page by page; the next page's offset is the answer's `next`. */
export function useLedger(shopId: string, contactId: string) {
  return useInfiniteQuery({
    queryKey: ledgerKeys.ledger(shopId, contactId),
    queryFn: ({ pageParam }) => fetchLedger(shopId, contactId, pageParam),
    initialPageParam: 0,
    getNextPageParam: (last) => (typeof last.next === 'number' ? last.next : undefined),
  });
}

/**
 * A payment on the contact's account, taken or paid back. The key is the
 * payment dialog's, the same for every attempt of one opening.
 */
export function useContactPayment(shopId: string, contactId: string) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: ({ input, key }: { input: AccountPaymentInput; key: string }) =>
      callApi(
        apiClient(apiRoutes.addAccountPayment, {
          param: { shopId, contactId },
          json: input,
          idempotencyKey: key,
        }),
      ),
    onSuccess: () => refreshFamilies(queryClient, PAYMENT_FAMILIES),
    meta: { mayChange: PAYMENT_FAMILIES },
  });
}
