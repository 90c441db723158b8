import { describe, expect, it } from 'vitest';
import {
  apiErrorCodes,
  apiErrorMessage,
  apiErrorMessages,
  AUTH_FALLBACK_MESSAGE,
  authErrorMessage,
  authErrorMessages,
} from './errors';

describe('apiErrorMessage', () => {
  it('has one sentence for each of the 46 codes', () => {
    expect(apiErrorCodes).toHaveLength(46);
    expect(Object.keys(apiErrorMessages).sort()).toEqual([...apiErrorCodes].sort());
  });

  it.each([
    ['insufficient_stock', 'Stokta yeterli ürün yok.'],
    ['credit_needs_contact', 'Veresiye için alıcıyı seçin.'],
    ['credit_needs_seller', 'Veresiye için satıcıyı seçin.'],
    ['branch_closed', 'Bu şube kapatılmış; burada yeni kayıt açılamaz. Başka bir şube seçin.'],
    ['app_outdated', 'Uygulamanın bu sürümü artık desteklenmiyor. Devam etmek için uygulamayı güncelleyin.'],
    ['no_such_code', 'Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.'],
    ['', 'Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.'],
    ['constructor', 'Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.'],
    ['__proto__', 'Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.'],
    ['toString', 'Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.'],
  ])('%j → %j', (code, message) => {
    expect(apiErrorMessage(code)).toBe(message);
  });

  it('gives the API’s rate limit the same sentence as the authentication service’s', () => {
    expect(apiErrorMessage('rate_limited')).toBe(authErrorMessages.over_email_send_rate_limit);
    expect(authErrorMessages.over_request_rate_limit).toBe(authErrorMessages.over_email_send_rate_limit);
  });

  it('quotes the phone-printing setting with straight quotes followed by "yı"', () => {
    expect(apiErrorMessage('print_counter_offline')).toBe(
      'Bu kaydın şubesinde telefondan yazdırmayı açmış bir bilgisayar yok. Dükkândaki bilgisayarda Ulmora\'yu açın; Ayarlar → Bu bilgisayar bölümünde "Telefondan yazdırma"yı açıp bu şubeyi seçin.',
    );
  });
});

describe('authErrorMessage', () => {
  const authError = (code?: unknown, name = 'AuthApiError') =>
    Object.assign(new Error('x'), { name, ...(code === undefined ? {} : { code }) });

  it.each([
    ['weak_password', 'Şifre en az 8 karakter olmalı.'],
    ['invalid_credentials', 'E-posta ya da şifre hatalı.'],
    ['user_already_exists', 'Bu e-postayla bir hesap zaten var. Giriş yapmayı deneyin.'],
    ['email_exists', 'Bu e-postayla bir hesap zaten var. Giriş yapmayı deneyin.'],
    ['unexpected_failure', AUTH_FALLBACK_MESSAGE],
    ['hasOwnProperty', AUTH_FALLBACK_MESSAGE],
  ])('code %j → %j', (code, message) => {
    expect(authErrorMessage(authError(code))).toBe(message);
  });

  it('reads a code that is not a text as text', () => {
    expect(authErrorMessage(authError(429))).toBe(AUTH_FALLBACK_MESSAGE);
  });

  it.each([
    ['a plain error', new Error('boom')],
    ['a text', 'boom'],
    ['nothing', undefined],
    ['null', null],
  ])('%s gives the fallback sentence', (_, error) => {
    expect(authErrorMessage(error)).toBe(AUTH_FALLBACK_MESSAGE);
  });

  it('gives nothing for a retryable network failure, so the caller shows the network sentence', () => {
    expect(authErrorMessage(authError(undefined, 'AuthRetryableFetchError'))).toBeUndefined();
  });
});
