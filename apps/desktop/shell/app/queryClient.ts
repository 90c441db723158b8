import { MutationCache, QueryClient, type Query } from '@tanstack/react-query';
import { isApiError } from '../api/apiError';
import { shopKeys } from '../api/keys';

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

/**
 * The page's one query cache: a failed query is retried once (unless the API
 * refused it), shown queries refetch when the window regains focus, answers
 * are stale at once unless a feature says otherwise, and mutations are never
 * repeated.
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
  return client;
}
