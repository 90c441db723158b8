// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { ApiError } from '../shell/api/apiError';
import { purchaseErrorText } from './dealWrites';

describe('purchaseErrorText', () => {
  it.each<[string, unknown, string]>([
    [
      'the sale’s refusal of an unpaid rest',
      new ApiError(409, 'credit_needs_contact'),
      'Veresiye için satıcıyı seçin.',
    ],
    ['the purchase’s own refusal', new ApiError(409, 'credit_needs_seller'), 'Veresiye için satıcıyı seçin.'],
    ['any other refusal', new ApiError(409, 'item_in_stock'), 'Bu cihaz zaten stokta.'],
    ['no answer', new ApiError(0, 'network'), 'Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.'],
  ])('words %s for a purchase', (_, error, text) => {
    expect(purchaseErrorText(error)).toBe(text);
  });
});
