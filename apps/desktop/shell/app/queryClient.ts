import { MutationCache, QueryClient, type Query } from '@tanstack/react-query';
import type { ApiErrorCode } from '../../domain/errors';
import { isApiError } from '../api/apiError';
import { shopKeys } from '../api/keys';
import { refreshFamilies } from '../records/keys';

/**
 * Whether a failed query is worth one more try: a request that never got an
 * answer or that the server failed on may pass the second time; one the API
 * refused (an answer in the 400s) would only be refused again.
 */
export function retryOnce(failureCount: number, error: unknown): boolean {
  if (failureCount >= 1) return false;
  return !(isApiError(error) && error.status >= 400 && error.status < 500);
}

/**
 * A query invalidated while its first fetch runs joins that fetch instead of
 * starting another (the cache restarts only a fetch that has data to fall
 * back on), and that fetch may have been answered before the write that
 * invalidated it: a ledger still loading when a payment was made kept the
 * account without the payment. Such a query is invalidated once more when
 * that fetch has succeeded, so it is fetched again where it is shown.
 */
export function refetchInvalidatedFirstFetches(client: QueryClient): void {
  const joined = new WeakSet<Query>();
  client.getQueryCache().subscribe((event) => {
    if (event.type !== 'updated') return;
    const { query, action } = event;
    if (action.type === 'invalidate') {
      if (query.state.data === undefined && query.state.fetchStatus !== 'idle') joined.add(query);
    } else if (action.type === 'success' || action.type === 'error') {
      // Outside the cache's own notification, which the ending fetch is still in.
      if (joined.delete(query) && action.type === 'success')
        queueMicrotask(() => void client.invalidateQueries({ queryKey: query.queryKey, exact: true }));
    }
  });
}

/** The API's refusal of a changed repeat of a write whose first attempt it booked. */
const KEY_REUSED: ApiErrorCode = 'idempotency_key_reused';

/**
 * Whether a failed write may have been booked all the same: its answer never
 * came (a network failure or the client's time-out, which the API may have
 * outlived), or the API says that an earlier attempt with the same key was.
 */
export function mayHaveBeenBooked(error: unknown): boolean {
  return isApiError(error) && (error.code === 'network' || error.code === KEY_REUSED);
}

/**
 * When a write that may have been booked fails, the families that it names
 * in its meta (`mayChange`) are read again at once: a ticket, a balance or a
 * list still showing the money as it was before would invite the clerk to
 * take it a second time.
 */
export function refreshAfterLostAnswers(client: QueryClient): void {
  client.getMutationCache().subscribe((event) => {
    if (event.type !== 'updated' || event.action.type !== 'error') return;
    const families = event.mutation.options.meta?.mayChange;
    if (!families || !mayHaveBeenBooked(event.action.error)) return;
    // Outside the cache's own notification, which the failing mutation is still in.
    queueMicrotask(() => void refreshFamilies(client, families));
  });
}

/**
 * The page's one query cache: a failed query is retried once (unless the API
 * refused it), shown queries refetch when the window regains focus, answers
 * are stale at once unless a feature says otherwise, mutations are never
 * repeated, and a write whose answer was lost has what it may have changed
 * read again.
 */
export function createQueryClient(): QueryClient {
  const client: QueryClient = new QueryClient({
    mutationCache: new MutationCache({
      onError(error) {
        // The branch was closed since the shop was loaded (on another
        // computer, say): load the shop again, so that no picker and not the
        // sidebar offers it any longer.
        if (isApiError(error) && error.code === 'branch_closed') {
          void client.invalidateQueries({ queryKey: shopKeys.all() });
        }
      },
    }),
    defaultOptions: {
      queries: { retry: retryOnce, refetchOnWindowFocus: true, staleTime: 0 },
      mutations: { retry: false },
    },
  });
  refetchInvalidatedFirstFetches(client);
  refreshAfterLostAnswers(client);
  return client;
}
