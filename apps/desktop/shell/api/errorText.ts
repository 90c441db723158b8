import { apiErrorMessage, appTexts } from '../../domain';
import { isApiError } from './apiError';

/** The one Turkish sentence shown for any failure. */
export function errorText(error: unknown): string {
  if (isApiError(error)) return error.code === 'network' ? appTexts.common.network : apiErrorMessage(error.code);
  return apiErrorMessage('internal');
}
