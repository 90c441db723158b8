// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import type { Product } from '../../domain';
import { ApiError } from '../../shell/api/apiError';
import {
  addToBasket,
  basketToSaleLines,
  basketTotal,
  deviceBasketLine,
  insufficientStockOf,
  priceWarning,
  productBasketLine,
  rememberSaleWarranty,
  rememberedSaleWarranty,
  type BasketLine,
  type SaleUnit,
} from './basket';

const unit: SaleUnit = {
  id: 'u1',
  device: 'Apple iPhone 13 · 128 GB',
  identifiers: [{ kind: 'imei', value: '356938035643809' }],
  listPrice: 1250,
  cost: 100000,
  minPrice: 110000,
  sim: null,
  simLock: null,
};
const product: Product = {
  id: 'p1',
  name: 'Şarj kablosu',
  category: 'cable',
  description: null,
  barcode: '8690000000001',
  listPrice: 15000,
  minPrice: 12000,
  avgCost: 8000,
  lastCost: 8500,
  archivedAt: null,
  units: 2,
};

beforeEach(() => localStorage.clear());

describe('basket lines', () => {
  it('start from the list price written for the field, with the unit’s first identifier', () => {
    expect(deviceBasketLine(unit, 90)).toMatchObject({
      kind: 'device',
      price: '12,5',
      ident: '356938035643809',
      warrantyDays: 90,
    });
    expect(deviceBasketLine({ ...unit, listPrice: null }, 0).price).toBe('');
    expect(productBasketLine(product, 2)).toMatchObject({ kind: 'product', qty: 1, max: 2, price: '150', cost: 8000 });
  });

  it('take a device once and count a product up to its stock', () => {
    let lines: BasketLine[] = [];
    for (let i = 0; i < 3; i++) lines = addToBasket(lines, productBasketLine(product, 2));
    lines = addToBasket(lines, deviceBasketLine(unit, 0));
    lines = addToBasket(lines, deviceBasketLine(unit, 0));
    expect(lines.map((l) => [l.kind, l.kind === 'product' ? l.qty : 1])).toEqual([
      ['product', 2],
      ['device', 1],
    ]);
  });
});

describe('priceWarning', () => {
  const line = (price: string) => ({ ...deviceBasketLine(unit, 0), price });
  it.each([
    ['', null],
    ['0', null],
    ['999', 'below_cost'],
    ['1050', 'below_min'],
    ['1100', null],
  ] as const)('a price of %j warns %j', (price, warning) => expect(priceWarning(line(price))).toBe(warning));
});

describe('basketTotal and the request lines', () => {
  it('is none for an empty basket or while a price is not above 0', () => {
    expect(basketTotal([])).toBeNull();
    expect(basketTotal([{ ...deviceBasketLine(unit, 0), price: '0' }])).toBeNull();
  });

  it('adds price times units and keeps basket order in the request', () => {
    const lines: BasketLine[] = [
      { ...productBasketLine(product, 5), qty: 3, price: '12,50' },
      { ...deviceBasketLine(unit, 90), price: '1.000' },
    ];
    expect(basketTotal(lines)).toBe(3750 + 100000);
    expect(basketToSaleLines(lines)).toEqual([
      { productId: 'p1', quantity: 3, price: 1250 },
      { itemId: 'u1', price: 100000, warrantyDays: 90 },
    ]);
  });
});

describe('the remembered warranty', () => {
  it.each([
    [null, 0],
    ['90', 90],
    ['365', 365],
    ['45', 0],
    ['abc', 0],
  ])('a stored %j reads as %i', (stored, days) => {
    if (stored !== null) localStorage.setItem('ulmora.saleWarrantyDays', stored);
    expect(rememberedSaleWarranty()).toBe(days);
  });

  it('keeps the first device line’s warranty and ignores a basket without devices', () => {
    rememberSaleWarranty([
      productBasketLine(product, 1),
      deviceBasketLine(unit, 180),
      deviceBasketLine({ ...unit, id: 'u2' }, 30),
    ]);
    expect(rememberedSaleWarranty()).toBe(180);
    rememberSaleWarranty([productBasketLine(product, 1)]);
    expect(rememberedSaleWarranty()).toBe(180);
  });
});

describe('insufficientStockOf', () => {
  const lines = [productBasketLine(product, 2)];
  it('names the product and what the branch still has', () => {
    const error = new ApiError(409, 'insufficient_stock', { productId: 'p1', available: 1 });
    expect(insufficientStockOf(error, lines)).toBe('Şarj kablosu: bu şubede stokta yalnızca 1 adet var.');
    expect(
      insufficientStockOf(new ApiError(409, 'insufficient_stock', { productId: 'other', available: 0 }), lines),
    ).toBe(': bu şubede stokta yalnızca 0 adet var.');
  });

  it('leaves every other failure to the catalogue', () => {
    expect(insufficientStockOf(new ApiError(409, 'insufficient_stock', { productId: 'p1' }), lines)).toBeNull();
    expect(insufficientStockOf(new ApiError(0, 'network'), lines)).toBeNull();
  });
});
