import { useQuery } from '@tanstack/react-query';
import { apiRoutes } from '../../domain';
import { apiClient, callApi } from '../../shell';
import { dailyKeys, summaryKeys } from '../keys';

/** The home summary: the 30 days' money, today's trade, stock and the repairs that are due. */
export function useSummary(shopId: string) {
  return useQuery({
    queryKey: summaryKeys.shop(shopId),
    queryFn: () => callApi(apiClient(apiRoutes.getSummary, { param: { shopId } })),
  });
}

/** The daily net profit of the last 30 days and the 30 before; never asked for staff. */
export function useAnalyticsDaily(shopId: string, enabled: boolean) {
  return useQuery({
    queryKey: dailyKeys.shop(shopId),
    queryFn: () => callApi(apiClient(apiRoutes.getDailyAnalytics, { param: { shopId } })),
    enabled,
  });
}
