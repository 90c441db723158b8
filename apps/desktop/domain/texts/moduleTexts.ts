import { moduleDescriptions, moduleLabels } from '../enums';
import { type TextTable } from './types';

/**
 * The shop's modules, as the onboarding form and the shop settings offer
 * them. The labels and descriptions are the enumeration's own tables.
 */
export const moduleTexts = Object.freeze({
  question: 'Hangi işleri yapıyorsunuz?',
  hint: "Yalnızca seçtikleriniz görünür. Sonra Ayarlar'dan değiştirebilirsiniz.",
  settingsTitle: 'Kullandığınız bölümler',
  settingsHint: 'Kapattığınız bölüm uygulamadan gizlenir; kayıtları silinmez, açınca geri gelir.',
  atLeastOne: 'En az bir bölüm seçin.',
  saved: 'Bölümler güncellendi.',
  labels: moduleLabels,
  subs: moduleDescriptions,
} as const satisfies TextTable);
