import { freezeTexts, type TextTable } from './types';

/** The home summary. */
export const summaryTexts = freezeTexts({
  title: 'Özet',
  netProfit30: 'Son 30 gün net kâr',
  salesProfit: 'Satış kârı',
  deviceProfit: 'Cihaz kârı',
  productProfit: 'Ürün kârı',
  repairProfit: 'Tamir kârı',
  otherIncome: 'Diğer gelirler',
  expenses: 'Giderler',
  stock: 'Stok',
  devices: 'Cihaz',
  products: 'Ürün',
  units: (n: number) => `${n} adet`,
  cost: 'Maliyet',
  worth: 'Etiket değeri',
  totalCost: 'Toplam maliyet',
  totalWorth: 'Toplam etiket değeri',
  openRepairs: 'Açık tamir',
  overdue: 'Gecikenler',
  dueToday: 'Bugün teslim',
  nothingOverdue: 'Geciken tamir yok.',
  nothingDue: 'Bugün teslim edilecek tamir yok.',
  seeAll: (n: number) => `Tümünü gör (${n})`,
} as const satisfies TextTable);
