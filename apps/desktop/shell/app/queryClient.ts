import { MutationCache, QueryClient } from '@tanstack/react-query';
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
  return client;
}
