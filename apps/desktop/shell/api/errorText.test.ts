import { describe, expect, it } from 'vitest';
import { ApiError } from './apiError';
import { errorText } from './errorText';

describe('errorText', () => {
  it.each([
    ['a network failure', new ApiError(0, 'network'), 'Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.'],
    ['a known code', new ApiError(409, 'contact_exists'), 'Bu telefon numarasıyla kayıtlı bir kişi var.'],
    ['an expired sign-in', new ApiError(401, 'unauthorized'), 'Oturumunuz sona erdi. Lütfen tekrar giriş yapın.'],
    ['an unknown code', new ApiError(400, 'no_such_code'), 'Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.'],
    [
      'a changed repeat of a write already booked under its key',
      new ApiError(409, 'idempotency_key_reused'),
      'İlk deneme kaydedilmiş olabilir; değiştirdiğiniz bilgiler kaydedilmedi. Güncel kaydı kontrol edin; gerekirse formu kapatıp yeniden açarak tekrar girin.',
    ],
    [
      'something that is not an API error',
      new SyntaxError('Unexpected token'),
      'Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.',
    ],
    ['a thrown text', 'boom', 'Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.'],
    [
      'a name refused for a control character',
      new ApiError(400, 'validation_failed', { issues: [{ path: ['name'], message: 'control character' }] }),
      'Bu metinde yazdırılamayan bir karakter var. Metni silip yeniden yazın.',
    ],
    [
      'a name refused for a direction override, after another issue',
      new ApiError(400, 'validation_failed', {
        issues: [
          { path: ['phone'], message: 'invalid phone' },
          { path: ['name'], message: 'direction control' },
        ],
      }),
      'Bu metinde yazı yönünü değiştiren gizli bir karakter var. Metni silip yeniden yazın.',
    ],
    [
      'other refused values',
      new ApiError(400, 'validation_failed', { issues: [{ path: ['phone'], message: 'invalid phone' }] }),
      'Girilen bilgilerde hata var.',
    ],
    ['a refusal without issues', new ApiError(400, 'validation_failed', null), 'Girilen bilgilerde hata var.'],
  ])('maps %s', (_name, error, text) => {
    expect(errorText(error)).toBe(text);
  });
});
