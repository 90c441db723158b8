import { describe, expect, it } from 'vitest';
import { clean, ID_A, ID_B, ID_C, IMEI_1, issuesOf } from './testing';
import {
  dealListQuerySchema,
  deviceDetailsSchema,
  devicePurchaseSchema,
  imeiCheckSchema,
  itemUpdateSchema,
  productCreateSchema,
  productListQuerySchema,
  productPurchaseSchema,
  productSchema,
  productUpdateSchema,
  saleSchema,
  simUseSchema,
  stockAdjustSchema,
  stockListQuerySchema,
} from './trade';

describe('products and stock', () => {
  const product = { name: 'Silikon kılıf', listPrice: 25_000 };

  it('carries a barcode without blanks and accepts null for the optional texts', () => {
    expect(
      clean(productSchema, {
        ...product,
        barcode: ' 869 0000 12345 ',
        description: null,
        minPrice: null,
        category: null,
      }),
    ).toStrictEqual({ ...product, barcode: '869000012345', description: null, minPrice: null, category: null });
  });

  it.each([
    ['a blank barcode', { ...product, barcode: '   ' }, ['barcode: too short']],
    ['a 65-character barcode', { ...product, barcode: '1'.repeat(65) }, ['barcode: too long']],
    ['no list price', { name: 'Kılıf' }, ['listPrice: required']],
    ['an unknown category', { ...product, category: 'phone' }, ['category: unknown code']],
  ])('refuses %s', (_, input, issues) => {
    expect(issuesOf(productSchema, input)).toEqual(issues);
  });

  it.each([
    ['no opening', product, []],
    ['one line per branch', { ...product, opening: [{ branchId: ID_A, quantity: 3, unitCost: 900 }] }, []],
    [
      'one branch twice',
      {
        ...product,
        opening: [
          { branchId: ID_A, quantity: 3, unitCost: 900 },
          { branchId: ID_A, quantity: 1, unitCost: 900 },
        ],
      },
      ['opening: duplicate branch'],
    ],
    ['an empty opening', { ...product, opening: [] }, ['opening: too few']],
    [
      'a quantity of 0',
      { ...product, opening: [{ branchId: ID_A, quantity: 0, unitCost: 0 }] },
      ['opening.0.quantity: too small'],
    ],
  ])('creation with %s', (_, input, issues) => {
    expect(issuesOf(productCreateSchema, input)).toEqual(issues);
  });

  it('an update takes any subset of the fields', () => {
    expect(clean(productUpdateSchema, { minPrice: null })).toStrictEqual({ minPrice: null });
    expect(clean(productUpdateSchema, {})).toStrictEqual({});
  });

  const adjust = { branchId: ID_A, reason: 'count' };
  it.each([
    [{ ...adjust, mode: 'count', value: 0 }, []],
    [{ ...adjust, mode: 'count', value: -1 }, ['value: invalid value']],
    [{ ...adjust, mode: 'delta', value: 0 }, ['value: invalid value']],
    [{ ...adjust, mode: 'delta', value: -5 }, []],
    [{ ...adjust, mode: 'delta', value: -100_001 }, ['value: too small']],
    [{ ...adjust, mode: 'count', value: 100_001 }, ['value: too large']],
    [{ ...adjust, reason: 'opening', mode: 'count', value: 1 }, ['reason: unknown code']],
  ])('adjustment %j', (input, issues) => {
    expect(issuesOf(stockAdjustSchema, input)).toEqual(issues);
  });

  it('list queries read their flags and defaults', () => {
    expect(clean(productListQuerySchema, { archived: '1' })).toEqual({
      q: '',
      archived: true,
      inStock: false,
      offset: 0,
    });
    expect(clean(stockListQuerySchema, {})).toEqual({ q: '', filter: 'stock', offset: 0 });
    expect(issuesOf(stockListQuerySchema, { filter: 'broken', branchId: 'x' })).toEqual([
      'filter: unknown code',
      'branchId: invalid uuid',
    ]);
    expect(issuesOf(dealListQuerySchema, {})).toEqual(['kind: required']);
    expect(issuesOf(dealListQuerySchema, { kind: 'sale', q: 'x'.repeat(81) })).toEqual(['q: too long']);
  });

  it('a product purchase refuses a repeated product and a free unit', () => {
    const line = { productId: ID_A, quantity: 2, unitCost: 500 };
    expect(clean(productPurchaseSchema, { branchId: ID_B, lines: [line] })).toEqual({
      branchId: ID_B,
      lines: [line],
      payments: [],
    });
    expect(issuesOf(productPurchaseSchema, { branchId: ID_B, lines: [line, line] })).toEqual([
      'lines: repeated product',
    ]);
    expect(issuesOf(productPurchaseSchema, { branchId: ID_B, lines: [{ ...line, unitCost: 0 }] })).toEqual([
      'lines.0.unitCost: too small',
    ]);
  });
});

