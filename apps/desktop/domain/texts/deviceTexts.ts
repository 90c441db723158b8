import { conditionLabels, type DeviceCondition } from '../enums';
import { freezeTexts, type TextTable } from './types';

// "+" right after the day count says that the first use of some IMEI is
// unknown, so the real number of days left may be larger.
function simDays(daysLeft: number, noFirstUseDay: boolean): string {
  return `~${daysLeft}${noFirstUseDay ? '+' : ''}`;
}

/**
 * Device stock, the device purchase and sale, condition and origin,
 * Turkish-SIM use and IMEI registration, the e-Devlet check, warranty,
 * prices, voids and the device timeline.
 */
export const deviceTexts = freezeTexts({
  stockTitle: 'Cihaz stoğu',
  noMatches: 'Bu filtrelere uyan cihaz bulunamadı.',
  search: 'Model, IMEI veya not ara',
  empty: 'Stokta cihaz yok. “Cihaz al” ile ekleyin.',
  simLeft: (daysLeft: number, noFirstUseDay: boolean) => {
    if (daysLeft > 0) return `Kalan: ${simDays(daysLeft, noFirstUseDay)} gün`;
    return noFirstUseDay ? 'SIM süresi bilinmiyor' : 'Kapanmış olabilir';
  },
  // One IMEI's Turkish-SIM state: days left (null when unknown) and the day
  // of its first use with a Turkish SIM (null when never used).
  imeiSim: (daysLeft: number | null, simSince: string | null) => {
    if (daysLeft === null) return 'Bilinmiyor';
    if (simSince === null) return `Kullanılmadı · ~${daysLeft} gün`;
    return daysLeft > 0 ? `~${daysLeft} gün kaldı` : 'Dolmuş olabilir';
  },
  // index counts from 0; the IMEIs are numbered only when there are several.
  imeiLabel: (index: number, count: number) => (count > 1 ? `IMEI ${index + 1}` : 'IMEI'),
  step: (n: number, total: number) => `Adım ${n}/${total}`,
  buyTitle: 'Cihaz al',
  sellTitle: 'Satış',
  sellerTitle: 'Satıcı',
  deviceTitle: 'Cihaz',
  detailsTitle: 'Durum ve ayrıntılar',
  priceTitle: 'Fiyat ve ödeme',
  pickTitle: 'Cihaz seçin',
  reviewTitle: 'Özet',
  condition: 'Durum',
  pickCondition: 'Durumu seçin',
  origin: 'Menşei',
  originTr: 'Türkiye',
  originAbroad: 'Yurt dışı',
  simSince: 'Türk SIM ile ilk kullanım',
  simReviewTitle: 'Türk SIM kullanımı',
  simFirstUsed: (day: string) => `İlk kullanım: ${day}`,
  simReviewUnknown: 'İlk kullanım bilinmiyor',
  simReviewUnused: 'Türk SIM ile kullanılmadı',
  simUnused: 'Kullanılmadı',
  simUnknown: 'Bilinmiyor',
  simDate: 'Tarih',
  registeredByEdevlet: 'e-Devlet: kayıtlı (IMEI kaydı yapılmış)',
  registeredAt: 'Kayıt tarihi',
  // anyLine: the three years of the registration lock are over.
  registeredText: (lockedUntil: string | null, anyLine: boolean) => {
    if (anyLine) return 'Kayıtlı · her hat çalışır';
    if (lockedUntil !== null) return `Kayıtlı · ${lockedUntil}'e kadar sadece kayıt sahibinin hattı`;
    return 'Kayıtlı · tarih bilinmiyor, kayıt sahibine bağlı sayılır';
  },
  lockNotice: (until: string | null) =>
    until !== null
      ? `IMEI kaydı ${until} tarihine kadar sadece kayıt sahibinin hattıyla çalışır. Müşteriye söyleyin.`
      : 'IMEI kayıtlı, kayıt tarihi bilinmiyor: 3 yıl dolmadıysa sadece kayıt sahibinin hattıyla çalışır. Müşteriye söyleyin.',
  simPick: 'Tarih seç',
  battery: 'Pil sağlığı (%)',
  invalidBattery: '0–100 arası bir sayı girin',
  invalidAmount: 'Geçerli bir tutar girin.',
  warrantyEnd: 'Resmi garanti bitişi',
  noWarranty: 'Resmi garantisi yok',
  warrantyNone: 'Yok',
  warrantyNoneSub: 'Resmi garantisi bitmiş ya da hiç olmamış',
  warrantyActive: 'Devam ediyor',
  warrantyEnded: 'Bitti',
  warrantyDate: 'Bitiş tarihi',
  // end and today are calendar days (YYYY-MM-DD), so they compare as texts.
  warrantyEndLabel: (end: string, today: string, formatDay: (day: string) => string) =>
    end < today ? `Bitti · ${formatDay(end)}` : formatDay(end),
  box: 'Kutu içeriği',
  boxPlaceholder: 'Yanında verilenler',
  note: 'Not',
  buyPrice: 'Alış fiyatı',
  listPrice: 'Satış (etiket) fiyatı',
  nationalId: 'TC kimlik no',
  invalidNationalId: 'TC kimlik no geçersiz',
  edevletTitle: 'e-Devlet sorgusu',
  edevletNotFound: 'Kayıt bulunamadı',
  edevletNeedsReview: 'Kontrol gerekli',
  edevletDetails: 'Sorgu ayrıntıları',
  edevletHideDetails: 'Ayrıntıları gizle',
  edevletRecheck: 'Yeniden sorgula',
  edevletChecking: 'e-Devlet sorgulanıyor…',
  edevletShort: 'e-Devlet',
  edevletQueryFailedShort: 'Sorgulanamadı',
  edevletQueryFailedSub: 'e-Devlet cevap vermedi. Tekrar deneyin ya da e-Devlet’te kendiniz bakın.',
  edevletCheckingSub: 'Sorgu birkaç saniye sürebilir.',
  edevletWaiting: 'Sorgu bekleniyor',
  edevletModelLine: (model: string) => `e-Devlet: ${model}`,
  edevletStatusText: 'Sorgu sonucu',
  edevletModel: 'Marka / model',
  edevletCheckedAt: 'Sorgu zamanı',
  edevletManual: 'e-Devlet’i aç',
  edevletManualHint: 'IMEI kopyalandı. e-Devlet’te yapıştırıp sorgulayın, gördüğünüz sonucu burada işaretleyin.',
  edevletCopyFailed: 'IMEI kopyalanamadı. e-Devlet’te IMEI’yi kendiniz yazın.',
  edevletFailed:
    'e-Devlet açılamadı. IMEI kopyalandı: tarayıcıda www.turkiye.gov.tr/imei-sorgulama adresini açıp sorgulayın.',
  edevletNoImei: 'Sorgu için cihaza IMEI girin.',
  edevletMissing: 'e-Devlet sonucu işaretlenmedi',
  stolenBlock: 'Çalıntı/kayıp bildirimi olan cihaz alınamaz.',
  toPay: 'Ödenecek',
  paidOut: 'Ödenen',
  paymentHeading: 'Ödeme',
  owedToSeller: 'Cariye',
  overpaid: (amount: string) => `Girilen ödeme toplamdan ${amount} fazla. Tutarı düzeltin.`,
  salePrice: 'Satış fiyatı',
  warranty: 'Garanti',
  warrantyChip: (days: number) => {
    if (days <= 0) return 'Yok';
    if (days >= 365) return '1 yıl';
    // Months rounded half up; a short but real warranty never reads "0 ay".
    return `${Math.max(1, Math.floor(days / 30 + 0.5))} ay`;
  },
  buyer: 'Alıcı',
  pickBuyer: 'Alıcı seç',
  noBuyer: 'Alıcısız',
  simNotice: (daysLeft: number, noFirstUseDay: boolean) => {
    let state: string;
    if (daysLeft > 0) state = `${simDays(daysLeft, noFirstUseDay)} gün kaldı (her IMEI'nin ayrı süresi var)`;
    else if (noFirstUseDay) state = 'ne kadar kaldığı bilinmiyor';
    else state = 'süresi dolmuş olabilir';
    return `Yurt dışı cihaz: Türk SIM ile ${state}. Alıcıya söyleyin.`;
  },
  save: 'Kaydet',
  bought: 'Cihaz stoğa alındı',
  sold: 'Satıldı',
  sell: 'Sat',
  edit: 'Düzenle',
  expectedProfit: 'Tahmini kâr',
  profit: 'Kâr',
  cost: 'Alış',
  timeline: 'Geçmiş',
  repairs: 'Servis kayıtları',
  purchaseRow: (name: string) => `Alış · ${name}`,
  saleRow: (name: string | null) => `Satış · ${name ?? 'Kapıdan müşteri'}`,
  warrantyDays: (days: number) => `${days} gün garanti`,
  showNationalId: 'TC’yi göster',
  voidPurchase: 'Alışı iptal et',
  voidSale: 'Satışı iptal et',
  voidReason: 'İptal sebebi',
  voided: 'İptal edildi',
  purchases: 'Alımlar',
  sales: 'Satışlar',
  buyFrom: 'Kimden alındı',
  todayBought: 'Bugün alış',
  todaySold: 'Bugün satış',
  todayProfit: 'Bugün kâr',
  noSellerContinue: 'Satıcısız devam et',
  noSeller: 'Satıcı belirtilmedi',
  scanTitle: 'IMEI okut',
  scanHint: 'Barkod okuyucuyla IMEI okutunca cihaz açılır.',
  noSellerTitle: 'Satıcı seçilmedi',
  noSellerBody:
    'Bu alımda satıcının adı ve telefonu kayıtlı olmayacak. Cihaz sonradan çalıntı çıkarsa kimden alındığını gösteremezsiniz.',
  noSellerBack: 'Satıcı seç',
  noSellerGo: 'Yine de devam et',
  kindNew: 'Sıfır',
  kindUsed: 'İkinci el',
  kindRefurbished: 'Yenilenmiş',
  pickKind: 'Cihazın durumunu seçin.',
  grade: 'Aşınma derecesi',
  minPrice: 'Minimum satış fiyatı',
  conditionText: (condition: DeviceCondition, refurbished: boolean) =>
    refurbished ? `Yenilenmiş · ${conditionLabels[condition]}` : conditionLabels[condition],
  // Where a unit stands: in stock, sold, or a customer's device seen in repairs.
  ownership: {
    stock: 'Stokta',
    sold: 'Satıldı',
    customer: 'Stokta değil',
  },
  filters: {
    stock: 'Stokta',
    faulty: 'Arızalı',
    sim: 'IMEI süresi yaklaşan',
    sold: 'Satılanlar',
    all: 'Tümü (satılanlar dahil)',
  },
  conditionHints: {
    new: 'Hiç kullanılmamış',
    flawless: 'İz veya çizik yok',
    light_scratches: 'Yakından bakınca görülen izler',
    visible_wear: 'Göze batan çizik, ezik, boya kaybı',
    faulty: 'Tamir gerekiyor',
  },
} as const satisfies TextTable);
