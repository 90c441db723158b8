import { QueryClient } from '@tanstack/react-query';

/**
 * The page's one query cache: a failed query is retried once, shown queries
 * refetch when the window regains focus, answers are stale at once unless a
 * feature says otherwise, and mutations are never repeated.
 */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: { retry: 1, refetchOnWindowFocus: true, staleTime: 0 },
      mutations: { retry: false },
    },
  });
}
