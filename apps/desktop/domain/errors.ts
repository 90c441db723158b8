/**
 * Every failure the user reads is a Turkish sentence chosen by a short code:
 * the API's error codes, the hosted authentication service's codes, and the
 * field messages of the sign-up, reset and profile forms.
 */
import { CODE_INVALID, CONFIRMATION_PENDING, INVALID_EMAIL, RATE_LIMITED, WEAK_PASSWORD } from './authErrors';
import { labelTable, lookup } from './lookup';
import { appTexts } from './texts/appTexts';
import { freezeTexts } from './texts/types';

// The sign-in service's part lives apart, so that the sign-in screen's script
// carries it without the API's catalogue.
export {
  AUTH_FALLBACK_MESSAGE,
  authErrorCodes,
  authErrorMessage,
  authErrorMessages,
  type AuthErrorCode,
} from './authErrors';

export const apiErrorCodes = [
  'validation_failed',
  'unauthorized',
  'forbidden',
  'not_found',
  'shop_not_found',
  'shop_deleted',
  'rate_unavailable',
  'user_not_found',
  'invitation_invalid',
  'already_member',
  'rate_limited',
  'app_outdated',
  'account_deleted',
  'last_branch',
  // A new record, payment or print job for a branch that has been closed.
  'branch_closed',
  // A write repeated with its first attempt's idempotency key but other values,
  // after that attempt was booked (its answer lost on the way, say).
  'idempotency_key_reused',
  'internal',
  'contact_exists',
  'contact_has_open_repairs',
  'contact_has_balance',
  'identifier_exists',
  'model_in_use',
  'repair_changed',
  'repair_closed',
  'overpaid',
  'warranty_invalid',
  'payment_voided',
  'repair_has_payments',
  'payment_of_deal',
  'device_stolen',
  'imei_check_invalid',
  'item_in_stock',
  'item_not_in_stock',
  'credit_needs_contact',
  // The same refusal for a purchase, whose unpaid rest would stand on the seller.
  'credit_needs_seller',
  'already_voided',
  'item_sold',
  'item_moved',
  'item_has_repairs',
  'insufficient_stock',
  'barcode_taken',
  'product_archived',
  'product_has_stock',
  'print_job_closed',
  'print_counter_not_ready',
  'print_counter_offline',
] as const;
export type ApiErrorCode = (typeof apiErrorCodes)[number];

