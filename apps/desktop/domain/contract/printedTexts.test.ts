import { describe, expect, it } from 'vitest';
import type { z } from 'zod';
import { branchSchema, createShopSchema, profileSchema } from './account';
import { contactSchema, makeMoneyEntrySchema, paymentVoidSchema, voidReasonSchema } from './contacts';
import { lineText, multilineText } from './fields';
import { printCounterDeviceSchema } from './printing';
import { repairCreateSchema, repairPartSchema, statusChangeSchema } from './repairs';
import { clean, ID_A, ID_B, issuesOf } from './testing';
import { deviceDetailsSchema, productSchema } from './trade';

/**
 * Texts of a record reach labels, printed pages and the workbook export. A
 * one-line text (a name) holds nothing a printer, an XML file or a reader's
 * eye cannot carry; a multi-line text (a note) keeps its line breaks and tabs
 * and holds no other control character.
 */

const ZERO_WIDTH_ONLY = '\u200b\u200c\u200d\u2060\ufeff';

describe('the one-line rule', () => {
  it.each([
    ['U+FFFE', 'Tekno\ufffeServis', 'noncharacter'],
    ['U+FFFF', 'Tekno Servis\uffff', 'noncharacter'],
    ['a right-to-left override', 'Servis\u202egpj.exe', 'direction control'],
    ['a left-to-right embedding', '\u202aServis', 'direction control'],
    ['a first-strong isolate', 'Servis\u2068x\u2069', 'direction control'],
    ['zero-width characters alone', ZERO_WIDTH_ONLY, 'invisible only'],
    ['a soft hyphen and a zero-width space alone', '\u00ad\u200b', 'invisible only'],
    ['ESC', 'Kılıf\u001b[2J', 'control character'],
    ['a tab', 'Kılıf\tSiyah', 'control character'],
    ['a line break', 'Kılıf\nSiyah', 'control character'],
  ])('refuses %s', (_, value, issue) => {
    expect(issuesOf(lineText(1, 80), value)).toEqual([`: ${issue}`]);
  });

  it.each([
    ['Turkish letters', 'Çağlar Şık Öğüt', 'Çağlar Şık Öğüt'],
    ['a joiner inside an emoji', ' 👩\u200d🔧 Servis ', '👩\u200d🔧 Servis'],
    ['Arabic script, which runs right to left by itself', 'متجر', 'متجر'],
    ['a zero-width joiner between visible letters', 'a\u200db', 'a\u200db'],
  ])('keeps %s', (_, value, carried) => {
    expect(clean(lineText(1, 80), value)).toBe(carried);
  });

  it('lets an empty optional text be empty', () => {
    expect(clean(lineText(0, 30), '')).toBe('');
  });
});

describe('the multi-line rule', () => {
  it('keeps line breaks and tabs inside, trims the ends', () => {
    expect(clean(multilineText(0, 500), '  Ekran\tçizik\r\nKasa ezik\n ')).toBe('Ekran\tçizik\r\nKasa ezik');
  });

  it.each([
    ['ESC', 'Not\u001b'],
    ['NUL', 'Not\u0000'],
    ['a form feed', 'Not\fdevam'],
    ['DEL', 'Not\u007f'],
  ])('refuses %s', (_, value) => {
    expect(issuesOf(multilineText(0, 500), value)).toEqual([': control character']);
  });
});

