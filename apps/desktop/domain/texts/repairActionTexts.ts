import { freezeTexts, type TextTable } from './types';

/**
 * The repair detail's actions: next-step buttons, approval, status change,
 * customer message, payments and their voiding, parts and delivery. The
 * shared payment dialog and payment picker read it too.
 */
export const repairActionTexts = freezeTexts({
  // The main button of each status that has a next step; `awaiting_approval`
  // has its own pair of buttons and `delivered` has none.
  next: {
    received: 'İncelemeye al',
    diagnosing: 'Onaya gönder',
    awaiting_parts: 'Parça geldi, tamire başla',
    in_repair: 'Tamir bitti, hazır',
    ready: 'Teslim et',
    returned_unrepaired: 'Cihazı iade et',
  },
  approve: 'Onaylandı',
  decline: 'Onaylanmadı',
  declineConfirm: 'Müşteri fiyatı onaylamadı mı? Kayıt "Tamirsiz iade" aşamasına geçer.',
  flowSide: 'Bekleme ve iade',
  moveTo: (statusLabel: string) => `Aşama: ${statusLabel}`,
  moveGo: 'Aşamayı değiştir',
  flowHint: 'Aşamayı değiştirmek için üzerine tıklayın.',
  note: 'Not',
  quote: 'Tamir ücreti (₺)',
  stageChanged: 'Servis aşaması güncellendi',
  undoStage: 'Geri al',
  undoStageHint: 'Yanlışlıkla değiştirdiyseniz önceki aşamaya dönebilirsiniz.',
  notify: 'Müşteriye bildir',
  whatsapp: 'WhatsApp ile gönder',
  copyMessage: 'Mesajı kopyala',
  copied: 'Kopyalandı',
  noPhone: 'Müşterinin telefonu kayıtlı değil.',
  collect: 'Ödeme al',
  branch: 'Hangi şubenin kasası?',
  amount: 'Tutar (₺)',
  method: 'Ödeme şekli',
  invalidAmount: 'Geçerli bir tutar girin.',
  voidPayment: 'Ödemeyi iptal et',
  voidConfirm: (amount: string) =>
    `${amount} tutarındaki ödeme iptal edilsin mi? Kayıt silinmez, üstü çizili kalır; tutar müşterinin hesabına geri eklenir.`,
  voidAccountPayment: (amount: string) =>
    `${amount} tutarındaki hareket iptal edilsin mi? Kayıt silinmez, üstü çizili kalır ve bakiyeden düşülür.`,
  voidReasonOptional: 'İptal sebebi (isteğe bağlı)',
  voidGo: 'İptal et',
  voidBack: 'Vazgeç',
  voidShort: 'İptal et',
  addPart: 'Parça ekle',
  partName: 'Parça adı',
  qty: 'Adet',
  unitCost: 'Birim maliyet (₺)',
  remove: 'Kaldır',
  profit: 'Kâr',
  deliverTitle: 'Teslim et',
  returnTitle: 'Cihazı iade et',
  finalPrice: 'Son fiyat (₺)',
  warrantyDays: 'Garanti (gün)',
  invalidWarranty: 'Garanti 0–730 gün olmalı.',
  paidSoFar: (amount: string) => `Ödenen: ${amount}`,
  overpaid: (amount: string) => `Fazla alınan: ${amount}`,
  refundNow: (amount: string) => `Alınan kapora son fiyattan fazla: ${amount} iade edilecek.`,
  keepCredit: (amount: string) =>
    `${amount} müşterinin hesabında alacak olarak kalır; iade edilebilir ya da sonraki işlerden düşülür.`,
  toCollect: 'Tahsil edilecek',
  received: 'Alınan tutar (₺)',
  onCredit: 'Veresiye',
  splitPayment: 'Birden fazla yöntemle öde',
  singleMethod: 'Tek yöntemle öde',
  toCredit: (amount: string) => `Kalan ${amount} veresiye olarak müşterinin hesabına yazılacak.`,
  takingTooMuch: 'Alınan tutar kalan borçtan fazla olamaz.',
  paidInFull: 'Tamamı ödendi.',
  deliverAction: 'Teslimi tamamla',
  readOnly: 'Bu işletmede şu an yeni işlem yapılamıyor.',
  // The two ways a device leaves the shop on delivery.
  outcome: {
    repaired: 'Tamir edildi',
    unrepaired: 'Tamir edilmedi',
  },
  // What happens to a deposit larger than the final price.
  overpayChoice: {
    refund: 'İade et',
    keep: 'Hesapta alacak bırak',
  },
} as const satisfies TextTable);