describe('device details and purchases', () => {
  it.each([
    [{ imei: IMEI_1 }, []],
    [{ imei: IMEI_1, since: '2026-10-01' }, []],
    [{ imei: IMEI_1, unknown: true }, []],
    [{ imei: IMEI_1, registered: true, registeredAt: '2026-01-05' }, []],
    [{ imei: IMEI_1, since: '2026-10-01', unknown: true }, [': a date or unknown, not both']],
    [{ imei: IMEI_1, registered: true, since: '2026-10-01' }, [': registered, or a window']],
    [{ imei: IMEI_1, registeredAt: '2026-01-05' }, [': registered, or a window']],
    [{ imei: ' - ' }, ['imei: too short']],
  ])('SIM use %j', (input, issues) => {
    expect(issuesOf(simUseSchema, input)).toEqual(issues);
  });

  it('SIM use keeps the digits without checking them as an IMEI', () => {
    expect(clean(simUseSchema, { imei: '12-34' })).toEqual({ imei: '1234', unknown: false, registered: false });
  });

  it.each([
    [{ condition: 'flawless', simUse: [{ imei: IMEI_1 }] }, ['simUse: only for devices from abroad']],
    [{ condition: 'flawless', origin: 'abroad', simUse: [{ imei: IMEI_1 }] }, []],
    [{ condition: 'new', refurbished: true }, ['refurbished: a refurbished device has a wear grade']],
    [{ condition: 'light_scratches', refurbished: true }, []],
    [{ condition: 'flawless', batteryHealth: 101 }, ['batteryHealth: too large']],
  ])('details %j', (input, issues) => {
    expect(issuesOf(deviceDetailsSchema, input)).toEqual(issues);
  });

  it('details fill their defaults', () => {
    expect(clean(deviceDetailsSchema, { condition: 'faulty' })).toEqual({
      condition: 'faulty',
      origin: 'tr',
      simUse: [],
      boxContents: [],
      refurbished: false,
    });
  });

  const purchase = {
    branchId: ID_A,
    item: { customName: 'iPhone 12', category: 'phone', identifiers: [{ kind: 'imei', value: IMEI_1 }] },
    details: { condition: 'flawless' },
    price: 1_500_000,
  };

  it.each([
    ['the smallest purchase', purchase, []],
    [
      'results per IMEI',
      {
        ...purchase,
        edevletResult: 'registered',
        edevletResults: [{ imei: IMEI_1, result: 'registered', queryId: ID_C }],
      },
      [],
    ],
    ['an empty national id', { ...purchase, nationalId: '' }, ['nationalId: invalid national id']],
    ['a price of 0', { ...purchase, price: 0 }, ['price: too small']],
    ['four payments', { ...purchase, payments: Array(4).fill({ amount: 1, method: 'cash' }) }, ['payments: too many']],
    ['an unknown seller kind', { ...purchase, seller: 'shop' }, ['seller: unknown code']],
  ])('purchase: %s', (_, input, issues) => {
    expect(issuesOf(devicePurchaseSchema, input)).toEqual(issues);
  });
});

describe('sales', () => {
  const device = { itemId: ID_A, price: 2_000_000 };
  const product = { productId: ID_B, quantity: 2, price: 25_000 };

  it('fills a device line’s warranty and drops keys of the other form', () => {
    expect(clean(saleSchema, { lines: [{ ...device, productId: ID_B, quantity: 3 }] })).toStrictEqual({
      lines: [{ ...device, warrantyDays: 0 }],
      payments: [],
    });
  });

  it.each([
    ['one product line without a branch', { lines: [product] }, ['branchId: a branch is needed for products']],
    ['the same device twice', { lines: [device, device] }, ['lines: repeated line']],
    [
      'the same product twice',
      { branchId: ID_C, lines: [product, { ...product, quantity: 1 }] },
      ['lines: repeated line'],
    ],
  ])('refuses %s', (_, input, issues) => {
    expect(issuesOf(saleSchema, input)).toEqual(issues);
  });

  it.each([
    ['device lines without a branch', { lines: [device] }],
    ['a mixed basket with a branch', { branchId: ID_C, contactId: ID_B, lines: [device, product] }],
  ])('accepts %s', (_, input) => {
    expect(issuesOf(saleSchema, input)).toEqual([]);
  });

  it('reads the single-device form as a one-line basket without a branch', () => {
    expect(
      clean(saleSchema, { itemId: ID_A, contactId: ID_B, price: 900_000, payments: [{ amount: 100, method: 'cash' }] }),
    ).toStrictEqual({
      contactId: ID_B,
      lines: [{ itemId: ID_A, price: 900_000, warrantyDays: 0 }],
      payments: [{ amount: 100, method: 'cash' }],
    });
  });
});

describe('units and IMEI checks', () => {
  it('an item update accepts null to clear', () => {
    expect(clean(itemUpdateSchema, { listPrice: null, note: ' çizik ', condition: 'faulty' })).toEqual({
      listPrice: null,
      note: 'çizik',
      condition: 'faulty',
    });
  });

  const check = { branchId: ID_A, statusText: ' IMEI numarası kayıtlıdır. ' };

  it('carries the IMEI digits and absent, null or empty portal texts as null', () => {
    const imei = `${IMEI_1.slice(0, 7)}  ${IMEI_1.slice(7)}`; // 17 characters
    expect(clean(imeiCheckSchema, { ...check, imei, model: '', source: null })).toStrictEqual({
      branchId: ID_A,
      imei: IMEI_1,
      statusText: 'IMEI numarası kayıtlıdır.',
      model: null,
      source: null,
      providerDate: null,
    });
  });

  it.each([
    ['more than 32 characters', { ...check, imei: `${IMEI_1}${' '.repeat(18)}` }, ['imei: too long']],
    ['a bad check digit', { ...check, imei: '490154203237519' }, ['imei: invalid IMEI']],
    ['a blank status', { ...check, imei: IMEI_1, statusText: '  ' }, ['statusText: too short']],
  ])('refuses %s', (_, input, issues) => {
    expect(issuesOf(imeiCheckSchema, input)).toEqual(issues);
  });
});
