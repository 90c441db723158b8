/**
 * The e-Devlet IMEI register's status sentences and what each one means. The
 * API classifies a stored query with them; the desktop program falls back on
 * them when it cannot reach the API.
 */
import type { EdevletResult } from './enums';

/** The known sentences, as they stand after `plainEdevletStatus`: no marks, upper case, single blanks. */
export const EDEVLET_STATUS_PHRASES: Readonly<Record<EdevletResult, readonly string[]>> = Object.freeze({
  registered: Object.freeze([
    'IMEI NUMARASI KAYITLI',
    'ITHALAT YOLUYLA KAYDEDILEN IMEI',
    'IMALAT YOLUYLA KAYDEDILEN IMEI',
    'YOLCU BERABERINDE KAYDEDILEN CIHAZ',
  ]),
  unregistered: Object.freeze([
    'KAYITDISI OLDUGU TESPIT EDILEN IMEI',
    'KAYIT BULUNAMADI',
    'IMEI NUMARASI KAYITLI DEGIL',
  ]),
  stolen: Object.freeze([
    'CALINTI IMEI',
    'KAYIP IMEI',
    'CALINTI OLARAK IHBAR EDILEN IMEI',
    'KAYIP OLARAK IHBAR EDILEN IMEI',
  ]),
});

/**
 * The sentence stripped of Turkish marks ("İ", "Ş", "Ğ", "Ç", "Ö", "Ü" lose
 * them, "ı" becomes "i"), upper-cased without a locale, trimmed and with its
 * runs of white space collapsed.
 */
export function plainEdevletStatus(text: string): string {
  return text
    .normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/ı/g, 'i')
    .toUpperCase()
    .trim()
    .replace(/\s+/g, ' ');
}

/** The class of a register status sentence; null when it matches no known phrase as a whole. */
export function classifyEdevletStatus(text: string): EdevletResult | null {
  const plain = plainEdevletStatus(text);
  for (const [result, phrases] of Object.entries(EDEVLET_STATUS_PHRASES) as [EdevletResult, readonly string[]][]) {
    if (phrases.includes(plain)) return result;
  }
  return null;
}
