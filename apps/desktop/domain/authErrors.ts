import { labelTable, lookup } from './lookup';

// Sentences that the sign-in service's codes share with the API's and the forms'.
export const RATE_LIMITED = 'Çok fazla deneme yaptınız. Biraz bekleyip tekrar deneyin.';
const ACCOUNT_EXISTS = 'Bu e-postayla bir hesap zaten var. Giriş yapmayı deneyin.';
export const WEAK_PASSWORD = 'Şifre en az 8 karakter olmalı.';
export const INVALID_EMAIL = 'Geçerli bir e-posta adresi girin.';
export const CODE_INVALID = 'Kod geçersiz ya da süresi dolmuş.';
export const CONFIRMATION_PENDING = 'Hesap açıldı ama e-posta doğrulaması bekliyor. Supabase ayarını kontrol edin.';

export const authErrorCodes = [
  'invalid_credentials',
  'user_already_exists',
  'email_exists',
  'weak_password',
  'email_address_invalid',
  'otp_expired',
  'over_email_send_rate_limit',
  'over_request_rate_limit',
  'same_password',
  'email_not_confirmed',
  'email_address_not_authorized',
] as const;
export type AuthErrorCode = (typeof authErrorCodes)[number];

export const authErrorMessages = labelTable<AuthErrorCode>({
  invalid_credentials: 'E-posta ya da şifre hatalı.',
  user_already_exists: ACCOUNT_EXISTS,
  email_exists: ACCOUNT_EXISTS,
  weak_password: WEAK_PASSWORD,
  email_address_invalid: INVALID_EMAIL,
  otp_expired: CODE_INVALID,
  over_email_send_rate_limit: RATE_LIMITED,
  over_request_rate_limit: RATE_LIMITED,
  same_password: 'Yeni şifre eskisinden farklı olmalı.',
  email_not_confirmed: CONFIRMATION_PENDING,
  email_address_not_authorized: 'Bu adrese şu an e-posta gönderilemiyor. Lütfen daha sonra tekrar deneyin.',
});

/** Shown for an authentication failure without a code or with one the table does not know. */
export const AUTH_FALLBACK_MESSAGE = 'Bir sorun oluştu. Lütfen tekrar deneyin.';

/** The authentication client's name for a failed request that may be retried. */
const RETRYABLE_FETCH_ERROR = 'AuthRetryableFetchError';

/**
 * The sentence of an error from the authentication client, or undefined for a
 * network failure the client marks retryable (the caller then shows the network
 * sentence instead).
 */
export function authErrorMessage(error: unknown): string | undefined {
  if (typeof error !== 'object' || error === null) return AUTH_FALLBACK_MESSAGE;
  const { name, code } = error as { name?: unknown; code?: unknown };
  if (name === RETRYABLE_FETCH_ERROR) return undefined;
  if (code === undefined || code === null) return AUTH_FALLBACK_MESSAGE;
  return lookup(authErrorMessages, String(code)) ?? AUTH_FALLBACK_MESSAGE;
}
