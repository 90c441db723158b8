/**
 * Reading the e-Devlet IMEI register's answer: its status sentence becomes a
 * result class, its brand and model text a short display text.
 */
import type { EdevletResult } from '../../domain';

// The phrases as they stand after `plainStatus`: no marks, upper case, single blanks.
const STATUS_PHRASES: ReadonlyArray<readonly [EdevletResult, readonly string[]]> = [
  [
    'registered',
    [
      'IMEI NUMARASI KAYITLI',
      'ITHALAT YOLUYLA KAYDEDILEN IMEI',
      'IMALAT YOLUYLA KAYDEDILEN IMEI',
      'YOLCU BERABERINDE KAYDEDILEN CIHAZ',
    ],
  ],
  ['unregistered', ['KAYITDISI OLDUGU TESPIT EDILEN IMEI', 'KAYIT BULUNAMADI', 'IMEI NUMARASI KAYITLI DEGIL']],
  ['stolen', ['CALINTI IMEI', 'KAYIP IMEI', 'CALINTI OLARAK IHBAR EDILEN IMEI', 'KAYIP OLARAK IHBAR EDILEN IMEI']],
];

/**
 * The sentence stripped of Turkish marks ("İ", "Ş", "Ğ", "Ç", "Ö", "Ü" lose
 * them, "ı" becomes "i"), upper-cased without a locale, trimmed and with its
 * runs of white space collapsed.
 */
function plainStatus(text: string): string {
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
  const plain = plainStatus(text);
  for (const [result, phrases] of STATUS_PHRASES) {
    if (phrases.includes(plain)) return result;
  }
  return null;
}

const BLANK_OR_DASHES = /^[\s\-–—]*$/;
// A comma that starts the next "Label:" (letters, Turkish ones included, and blanks).
const NEXT_FIELD = /,[A-Za-zÇĞİÖŞÜçğıöşü ]+:/;

/** The value of the field whose label matches `label` (a regular-expression source), or null. */
function fieldValue(text: string, label: string): string | null {
  const start = new RegExp(`${label}:\\s*`).exec(text);
  if (!start) return null;
  const rest = text.slice(start.index + start[0].length);
  const end = NEXT_FIELD.exec(rest);
  const value = (end ? rest.slice(0, end.index) : rest).trim();
  return BLANK_OR_DASHES.test(value) ? null : value;
}

/** Lower case by Turkish rules, keeping only a-z, digits and the Turkish letters. */
function comparable(text: string): string {
  return text.toLocaleLowerCase('tr-TR').replace(/[^a-z0-9ğüşöçı]/g, '');
}

/**
 * A short brand and model for display from the register's text, such as
 * "Marka: Apple, Pazar Adı: iPhone 13, Model Bilgileri: A2633": the market
 * name (with the brand before it unless it already names it), else brand and
 * model; a text of other fields gives null, a plain text is shown as it is.
 */
export function edevletModelText(text: string): string | null {
  const trimmed = text.trim();
  if (BLANK_OR_DASHES.test(trimmed)) return null;
  const brand = fieldValue(trimmed, 'Marka');
  const market = fieldValue(trimmed, 'Pazar Ad[ıi]');
  if (market !== null) {
    if (brand === null || comparable(market).includes(comparable(brand))) return market;
    return `${brand} · ${market}`;
  }
  const model = fieldValue(trimmed, 'Model Bilgileri');
  if (model !== null) return brand !== null ? `${brand} · ${model}` : model;
  return trimmed.includes(':') ? null : trimmed;
}
