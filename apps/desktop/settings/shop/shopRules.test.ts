import { describe, expect, it } from 'vitest';
import type { ShopModule } from '../../domain';
import {
  branchBody,
  branchChanged,
  branchLine,
  dayError,
  daySettings,
  dayText,
  dayValue,
  modulesChanged,
  toggleModule,
} from './shopRules';

describe('modules', () => {
  it.each<[ShopModule[], ShopModule[], boolean]>([
    [['repairs', 'devices'], ['devices', 'repairs'], false],
    [['products', 'repairs', 'devices'], ['repairs', 'devices', 'products'], false],
    [['repairs'], ['repairs', 'devices'], true],
    [[], ['repairs'], true],
  ])('%j against stored %j is changed: %s', (working, stored, changed) => {
    expect(modulesChanged(working, stored)).toBe(changed);
  });

  it('turning a module on appends it, off removes it', () => {
    expect(toggleModule(['devices'], 'repairs', true)).toEqual(['devices', 'repairs']);
    expect(toggleModule(['devices', 'repairs'], 'devices', false)).toEqual(['repairs']);
    expect(toggleModule(['devices'], 'devices', true)).toEqual(['devices']);
  });
});

describe('day settings', () => {
  const { warranty, pickup } = daySettings;

  it.each([
    ['12a3', '123'],
    ['1234', '123'],
    ['gün', ''],
    ['0', '0'],
  ])('typing %j keeps %j', (typed, kept) => {
    expect(dayText(typed)).toBe(kept);
  });

  it.each([
    [warranty, '0', 0, null],
    [warranty, '730', 730, null],
    [warranty, '731', null, '0 ile 730 gün arasında bir sayı girin.'],
    [warranty, '', null, null],
    [warranty, '090', 90, null],
    [pickup, '0', null, '1 ile 365 gün arasında bir sayı girin.'],
    [pickup, '1', 1, null],
    [pickup, '366', null, '1 ile 365 gün arasında bir sayı girin.'],
  ])('%# %j reads as %s with message %s', (setting, text, value, error) => {
    expect(dayValue(setting, text)).toBe(value);
    expect(dayError(setting, text)).toBe(error);
  });
});

describe('branch edit', () => {
  const branch = { name: 'Merkez', phone: '+902321112233', address: null };

  it.each([
    [{ name: ' Merkez ', phone: '0232 111 22 33 ', address: ' ' }, false],
    [{ name: 'Merkez', phone: '', address: '' }, true],
    [{ name: 'Merkez 2', phone: '0232 111 22 33', address: '' }, true],
    [{ name: 'Merkez', phone: '0232 111 22 33', address: 'Çarşı' }, true],
  ])('%j is changed: %s', (draft, changed) => {
    expect(branchChanged(branch, draft)).toBe(changed);
  });

  it('sends every field trimmed, an emptied phone as empty text', () => {
    expect(branchBody({ name: ' Merkez ', phone: '  ', address: ' Çarşı Cad. ' })).toEqual({
      name: 'Merkez',
      phone: '',
      address: 'Çarşı Cad.',
    });
  });

  it('reads the phone as shown and the address, joined, or nothing', () => {
    expect(branchLine({ phone: '+902321112233', address: 'Çarşı Cad.' })).toBe('0232 111 22 33 · Çarşı Cad.');
    expect(branchLine({ phone: null, address: 'Çarşı Cad.' })).toBe('Çarşı Cad.');
    expect(branchLine({ phone: null, address: null })).toBeNull();
  });
});
