import { useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';

/**
 * The first elements of the query keys that a product, sale, purchase or
 * void write makes stale: product lists, details and movements, the deal
 * lists and details, the device stock and units, the home summary and the
 * contacts whose balances and histories the deal moves.
 */
export const STOCK_KEY_ROOTS = [
  'products',
  'product',
  'movements',
  'deal',
  'stock',
  'item',
  'summary',
  'contact',
  'contacts',
] as const;

/** Refreshes every stock-related query; called after every product, sale, purchase and void write. */
export function invalidateStockQueries(queryClient: QueryClient): Promise<void> {
  return queryClient.invalidateQueries({
    predicate: (query) => (STOCK_KEY_ROOTS as readonly unknown[]).includes(query.queryKey[0]),
  });
}

/** `invalidateStockQueries` bound to the program's query cache. */
export function useInvalidateStockQueries(): () => Promise<void> {
  const queryClient = useQueryClient();
  return useCallback(() => invalidateStockQueries(queryClient), [queryClient]);
}
