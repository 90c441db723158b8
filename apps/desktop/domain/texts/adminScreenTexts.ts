import { freezeTexts, type TextTable } from './types';

/**
 * The frame of the platform back-office, shared with the sidebar and the
 * view-only banner.
 */
export const adminScreenTexts = freezeTexts({
  nav: 'Platform',
  platformRole: {
    admin: 'Platform yöneticisi',
    sales: 'Satış ekibi',
  },
  shopSort: {
    newest: 'En yeni',
    activity: 'Son işlem',
    nameAsc: 'Ad: A–Z',
  },
  userSort: {
    newest: 'En yeni',
    oldest: 'En eski',
    activity: 'Son işlem',
    nameAsc: 'Ad: A–Z',
  },
  sortLabel: 'Sıralama',
  pickShop: 'Ayrıntısı için soldan bir işletme seçin.',
  pickUser: 'Ayrıntısı için soldan bir kullanıcı seçin.',
  // The pages of the management tab.
  manage: {
    summary: 'Özet',
    finance: 'Finans',
    audit: 'İşlem geçmişi',
  },
  viewing: 'Görüntüleniyor',
  stopViewing: 'Görüntülemeyi bitir',
  whatsapp: 'WhatsApp',
  readOnly: 'Satış ekibi bu sayfayı yalnızca görüntüler.',
  prevMonth: 'Önceki ay',
  nextMonth: 'Sonraki ay',
} as const satisfies TextTable);
