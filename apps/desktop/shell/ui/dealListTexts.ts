/** Texts shared by the lists of sales and purchases and of income and expenses. */
export const dealListTexts = Object.freeze({
  pick: 'Soldan bir işlem seçin.',
  sortLabel: 'Sırala',
  dateLabel: 'Tarih',
  branchLabel: 'Şube',
  more: 'Daha fazla göster',
  close: 'Kapat',
  cancel: 'Vazgeç',
  sort: Object.freeze({ newest: 'En yeni', oldest: 'En eski', amountDesc: 'Tutar: yüksekten düşüğe' }),
  sortShort: Object.freeze({ newest: 'En yeni', oldest: 'En eski', amountDesc: 'Tutar ↓' }),
} as const);
