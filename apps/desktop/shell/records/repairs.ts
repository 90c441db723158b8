import { apiRoutes, type Repair } from '../../domain';
import { apiClient, callApi } from '../api/api';

/** One repair ticket as the API answers it: {repair}. */
export function fetchRepair(shopId: string, repairId: string): Promise<{ repair: Repair }> {
  return callApi(apiClient(apiRoutes.getRepair, { param: { shopId, repairId } }));
}
