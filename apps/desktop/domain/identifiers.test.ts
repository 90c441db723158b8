import { describe, expect, it } from 'vitest';
import {
  digitsOnly,
  extractImeis,
  formatPhone,
  isValidImei,
  isValidNationalId,
  normalizePhone,
  normalizeSerial,
} from './identifiers';

const IMEI_1 = '490154203237518';
const IMEI_2 = '356938035643809';

describe('normalizePhone', () => {
  it.each([
    ['0532 111 22 33', '+905321112233'],
    ['5321112233', '+905321112233'],
    ['905321112233', '+905321112233'],
    ['+90 532 111 22 33', '+905321112233'],
    ['+90-532-111-22-33', '+905321112233'],
    ['(0532) 111-22-33', '+905321112233'],
    ['  0212 555 00 11 ', '+902125550011'],
    ['0312 555 00 11', '+903125550011'],
    ['0462 555 00 11', '+904625550011'],
    ['+44 20 7946 0958', '+442079460958'],
    ['+1 212 555 0100', '+12125550100'],
    ['+49 30 12345678', '+493012345678'],
    ['+12345678', '+12345678'],
    ['+123456789012345', '+123456789012345'],
  ])('%j → %j', (typed, stored) => {
    expect(normalizePhone(typed)).toBe(stored);
  });

  it.each([
    ['ten digits beginning with 1', '1321112233'],
    ['ten digits beginning with 6', '06321112233'],
    ['ten digits beginning with 7', '7321112233'],
    ['ten digits beginning with 8', '8321112233'],
    ['ten digits beginning with 9', '9321112233'],
    ['ten digits beginning with 0', '+90 032 111 22 33'],
    ['nine digits', '532 111 22 3'],
    ['eleven digits without a leading 0', '53211122334'],
    ['"00" and the country code', '0090 532 111 22 33'],
    ['a foreign number of 7 digits', '+1234567'],
    ['a foreign number of 16 digits', '+1234567890123456'],
    ['blanks only', '    '],
    ['letters only', 'telefon yok'],
    ['an empty text', ''],
  ])('%s gives null', (_, typed) => {
    expect(normalizePhone(typed)).toBeNull();
  });
});

describe('formatPhone', () => {
  it.each([
    ['+905321112233', '0532 111 22 33'],
    ['+902125550011', '0212 555 00 11'],
    ['+442079460958', '+442079460958'],
    ['+90532111223', '+90532111223'],
    ['05321112233', '05321112233'],
    ['', ''],
  ])('%j → %j', (stored, shown) => {
    expect(formatPhone(stored)).toBe(shown);
  });
});

describe('IMEIs and serials', () => {
  it.each([
    [IMEI_1, true],
    [IMEI_2, true],
    ['000000000000000', true],
    ['490154203237517', false], // check digit changed by one
    ['490154203237519', false],
    ['49015420323751', false], // 14 digits
    ['4901542032375180', false], // 16 digits
    ['4901542 03237518', false],
    [' 490154203237518', false],
    ['49015420323751a', false],
  ])('isValidImei(%j) → %s', (text, valid) => {
    expect(isValidImei(text)).toBe(valid);
  });

  it.each([
    [`${IMEI_1},${IMEI_2},${IMEI_1},${IMEI_2}`, [IMEI_1, IMEI_2]],
    [`IMEI1: ${IMEI_2}\nIMEI2: ${IMEI_1}`, [IMEI_2, IMEI_1]],
    ['490154203237519', []],
    [`1${IMEI_1}`, []], // a longer run is not an IMEI, even with one inside
    [`${IMEI_1}/${IMEI_2}`, [IMEI_1, IMEI_2]],
    ['', []],
  ])('extractImeis(%j) → %j', (text, imeis) => {
    expect(extractImeis(text)).toEqual(imeis);
  });

  it('keeps only digits, and serials without white space in upper case', () => {
    expect(digitsOnly('+90 (532) 111-22-33')).toBe('905321112233');
    expect(normalizeSerial(' c02x\tk1 ab\n')).toBe('C02XK1AB');
  });
});

describe('isValidNationalId', () => {
  it.each([
    ['10000000146', true],
    // 7 × 1 − 18 is negative: only a non-negative remainder (9) accepts it
    ['19090000098', true],
    ['19090000010', false], // the digits an absolute value of the remainder would ask for
    ['01000000146', false],
    ['1000000014', false],
    ['100000001460', false],
    ['10000000156', false], // tenth digit changed
    ['10000000147', false], // eleventh digit changed
    ['1000000014a', false],
    ['', false],
  ])('%j → %s', (text, valid) => {
    expect(isValidNationalId(text)).toBe(valid);
  });
});
