import { freezeTexts, type TextTable } from './types';

/** The spreadsheet export dialog, opened from analytics and the shop settings. */
export const exportTexts = freezeTexts({
  title: 'Verileri dışa aktar',
  menuHint: 'Tüm kayıtlarınızı Excel olarak indirin',
  body: 'Kişiler, cihazlar, alımlar, satışlar, servisler ve ödemeler tek bir Excel dosyasında. Dosyayı kaydedebilir ya da WhatsApp veya e-posta ile gönderebilirsiniz.',
  scopeAll: 'Tüm şubelerin kayıtları',
  scopeBranch: (branch: string) => `${branch} şubesinin kayıtları (kişiler tüm şubeler için)`,
  nationalIds: 'TC kimlik numaralarını ekle',
  nationalIdsHint: 'Alımlardaki satıcı kimlik numaraları. Dosyayı paylaşırken dikkatli olun.',
  passcodes: 'Cihaz şifreleri dosyaya hiçbir zaman eklenmez.',
  action: 'Excel olarak indir',
  failed: 'Dosya hazırlanamadı. İnternet bağlantınızı kontrol edip tekrar deneyin.',
  short: "Excel'e aktar",
  bodyDesktop:
    'Kişiler, cihazlar, alımlar, satışlar, servisler ve ödemeler tek bir Excel dosyasında. Dosya bilgisayarınızın İndirilenler klasörüne kaydedilir.',
  preparing: 'Hazırlanıyor…',
  saved: 'Dosya kaydedildi.',
  show: 'Klasörde göster',
  close: 'Kapat',
} as const satisfies TextTable);
