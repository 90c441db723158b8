import { freezeTexts, type TextTable } from './types';

/** The shop's own device models. */
export const modelTexts = freezeTexts({
  title: 'Cihaz modelleri',
  menuHint: 'Katalogda olmayan, sizin eklediğiniz modeller',
  hint: 'Katalogda bulamayıp eklediğiniz cihaz modelleri burada görünür.',
  search: 'Marka veya model ara',
  empty: 'Henüz cihaz modeli eklemediniz.',
  noResults: 'Aramanıza uygun model bulunamadı.',
  add: 'Cihaz modeli ekle',
  edit: 'Modeli düzenle',
  save: 'Kaydet',
  cancel: 'Vazgeç',
  remove: 'Modeli sil',
  removeConfirm: (model: string) => `${model} işletmenizin model listesinden silinsin mi?`,
  used: (n: number) => `${n} cihaz kaydında kullanılıyor`,
  unused: 'Henüz kullanılmadı',
  usedHint:
    'Marka veya model adı değişirse bağlı cihaz kayıtlarında da güncellenir. Kullanılan modelin türü değiştirilemez ve model silinemez.',
  more: 'Daha fazla göster',
  retry: 'Tekrar dene',
} as const satisfies TextTable);
