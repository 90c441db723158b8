import { useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { apiErrorMessage, apiRoutes, newIdempotencyKey, type AnswerOf, type BodyOf } from '../domain';
import { apiClient, callApi, errorText, isApiError, type ApiResponse, useWriteMutation } from '../shell';
import { STOCK_WRITE_FAMILIES, invalidateStockQueries } from '../shell/records';

/** The writes that record a sale or a purchase. */
type DealRoute = typeof apiRoutes.createSale | typeof apiRoutes.createPurchase | typeof apiRoutes.createProductPurchase;

/**
 * Records a sale or a purchase; one idempotency key per opened wizard, sent
 * with every attempt. The stock lists load again once it is in.
 */
export function useDealWrite<R extends DealRoute>(route: R, shopId: string) {
  const queryClient = useQueryClient();
  const [idempotencyKey] = useState(newIdempotencyKey);
  return useWriteMutation({
    mutationFn: (input: BodyOf<R>) => {
      // The three routes differ only in body and answer, which R ties together.
      const sent = apiClient(route as DealRoute, {
        param: { shopId },
        json: input as never,
        idempotencyKey,
      });
      return callApi(sent as ApiResponse<AnswerOf<R>>);
    },
    onSuccess: () => invalidateStockQueries(queryClient),
    meta: { mayChange: STOCK_WRITE_FAMILIES },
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
