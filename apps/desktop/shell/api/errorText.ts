import { apiErrorMessage, appTexts, textRuleMessageOfIssues } from '../../domain';
import { isApiError } from './apiError';

/** The one Turkish sentence shown for any failure. */
export function errorText(error: unknown): string {
  if (!isApiError(error)) return apiErrorMessage('internal');
  if (error.code === 'network') return appTexts.common.network;
  // A text the API refused for a character no label or file can carry says so, not only that something is wrong.
  if (error.code === 'validation_failed') return textRuleMessageOfIssues(error.details) ?? apiErrorMessage(error.code);
  return apiErrorMessage(error.code);
}
