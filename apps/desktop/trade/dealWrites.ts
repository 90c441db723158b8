import { useQueryClient } from '@tanstack/react-query';
import { apiErrorMessage, apiRoutes, type BodyOf } from '../domain';
import { errorText, isApiError, useKeyedWrite } from '../shell';
import { invalidateStockQueries } from '../shell/records';

/** The writes that record a sale or a purchase. */
type DealRoute = 'createSale' | 'createPurchase' | 'createProductPurchase';

/**
 * Records a sale or a purchase, with the wizard's one key for all its
 * attempts. The stock lists load again once it is in.
 */
export function useDealWrite<N extends DealRoute>(route: N, shopId: string) {
  const queryClient = useQueryClient();
  return useKeyedWrite(route, {
    // The three take the same path; the body's type follows the route, which a type parameter cannot narrow.
    request: (input: BodyOf<(typeof apiRoutes)[N]>) => ({ param: { shopId }, json: input }) as never,
    onSuccess: () => invalidateStockQueries(queryClient),
  });
}

/**
 * A failed purchase in words. The rest of a purchase stands on the seller, so
 * a refusal that words it for a sale's buyer is read as the purchase's own.
 */
export function purchaseErrorText(error: unknown): string {
  return isApiError(error) && error.code === 'credit_needs_contact'
    ? apiErrorMessage('credit_needs_seller')
    : errorText(error);
}