describe('every text that is printed or exported', () => {
  const ticket = { branchId: ID_A, contactId: ID_B, item: { itemId: ID_A }, faults: ['screen_broken'] };
  const money = { branchId: ID_A, kind: 'expense', amount: 100, method: 'cash' };
  const device = { id: ID_A, name: 'Kasa', os: 'windows', printer: null };
  const cases: Array<[string, z.ZodType, Record<string, unknown>, string, string]> = [
    [
      'a shop name with U+FFFE',
      createShopSchema,
      { name: 'Tekno\ufffe', businessType: 'phone' },
      'name',
      'noncharacter',
    ],
    ['a branch name with U+202E', branchSchema, { name: 'Merkez\u202e' }, 'name', 'direction control'],
    [
      'a branch address with ESC',
      branchSchema,
      { name: 'Merkez', address: 'Cad.\u001b No 1' },
      'address',
      'control character',
    ],
    ['a person of zero-width characters', profileSchema, { fullName: ZERO_WIDTH_ONLY }, 'fullName', 'invisible only'],
    ['a contact with U+FFFE', contactSchema, { name: 'Ayşe\ufffe Kaya' }, 'name', 'noncharacter'],
    ['a contact of zero-width characters', contactSchema, { name: ZERO_WIDTH_ONLY }, 'name', 'invisible only'],
    ['a product name with ESC', productSchema, { name: 'Kılıf\u001b', listPrice: 100 }, 'name', 'control character'],
    [
      'a product description with ESC',
      productSchema,
      { name: 'Kılıf', listPrice: 100, description: 'Siyah\u001b' },
      'description',
      'control character',
    ],
    [
      'a fault note with ESC',
      repairCreateSchema,
      { ...ticket, faultNote: 'Ekran\u001b' },
      'faultNote',
      'control character',
    ],
    [
      'an accessory with BEL',
      repairCreateSchema,
      { ...ticket, customAccessories: ['Kılıf\u0007'] },
      'customAccessories.0',
      'control character',
    ],
    [
      'damage with VT',
      repairCreateSchema,
      { ...ticket, preexistingDamage: 'Çizik\u000bvar' },
      'preexistingDamage',
      'control character',
    ],
    ['a status note with NUL', statusChangeSchema, { to: 'ready', note: 'Hazır\u0000' }, 'note', 'control character'],
    ['a part name with ESC', repairPartSchema, { name: 'Ekran\u001b' }, 'name', 'control character'],
    ['a void reason with ESC', voidReasonSchema, { reason: 'Yanlış\u001b' }, 'reason', 'control character'],
    ['a payment void reason with U+202E', paymentVoidSchema, { reason: 'İade\u202e' }, 'reason', 'direction control'],
    [
      'a money category with ESC',
      makeMoneyEntrySchema(),
      { ...money, category: 'custom', customCategory: 'Kargo\u001b' },
      'customCategory',
      'control character',
    ],
    [
      'a money entry note with ESC',
      makeMoneyEntrySchema(),
      { ...money, category: 'rent', note: 'Ocak\u001b' },
      'note',
      'control character',
    ],
    [
      'a box content with ESC',
      deviceDetailsSchema,
      { condition: 'new', boxContents: ['Kutu\u001b'] },
      'boxContents.0',
      'control character',
    ],
    [
      'a print-counter computer name with ESC',
      printCounterDeviceSchema,
      { ...device, name: 'Kasa\u001b' },
      'name',
      'control character',
    ],
    [
      'a print-counter printer name with U+FFFF',
      printCounterDeviceSchema,
      { ...device, printer: 'Zebra\uffff' },
      'printer',
      'noncharacter',
    ],
  ];
  it.each(cases)('refuses %s', (_, schema, input, path, issue) => {
    expect(issuesOf(schema, input)).toEqual([`${path}: ${issue}`]);
  });

  const multiline: Array<[string, z.ZodType, Record<string, unknown>, string]> = [
    ['a fault note', repairCreateSchema, { ...ticket, faultNote: 'Ekran kırık\n\tArka cam da' }, 'faultNote'],
    ['damage', repairCreateSchema, { ...ticket, preexistingDamage: 'Çizik\nEzik' }, 'preexistingDamage'],
    [
      'a product description',
      productSchema,
      { name: 'Kılıf', listPrice: 100, description: 'Siyah\nSilikon' },
      'description',
    ],
  ];
  it.each(multiline)('keeps the line breaks and tabs of %s', (_, schema, input, field) => {
    expect((clean(schema, input) as Record<string, unknown>)[field]).toBe(input[field]);
  });
});
