import { freezeTexts, type TextTable } from '../domain';

/** The settings screen: its sections and the texts its sections share. */
export const settingsTexts = freezeTexts({
  sections: {
    shop: 'Dükkân',
    branches: 'Şubeler',
    team: 'Ekip',
    profile: 'Profilim',
    computer: 'Bu bilgisayar',
  },
  saved: 'Kaydedildi',
  printerHint:
    'Etiket yazıcısı, rulo boyu, test etiketi ve kalibrasyon. Bu ayarlar yalnızca bu bilgisayar için geçerlidir.',
  version: (version: string) => `Ulmora ${version}`,
  save: 'Kaydet',
  dataTitle: 'Verileriniz',
  dataHint: 'Tüm kayıtlarınızı tek bir Excel dosyası olarak indirin.',
  notifications: 'Bildirimler',
  notificationsHint: 'Anlık bildirimler telefondaki Ulmora uygulamasından açılır ve ayarlanır.',
  members: 'Ekiptekiler',
  pickMember: 'Düzenlemek için soldan bir kişi seçin.',
  notEditable: 'Bu kişiyi düzenleyemezsiniz.',
  copy: 'Kopyala',
  copied: 'Kopyalandı',
  passwordSection: 'Şifre',
  dangerZone: 'Hesap',
  fullName: 'Ad soyad',
  phoneOptional: 'Telefon',
  passwordChanged: 'Şifreniz değişti.',
  deleteOpen: 'Hesabımı sil…',
} as const satisfies TextTable);

/**
 * The few short texts of the settings and the back-office that no shared
 * table holds: field placeholders, button faces and accessible names.
 */
export const settingsFormTexts = freezeTexts({
  phonePlaceholder: '0532 111 22 33',
  branchPhonePlaceholder: '0232 111 22 33',
  exportAction: "Excel'e aktar",
} as const satisfies TextTable);