export const apiErrorMessages = labelTable<ApiErrorCode>({
  validation_failed: 'Girilen bilgilerde hata var.',
  unauthorized: appTexts.auth.sessionEnded,
  forbidden: 'Bu işlem için yetkiniz yok.',
  not_found: 'Kayıt bulunamadı.',
  shop_not_found: 'İşletme bulunamadı.',
  shop_deleted: 'Bu işletme silindi.',
  rate_unavailable: 'Döviz kuru alınamadı. Biraz sonra tekrar deneyin ya da tutarı ₺ olarak girin.',
  user_not_found: 'Kullanıcı bulunamadı.',
  invitation_invalid: 'Davet kodu geçersiz ya da süresi dolmuş.',
  already_member: 'Bu işletmede zaten kayıtlısınız.',
  rate_limited: RATE_LIMITED,
  app_outdated: 'Uygulamanın bu sürümü artık desteklenmiyor. Devam etmek için uygulamayı güncelleyin.',
  account_deleted: 'Bu hesap silindi.',
  last_branch: 'Açık en az bir şube kalmalı.',
  branch_closed: 'Bu şube kapatılmış; burada yeni kayıt açılamaz. Başka bir şube seçin.',
  idempotency_key_reused:
    'İlk deneme kaydedilmiş olabilir; değiştirdiğiniz bilgiler kaydedilmedi. Güncel kaydı kontrol edin; gerekirse formu kapatıp yeniden açarak tekrar girin.',
  internal: 'Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.',

  contact_exists: 'Bu telefon numarasıyla kayıtlı bir kişi var.',
  contact_has_open_repairs:
    'Bu kişinin teslim edilmemiş tamiri var; önce teslim edin ya da kaydı başka kişiye aktarın.',
  contact_has_balance: 'Bu kişinin hesabında bakiye var; önce tahsil edin ya da ödeyin.',
  identifier_exists: 'Bu IMEI / seri no başka bir cihazda kayıtlı.',
  model_in_use: 'Bu model cihaz kayıtlarında kullanılıyor; silinemez ve cihaz türü değiştirilemez.',
  repair_changed: 'Servis kaydı değişti. Güncel kaydı kontrol edip tekrar deneyin.',
  repair_closed: 'Bu kayıt teslim edildi; artık değiştirilemez.',
  overpaid: 'Ödenen tutar son fiyatı aşıyor. Fazlasını iade olarak girin.',
  warranty_invalid: 'Bu cihazın geçerli bir garantisi yok.',
  payment_voided: 'Bu ödeme zaten iptal edilmiş.',
  repair_has_payments: 'Bu kaydın veresiyesi eski müşterinin hesabından tahsil edilmiş; müşteri değiştirilemez.',
  payment_of_deal: 'Bu ödeme bir alış/satışa ait; işlemin kendisini iptal edin.',

  device_stolen: 'e-Devlet sonucu çalıntı/kayıp: bu cihaz alınamaz.',
  imei_check_invalid: 'IMEI sorgusu bu cihazla eşleşmiyor veya güncelliğini yitirdi. Yeniden sorgulayın.',
  item_in_stock: 'Bu cihaz zaten stokta.',
  item_not_in_stock: 'Bu cihaz stokta değil ya da başka şubede.',
  credit_needs_contact: 'Veresiye için alıcıyı seçin.',
  credit_needs_seller: 'Veresiye için satıcıyı seçin.',
  already_voided: 'Bu kayıt zaten iptal edilmiş.',
  item_sold: 'Cihaz satılmış; önce satışı iptal edin.',
  item_moved: 'Cihaz bu işlemden sonra başka bir alış ya da satışa girmiş; önce onu iptal edin.',
  item_has_repairs: 'Bu cihaza alıştan sonra tamir kaydı açılmış; alış iptal edilemez.',
  insufficient_stock: 'Stokta yeterli ürün yok.',
  barcode_taken: 'Bu barkod başka bir ürüne ait.',
  product_archived: 'Bu ürün arşivde. Kullanmak için arşivden çıkarın.',
  product_has_stock: 'Stoğu olan ürün arşivlenemez. Önce stoğu sıfırlayın.',
  print_job_closed: 'Bu yazdırma işi zaten bitti ya da süresi doldu.',
  print_counter_not_ready:
    'Telefondan yazdırma açık olan bilgisayarda yazıcı hazır değil. Bilgisayarda Ulmora → Yazıcı ayarlarını kontrol edin.',
  print_counter_offline:
    "Bu kaydın şubesinde telefondan yazdırmayı açmış bir bilgisayar yok. Dükkândaki bilgisayarda Ulmora'yu açın; Ayarlar → Bu bilgisayar bölümünde " +
    '"Telefondan yazdırma"' +
    'yı açıp bu şubeyi seçin.',
});

/** The `details` that some error codes carry. */
export interface ApiErrorDetails {
  contact_exists: { contactId: string };
  insufficient_stock: { productId: string; available: number };
}

/** The sentence of an API error code; an unknown code reads as `internal`. */
export function apiErrorMessage(code: string): string {
  return lookup(apiErrorMessages, code) ?? apiErrorMessages.internal;
}

/** Field messages of the sign-up, password-reset and profile forms. */
export const signUpMessages = freezeTexts({
  invalidName: 'Adınızı ve soyadınızı girin.',
  invalidEmail: INVALID_EMAIL,
  weakPassword: WEAK_PASSWORD,
  passwordMismatch: 'Şifreler eşleşmiyor.',
  invalidPhone: 'Geçerli bir telefon numarası girin (ör. 0532 111 22 33).',
  codeInvalid: CODE_INVALID,
  confirmationRequired: CONFIRMATION_PENDING,
} as const);
