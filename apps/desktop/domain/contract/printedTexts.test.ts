import { describe, expect, it } from 'vitest';
import type { z } from 'zod';
import { branchSchema, createShopSchema, profileSchema, signUpSchema } from './account';
import { contactSchema, makeMoneyEntrySchema, paymentVoidSchema, voidReasonSchema } from './contacts';
import { lineText, multilineText } from './fields';
import { printCounterDeviceSchema } from './printing';
import { deviceModelSchema, newUnitSchema, repairCreateSchema, repairPartSchema, statusChangeSchema } from './repairs';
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
    ['combining marks alone', '\u0301\u0308\u0327', 'invisible only'],
    ['a combining mark on a zero-width space', '\u200b\u0301', 'invisible only'],
    ['combining marks after spaces', '\u0301 \u0308\u3000\u0327', 'invisible only'],
    ['a combining mark on a private-use character', '\ue000\u0301', 'invisible only'],
    ['the blank braille cell', '\u2800\u2800', 'invisible only'],
    ['the interlinear annotation characters', '\ufff9\ufffa\ufffb', 'invisible only'],
    ['the object replacement character', '\ufffc', 'invisible only'],
    ['the null notehead', '\u{1d159}', 'invisible only'],
    ['a Hangul filler, a letter that prints as nothing', '\u3164', 'invisible only'],
    ['private-use characters', '\ue000\u{f0000}', 'invisible only'],
    ['unassigned code points', '\u0378\u{2fffd}', 'invisible only'],
    ['a blank braille cell between no-break and ideographic spaces', '\u00a0\u2800\u3000\u2800', 'invisible only'],
    ['a variation selector on a blank braille cell', '\u2800\ufe0f', 'invisible only'],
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
    ['a letter with a combining mark', 'Ayse\u0308', 'Ayse\u0308'],
    ['a single digit in another script', '٣', '٣'],
    ['a single punctuation mark', '—', '—'],
    ['a single symbol', '₺', '₺'],
    ['an emoji alone', '👍', '👍'],
    ['a private-use character beside letters', 'Ali \ue000', 'Ali \ue000'],
    ['a combining mark on a blank braille cell, which shows the mark', '\u2800\u0301', '\u2800\u0301'],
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

  it.each([
    ['U+FFFE', 'Ekran\ufffe kırık', 'noncharacter'],
    ['U+FFFF', 'Ekran kırık\nKasa\uffff', 'noncharacter'],
    ['a right-to-left override', 'Ekran\u202ekırık', 'direction control'],
    ['a left-to-right embedding', '\u202aEkran', 'direction control'],
    ['a pop directional formatting', 'Ekran\u202c', 'direction control'],
    ['a right-to-left isolate', 'Ekran\n\u2067kırık', 'direction control'],
    ['a pop directional isolate', 'Ekran\u2069', 'direction control'],
  ])('refuses %s, which would reach the receipt and the label', (_, value, issue) => {
    expect(issuesOf(multilineText(0, 500), value)).toEqual([`: ${issue}`]);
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
    ['a person of combining marks', profileSchema, { fullName: '\u0301\u0301\u0301' }, 'fullName', 'invisible only'],
    [
      'a new account of a Hangul filler and a blank braille cell',
      signUpSchema,
      { fullName: '\u3164 \u2800', email: 'yeni@example.com', password: 'uzun-sifre' },
      'fullName',
      'invisible only',
    ],
    ['a contact of blank braille cells', contactSchema, { name: '\u2800\u2800' }, 'name', 'invisible only'],
    ['a contact of private-use characters', contactSchema, { name: '\ue000\ue001' }, 'name', 'invisible only'],
    [
      'a product of the object replacement character',
      productSchema,
      { name: '\ufffc', listPrice: 100 },
      'name',
      'invisible only',
    ],
    [
      'a device model of the null notehead',
      deviceModelSchema,
      { brand: 'Marka', name: '\u{1d159}', category: 'phone' },
      'name',
      'invisible only',
    ],
    [
      'a device of interlinear annotation characters',
      newUnitSchema,
      { customName: '\ufff9\ufffb', category: 'phone' },
      'customName',
      'invisible only',
    ],
    [
      'a fault note with U+202E',
      repairCreateSchema,
      { ...ticket, faultNote: 'Ekran\u202ekırık' },
      'faultNote',
      'direction control',
    ],
    [
      'damage with U+FFFE',
      repairCreateSchema,
      { ...ticket, preexistingDamage: 'Çizik\ufffe' },
      'preexistingDamage',
      'noncharacter',
    ],
    [
      'a product description with an isolate',
      productSchema,
      { name: 'Kılıf', listPrice: 100, description: '\u2067Siyah' },
      'description',
      'direction control',
    ],
    ['a status note with U+FFFF', statusChangeSchema, { to: 'ready', note: 'Hazır\uffff' }, 'note', 'noncharacter'],
    [
      'a money entry note with an override',
      makeMoneyEntrySchema(),
      { ...money, category: 'rent', note: 'Ocak\u202d' },
      'note',
      'direction control',
    ],
    [
      'a device note with U+FFFE',
      deviceDetailsSchema,
      { condition: 'new', note: 'Kutulu\ufffe' },
      'note',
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
