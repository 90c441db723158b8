/**
 * Reading the e-Devlet IMEI register's answer: its status sentence becomes a
 * result class, its brand and model text a short display text.
 */
// The status sentence's class is the API's reading too, so it lives in the domain.
export { classifyEdevletStatus } from '../../domain';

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
