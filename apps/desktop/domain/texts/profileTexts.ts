import { freezeTexts, type TextTable } from './types';

/** The profile form and the password change. */
export const profileTexts = freezeTexts({
  title: 'Profilim',
  changePassword: 'Şifre değiştir',
  currentPassword: 'Mevcut şifre',
  repeatPassword: 'Yeni şifre (tekrar)',
  wrongCurrent: 'Mevcut şifre hatalı.',
  mismatch: 'Yeni şifreler aynı değil.',
  hint: 'Adınız tamir geçmişinde ve ödemelerde işlemi yapan kişi olarak görünür.',
} as const satisfies TextTable);
