import { keepPreviousData, queryOptions, useInfiniteQuery, useQuery, useQueryClient } from '@tanstack/react-query';
import { apiRoutes, type ContactAnswer, type ContactInput, type ContactSort } from '../../domain';
import { apiClient, callApi } from '../api/api';
import { contactKeys, contactListKeys } from './keys';
import { useKeyedWrite } from '../api/keyedWrites';
import { useWriteMutation } from '../api/useWriteMutation';

/** One contact with its balance, deals, devices and tickets. */
export function fetchContact(shopId: string, contactId: string): Promise<ContactAnswer> {
  return callApi(apiClient(apiRoutes.getContact, { param: { shopId, contactId } }));
}

export const contactQuery = (shopId: string, contactId: string) =>
  queryOptions({
    queryKey: contactKeys.detail(shopId, contactId),
    queryFn: () => fetchContact(shopId, contactId),
  });

/** The contact, cached; idle without an id. */
export function useContact(shopId: string, contactId: string | null | undefined) {
  return useQuery({ ...contactQuery(shopId, contactId ?? ''), enabled: Boolean(contactId) });
}

/**
 * The shop's contacts, page by page. The search goes out only when it is not
 * empty; while a new search loads, the previous result stays shown. The
 * query's abort signal is not handed to the client: a request with a signal
 * of its own would lose the client's 15 s time-out.
 */
export function useContacts(shopId: string, search: string, sort?: ContactSort | null) {
  return useInfiniteQuery({
    queryKey: contactListKeys.list(shopId, search, sort ?? null),
    queryFn: ({ pageParam }) =>
      callApi(
        apiClient(apiRoutes.listContacts, {
          param: { shopId },
          query: { q: search === '' ? undefined : search, sort: sort ?? undefined, offset: pageParam },
        }),
      ),
    initialPageParam: 0,
    getNextPageParam: (last) => (typeof last.next === 'number' ? last.next : undefined),
    placeholderData: keepPreviousData,
  });
}

/** Creates a contact; every contact list of the shop is refreshed afterwards. */
export function useCreateContact(shopId: string) {
  const queryClient = useQueryClient();
  return useKeyedWrite('createContact', {
    request: (input: ContactInput) => ({ param: { shopId }, json: input }),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: contactListKeys.lists(shopId) }),
  });
}

/**
 * The contact's full national identity number, fetched only when asked for
 * and kept only by the asking component, never in the shared cache.
 */
export function useContactNationalId(shopId: string, contactId: string) {
  return useWriteMutation({
    mutationFn: () => callApi(apiClient(apiRoutes.getContactNationalId, { param: { shopId, contactId } })),
  });
}
