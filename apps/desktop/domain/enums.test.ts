import { describe, expect, it } from 'vitest';
import {
  accessoryCodes,
  accessoryLabel,
  accessoryLabels,
  deviceCategories,
  deviceCategoryLabels,
  expenseCategories,
  expenseCategoryLabels,
  faultCodes,
  faultLabel,
  faultLabels,
  incomeCategories,
  incomeCategoryLabels,
  moneyCategoryLabel,
  notificationKinds,
  productCategories,
  productCategoryLabel,
  productCategoryLabels,
  repairStatuses,
  repairStatusLabels,
  settableRepairStatuses,
} from './enums';
import { lookup } from './lookup';

describe('label tables', () => {
  it.each([
    ['repair statuses', repairStatuses, repairStatusLabels],
    ['faults', faultCodes, faultLabels],
    ['accessories', accessoryCodes, accessoryLabels],
    ['device categories', deviceCategories, deviceCategoryLabels],
    ['product categories', productCategories, productCategoryLabels],
    ['expense categories', expenseCategories, expenseCategoryLabels],
    ['income categories', incomeCategories, incomeCategoryLabels],
  ])('%s: one label per code, in the code list’s order', (_, codes, labels) => {
    expect(Object.keys(labels)).toEqual([...codes]);
  });

  it.each(['constructor', 'toString', '__proto__', 'hasOwnProperty', 'valueOf'])(
    'gives nothing for the inherited name %s',
    (name) => {
      expect(lookup(repairStatusLabels, name)).toBeUndefined();
      expect((repairStatusLabels as Record<string, unknown>)[name]).toBeUndefined();
      expect(lookup(productCategoryLabels, name)).toBeUndefined();
    },
  );

  it('keeps each table’s own codes where labels coincide', () => {
    expect([deviceCategoryLabels.earbuds, accessoryLabels.earphones, productCategoryLabels.headphones]).toEqual([
      'Kulaklık',
      'Kulaklık',
      'Kulaklık',
    ]);
    expect(lookup(accessoryLabels, 'headphones')).toBeUndefined();
    expect(lookup(deviceCategoryLabels, 'earphones')).toBeUndefined();
    expect(lookup(accessoryLabels, 'other')).toBeUndefined();
    expect(faultLabels.charger).toBe('Şarj / adaptör');
    expect(accessoryLabels.charger).toBe('Şarj aleti');
  });

  it('offers every status but delivered as a status change', () => {
    expect(settableRepairStatuses).toEqual(repairStatuses.filter((status) => status !== 'delivered'));
  });

  it('names one notification kind per repair status, delivery last', () => {
    const repairKinds = notificationKinds.filter((kind) => kind.startsWith('repair_'));
    expect(repairKinds.map((kind) => kind.slice('repair_'.length)).sort()).toEqual([...repairStatuses].sort());
    expect(notificationKinds.slice(0, 2)).toEqual(['sale', 'purchase']);
  });
});

describe('lookups with a fallback', () => {
  it.each([
    [undefined, 'Diğer'],
    [null, 'Diğer'],
    ['', 'Diğer'],
    ['phone', 'Diğer'],
    ['constructor', 'Diğer'],
    ['case', 'Kılıf'],
    ['lens_protector', 'Kamera lens koruyucu'],
  ])('productCategoryLabel(%j) → %j', (code, label) => {
    expect(productCategoryLabel(code)).toBe(label);
  });

  it.each([
    ['box', 'Kutu'],
    ['warranty_card', 'Garanti belgesi'],
    ['Araç şarjı', 'Araç şarjı'],
    ['toString', 'toString'],
    ['constructor', 'constructor'],
    ['', ''],
  ])('accessoryLabel(%j) → %j', (text, label) => {
    expect(accessoryLabel(text)).toBe(label);
  });

  it.each([
    ['battery', 'Batarya'],
    ['Ekranda ölü piksel', 'Ekranda ölü piksel'],
    ['valueOf', 'valueOf'],
  ])('faultLabel(%j) → %j', (text, label) => {
    expect(faultLabel(text)).toBe(label);
  });

  it.each([
    ['income', 'rent', undefined, 'Diğer'],
    ['expense', 'rent', undefined, 'Kira'],
    ['income', 'scrap', null, 'Hurda satışı'],
    ['expense', 'custom', '', 'Diğer'],
    ['expense', 'custom', null, 'Diğer'],
    ['expense', 'custom', 'Depo kirası', 'Depo kirası'],
    ['expense', 'rent', 'Depo kirası', 'Kira'],
    ['expense', 'constructor', undefined, 'Diğer'],
    ['transfer', 'rent', undefined, 'Diğer'],
  ])('moneyCategoryLabel(%j, %j, %j) → %j', (kind, category, name, label) => {
    expect(moneyCategoryLabel(kind, category, name)).toBe(label);
  });
});
