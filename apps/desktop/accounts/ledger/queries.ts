import { useInfiniteQuery, useQueryClient } from '@tanstack/react-query';
import { apiRoutes, type AccountPaymentInput, type LedgerAnswer } from '../../domain';
import { apiClient, callApi, useKeyedWrite } from '../../shell';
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

/** A payment on the contact's account, taken or paid back. */
export function useContactPayment(shopId: string, contactId: string) {
  const queryClient = useQueryClient();
  return useKeyedWrite('addAccountPayment', {
    request: (input: AccountPaymentInput) => ({ param: { shopId, contactId }, json: input }),
    onSuccess: () => refreshFamilies(queryClient, PAYMENT_FAMILIES),
  });
}
