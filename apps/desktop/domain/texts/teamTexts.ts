import { freezeTexts, type TextTable } from './types';

/** The team section: members, their roles and branch access. */
export const teamTexts = freezeTexts({
  title: 'Ekip',
  gone: 'Bu kişi artık ekipte değil.',
  menuHint: 'Çalışanlar ve davetler',
  invite: 'Ekibe davet et',
  allBranches: 'Tüm şubeler',
  everyBranch: 'Tüm şubelerde',
  // n: the member's branches that the viewer's shop answer does not list.
  otherBranches: (n: number) => `+${n} diğer şube`,
  you: 'Siz',
  empty: 'Bu şubede henüz kimse yok.',
  role: 'Rol',
  branches: 'Erişebildiği şubeler',
  branchesHint: 'Kayıtlarını görebileceği ve kayıt açabileceği şubeler.',
  save: 'Kaydet',
  saved: 'Kaydedildi',
  remove: 'İşletmeden çıkar',
  removeConfirm: (name: string) => `${name} işletmeden çıkarılsın mı? Geçmiş kayıtlarda adı kalır.`,
  cancel: 'Vazgeç',
  ownerNote: 'İşletme sahibinin rolü ve şubeleri değiştirilemez.',
  selfNote: 'Kendi rolünüzü ve şubelerinizi değiştiremezsiniz.',
  managerNote: 'Müdürler yalnızca kendi şubelerindeki çalışanları düzenleyebilir.',
  joined: (day: string) => `Katılım: ${day}`,
} as const satisfies TextTable);
