import { keepPreviousData, useQuery } from '@tanstack/react-query';
import { apiRoutes, type AnalyticsRange } from '../../domain';
import { apiClient, callApi } from '../../shell';
import { analyticsKeys } from '../keys';

/** The report of a period; while another period loads, the previous report stays shown. */
export function useAnalyticsReport(shopId: string, range: AnalyticsRange) {
  return useQuery({
    queryKey: analyticsKeys.report(shopId, range),
    queryFn: () => callApi(apiClient(apiRoutes.getAnalyticsReport, { param: { shopId }, query: { range } })),
    placeholderData: keepPreviousData,
  });
}
