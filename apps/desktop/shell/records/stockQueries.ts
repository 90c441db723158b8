import { useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { STOCK_WRITE_FAMILIES, refreshFamilies } from './keys';

/** Refreshes every stock-related query; called after every product, sale, purchase and void write. */
export function invalidateStockQueries(queryClient: QueryClient): Promise<void> {
  return refreshFamilies(queryClient, STOCK_WRITE_FAMILIES);
}

/** `invalidateStockQueries` bound to the program's query cache. */
export function useInvalidateStockQueries(): () => Promise<void> {
  const queryClient = useQueryClient();
  return useCallback(() => invalidateStockQueries(queryClient), [queryClient]);
}
