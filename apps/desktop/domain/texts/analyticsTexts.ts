import { freezeTexts, type TextTable } from './types';

const dayCount = new Intl.NumberFormat('tr-TR');

const twoDigits = (hour: number) => String(hour).padStart(2, '0');

/**
 * The analytics report: ranges, profit and its sources, repairs, trade,
 * receivables, the activity heat map, branches and stock age. The home
 * summary reads its trend from here too.
 */
export const analyticsTexts = freezeTexts({
  title: 'Analiz',
  open: 'Analizi aç',
  thisMonth: 'Bu ay',
  running: (label: string) => `${label} · devam ediyor`,
  profit: 'Net kâr',
  sources: 'Kârın kaynağı',
  device: 'Cihaz',
  product: 'Aksesuar',
  repair: 'Servis',
  otherIncome: 'Diğer gelir',
  expense: 'Gider',
  today: 'Bugün',
  touchHint: 'Ayrıntısını görmek için bir çubuğun üzerine gelin.',
  // change: a percentage such as "%12" or an amount already formatted;
  // against: the comparison of the chosen range (group `previous`).
  trend: (up: boolean, change: string, against: string = 'önceki 30 güne göre') =>
    `${up ? '↑' : '↓'} ${change} · ${against}`,
  repairs: 'Servis',
  received: 'Gelen',
  delivered: 'Teslim edilen',
  avgDays: 'Ortalama süre',
  // Averages may carry a fraction ("2,5 gün"); thousands are grouped the tr-TR way.
  days: (n: number) => `${dayCount.format(n)} gün`,
  onTime: 'Sözünde teslim',
  onTimeSub: (kept: number, promised: number) => `${promised} sözden ${kept}`,
  faults: 'Arızalar',
  noRepairs: 'Bu dönemde servis kaydı yok.',
  trade: 'Alım-satım',
  sold: 'Satılan',
  bought: 'Alınan',
  units: (n: number) => `${n} adet`,
  daysToSell: 'Satış süresi',
  daysToSellSub: 'Stoğa girişten satışa ortalama',
  topModels: 'En çok satılan cihazlar',
  modelCaption: (n: number, profit: string) => `${n} adet · ${profit} kâr`,
  noSales: 'Bu dönemde satış yok.',
  receivables: 'Alacaklar',
  receivablesSub: 'Müşterilerin size borcu, ne zamandır beklediğine göre',
  topDebtors: 'En çok borcu olanlar',
  debtorSub: (days: number) => (days < 1 ? 'Bugünkü borç' : `${days} gündür bekleyen borç var`),
  noReceivables: 'Kimsenin size borcu yok.',
  heatmap: 'Yoğunluk',
  heatmapSub: 'Satış, alış ve servis kayıtları; gün ve saate göre',
  // Monday first, as the heat map's rows.
  weekdays: ['Pzt', 'Sal', 'Çar', 'Per', 'Cum', 'Cmt', 'Paz'],
  weekdaysLong: ['Pazartesi', 'Salı', 'Çarşamba', 'Perşembe', 'Cuma', 'Cumartesi', 'Pazar'],
  cell: (dayName: string, hour: number, n: number) => `${dayName} ${twoDigits(hour)}:00 · ${n} işlem`,
  busiest: (dayName: string, hour: number) => `En yoğun: ${dayName} ${twoDigits(hour)}:00`,
  noActivity: 'Bu dönemde işlem yok.',
  branches: 'Şubeler',
  branchesSub: 'Net kâr, şubeye göre',
  stockAge: 'Stok yaşı',
  stockAgeSub: 'Rafta bekleyen cihazlar, stoğa girdiği günden beri',
  ageCaption: (n: number, worth: string) => `${n} cihaz · ${worth}`,
  stuck: (n: number, money: string) => `${n} cihaz 90 günden uzun süredir satılmadı; ${money} bağlı.`,
  // One member per report range.
  ranges: {
    '7d': '7 gün',
    '30d': '30 gün',
    '12w': '3 ay',
    '12m': '1 yıl',
  },
  rangeSub: {
    '7d': 'Son 7 gün, günlük',
    '30d': 'Son 30 gün, günlük',
    '12w': 'Son 3 ay, günlük',
    '12m': 'Son 1 yıl, aylık',
  },
  sourcesSub: {
    '7d': 'Son 7 gün, günlük',
    '30d': 'Son 30 gün, günlük',
    '12w': 'Son 3 ay, haftalık',
    '12m': 'Son 1 yıl, aylık',
  },
  previous: {
    '7d': 'önceki 7 güne göre',
    '30d': 'önceki 30 güne göre',
    '12w': 'önceki 3 aya göre',
    '12m': 'önceki yıla göre',
  },
  // One member per receivables and stock age bucket.
  ageLabel: {
    '0-30': '0–30 gün',
    '30-60': '30–60 gün',
    '60-90': '60–90 gün',
    '90+': '90 günden fazla',
  },
} as const satisfies TextTable);
