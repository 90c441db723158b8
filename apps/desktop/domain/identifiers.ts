/**
 * Phone numbers, IMEIs, serial numbers and Turkish national identity numbers:
 * how the shop types or scans them, how they are stored and how they are shown.
 */

/** Keeps the decimal digits of a text and drops everything else. */
export function digitsOnly(text: string): string {
  return text.replace(/[^0-9]/g, '');
}

/**
 * The stored form of a typed phone number: "+90" and ten digits whose first is
 * 2, 3, 4 or 5, or "+" and 8 to 15 digits for a foreign number; null when the
 * text is neither. Only a leading "+" marks a foreign number, so "0090…" (a
 * dialled international prefix) is not guessed at.
 */
export function normalizePhone(text: string): string | null {
  const trimmed = text.trim();
  let digits = digitsOnly(trimmed);
  if (digits.length === 0) return null;
  if (trimmed.startsWith('+') && !digits.startsWith('90')) {
    return digits.length >= 8 && digits.length <= 15 ? `+${digits}` : null;
  }
  if (digits.length === 12 && digits.startsWith('90')) digits = digits.slice(2);
  else if (digits.length === 11 && digits.startsWith('0')) digits = digits.slice(1);
  return /^[2-5][0-9]{9}$/.test(digits) ? `+90${digits}` : null;
}

/** A Turkish number as "0532 111 22 33"; any other value unchanged. */
export function formatPhone(phone: string): string {
  const match = /^\+90([0-9]{3})([0-9]{3})([0-9]{2})([0-9]{2})$/.exec(phone);
  if (!match) return phone;
  return `0${match[1]} ${match[2]} ${match[3]} ${match[4]}`;
}

/** Serial numbers are compared without white space and in upper case. */
export function normalizeSerial(text: string): string {
  return text.replace(/\s+/g, '').toUpperCase();
}

/** 15 decimal digits whose last is the Luhn check digit. */
export function isValidImei(text: string): boolean {
  if (!/^[0-9]{15}$/.test(text)) return false;
  let sum = 0;
  for (let position = 0; position < 15; position++) {
    let digit = text.charCodeAt(14 - position) - 48;
    if (position % 2 === 1) {
      digit *= 2;
      if (digit > 9) digit -= 9;
    }
    sum += digit;
  }
  return sum % 10 === 0;
}

/**
 * The distinct valid IMEIs of a free text (a scan, a search box, a pasted list)
 * in order of first appearance. Digits are taken only as whole runs: a longer
 * number that happens to contain a valid IMEI is not one.
 */
export function extractImeis(text: string): string[] {
  const found: string[] = [];
  for (const run of text.split(/[^0-9]+/)) {
    if (isValidImei(run) && !found.includes(run)) found.push(run);
  }
  return found;
}

/** The published check-digit rule of the Turkish Republic identity number. */
export function isValidNationalId(text: string): boolean {
  if (!/^[1-9][0-9]{10}$/.test(text)) return false;
  const d = Array.from(text, (c) => c.charCodeAt(0) - 48);
  const odd = d[0]! + d[2]! + d[4]! + d[6]! + d[8]!;
  const even = d[1]! + d[3]! + d[5]! + d[7]!;
  // 7 × odd − even is negative for many real numbers; JavaScript's % keeps the
  // sign, so the remainder is brought back into 0..9 before comparing.
  const tenth = (((7 * odd - even) % 10) + 10) % 10;
  if (d[9] !== tenth) return false;
  const firstTen = d.slice(0, 10).reduce((a, b) => a + b, 0);
  return d[10] === firstTen % 10;
}
