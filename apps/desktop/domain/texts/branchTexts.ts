import { freezeTexts, type TextTable } from './types';

/** The branches section of the settings and the branch choice of new records. */
export const branchTexts = freezeTexts({
  title: 'Şubeler',
  all: 'Tüm şubeler',
  which: 'Hangi şube için?',
  whichHint: 'Tüm şubeler görünümündesiniz; kaydın ekleneceği şubeyi seçin.',
  menuHint: 'Şube ekleyin, bilgilerini düzenleyin veya kapatın',
  close: 'Kapat',
  reopen: 'Yeniden aç',
  closed: 'Kapalı',
  closedDone: 'Şube kapatıldı',
  reopened: 'Şube yeniden açıldı',
  newName: 'Yeni şube adı',
  add: 'Şube ekle',
  rename: 'Düzenle',
  phone: 'Telefon',
  address: 'Adres',
  name: 'Şube adı',
  save: 'Kaydet',
  cancel: 'Vazgeç',
  added: 'Şube eklendi',
  saved: 'Kaydedildi',
  staffHint: 'Çalışan ve yöneticileri yeni şubeye davet ederken şubeyi seçin.',
} as const satisfies TextTable);
