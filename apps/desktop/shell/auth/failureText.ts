import { appTexts, authErrorMessage } from '../../domain';

/** The sentence for a failed call to the sign-in service; the network text when no answer came. */
export function authFailureText(error: unknown): string {
  return authErrorMessage(error) ?? appTexts.common.network;
}
