import { freezeTexts, type TextTable } from './types';

/** The kind filter of the income and expense list. */
export type MoneyKindFilter = 'all' | 'income' | 'expense';

const emptyNoun: Readonly<Record<MoneyKindFilter, string>> = {
  all: 'gelir ya da gider',
  income: 'gelir',
  expense: 'gider',
};

/** Income and expense entries. */
export const moneyTexts = freezeTexts({
  quickAdd: 'Hızlı kayıt',
  quickAddSub: 'Kira, maaş, fatura gibi giderleri ve diğer gelirleri kaydedin.',
  newTitle: 'Gelir / Gider',
  add: 'Ekle',
  kind: 'Kayıt türü',
  expense: 'Gider',
  income: 'Gelir',
  amount: 'Tutar',
  category: 'Kategori',
  pickCategory: 'Kategori seçin',
  addCategory: 'Yeni kategori',
  categoryName: 'Kategori adı',
  method: 'Ödeme şekli',
  day: 'Tarih',
  note: 'Not',
  branch: 'Şube',
  save: 'Kaydet',
  saved: (isIncome: boolean) => (isIncome ? 'Gelir kaydedildi' : 'Gider kaydedildi'),
  listTitle: 'Gelir / gider',
  menuHint: 'Kira, maaş, fatura gibi dükkân giderleri ve diğer gelirler',
  // The category filter names the noun first; staff see only what they
  // entered today.
  empty: (filter: MoneyKindFilter, byCategory: boolean, staff: boolean) => {
    const noun = byCategory ? 'bu kategoride kayıt' : emptyNoun[filter];
    return staff ? `Bugün girdiğiniz ${noun} yok.` : `Henüz ${noun} yok.`;
  },
  monthTotals: (income: string, expense: string) => `Gelir ${income} · Gider ${expense}`,
  voidTitle: 'İptal et',
  voidConfirm: 'Kaydı iptal et',
  voidHint: 'Kayıt silinmez; üstü çizili kalır ve kârdan düşülür.',
  voidReason: 'İptal sebebi',
  voided: 'İptal edildi',
  enteredBy: 'Giren',
  enteredAt: 'Girildiği an',
  pick: 'Ayrıntısını görmek için soldan bir kayıt seçin.',
  addExpense: 'Gider ekle',
  addIncome: 'Gelir ekle',
  sortLabel: 'Sıralama',
  categoryLabel: 'Kategori',
  allCategories: 'Tüm kategoriler',
  notLoaded: 'Bu kayıt listede yok. Filtreyi değiştirip tekrar seçin.',
  more: 'Daha fazla',
  voidCancel: 'Vazgeç',
  required: 'Tutar ve kategori gerekli.',
  filters: {
    all: 'Tümü',
    income: 'Gelir',
    expense: 'Gider',
  },
} as const satisfies TextTable);
