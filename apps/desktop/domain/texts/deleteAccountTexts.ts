import { freezeTexts, type TextTable } from './types';

/** The account deletion dialog of the profile section. */
export const deleteAccountTexts = freezeTexts({
  title: 'Hesabımı sil',
  body: 'Hesabınız hemen kapanır ve oturumunuz sonlanır. İşletmenin tek sahibiyseniz işletme de kullanıma kapanır. Kişisel bilgileriniz 30 gün içinde silinir.',
  confirmLabel: 'Onaylamak için SİL yazın',
  // The word the user types to confirm, compared after Turkish upper-casing,
  // so "sil" qualifies and a dotless capital I does not.
  confirmWord: 'SİL',
  action: 'Hesabımı kalıcı olarak sil',
  exportFirst: 'Önce verilerimi Excel olarak indir',
} as const satisfies TextTable);
