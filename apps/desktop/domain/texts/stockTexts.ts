import { freezeTexts, type TextTable } from './types';

/**
 * The stock screen's titles, sorts, filters and price hints, and the fact
 * chips of a device.
 */
export const stockTexts = freezeTexts({
  title: 'Stok',
  pickDevice: 'Soldan bir cihaz seçin. Barkod okuyucuyla IMEI okutunca cihaz açılır.',
  pickProduct: 'Soldan bir ürün seçin. Barkod okutunca ürün açılır.',
  sortLabel: 'Sırala',
  statusLabel: 'Durum',
  categoryLabel: 'Kategori',
  allCategories: 'Tüm kategoriler',
  more: 'Daha fazla göster',
  clearFilters: 'Filtreleri temizle',
  close: 'Kapat',
  cancel: 'Vazgeç',
  noSeller: 'Satıcı yok',
  invalidAmount: 'Geçerli bir tutar girin.',
  serial: 'Seri no',
  branch: 'Şube',
  repairRow: 'Servis kaydı',
  newSale: 'Yeni satış',
  branchLocked: 'Sepet doluyken şube değişmez; sepetteki ürünler bu şubenin stoğundan.',
  // Device list sorts.
  sort: {
    newest: 'Son eklenen',
    oldest: 'Stokta en uzun bekleyen',
    priceDesc: 'Fiyat: yüksekten düşüğe',
    priceAsc: 'Fiyat: düşükten yükseğe',
  },
  // Product list sorts.
  productSort: {
    nameAsc: 'Ad: A–Z',
    nameDesc: 'Ad: Z–A',
    lowStock: 'Stoğu az olan',
    popular: 'Çok satan',
    priceDesc: 'Fiyat: yüksekten düşüğe',
    priceAsc: 'Fiyat: düşükten yükseğe',
  },
  listPriceHint: 'Kaça satmak istediğiniz. Listelerde bu fiyat görünür.',
  minPriceHint: 'İnebileceğiniz en düşük fiyat. Personel bunun altında satarken uyarı görür, ama satış engellenmez.',
  factCondition: 'Durum',
  factOrigin: 'Menşei',
  factBranch: 'Şube',
  factSim: 'Türk SIM süresi',
} as const satisfies TextTable);
