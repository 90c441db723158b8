import { freezeTexts, type TextTable } from './types';

/** The default repair warranty and the pickup period of the shop settings. */
export const serviceSettingsTexts = freezeTexts({
  title: 'Servis ayarları',
  warranty: 'Varsayılan tamir garantisi',
  warrantyHint: 'Teslimde öneri olarak gelir; her teslimde değiştirilebilir.',
  days: (n: number) => `${n} gün`,
  custom: 'Gün',
  // Called with the limits of the field: 0 and 730 for the warranty, 1 and
  // 365 for the pickup period.
  range: (min: number, max: number) => `${min} ile ${max} gün arasında bir sayı girin.`,
  saved: 'Kaydedildi',
  pickup: 'Teslim alma süresi',
  pickupHint: 'Hazır cihazın kaç gün saklanacağı. "Hazır" mesajında ve servis fişinde yazar.',
} as const satisfies TextTable);
