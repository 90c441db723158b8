import { describe, expect, it } from 'vitest';
import { productTexts } from '../../domain';
import {
  adjustError,
  adjustValue,
  isBarcodeLike,
  newProductInitial,
  productFormBody,
  type ProductFormState,
} from './forms';

/** The opening fields of a new product: branches a, b and c. */
const NEW = ['a', 'b', 'c'];
const EDIT = null;

const TOO_LARGE = 'Tutar en fazla ₺100.000.000 olabilir.';

const form = (over: Partial<ProductFormState> = {}): ProductFormState => ({
  name: '  Şarj kablosu ',
  barcode: ' 869 000 ',
  category: 'other',
  list: '150',
  min: '',
  description: ' ',
  opening: {},
  unitCost: '',
  ...over,
});

describe('productFormBody', () => {
  it('trims the texts and sends blank optional texts and prices as null', () => {
    expect(productFormBody(form(), NEW)).toEqual({
      body: {
        name: 'Şarj kablosu',
        description: null,
        category: 'other',
        barcode: '869 000',
        listPrice: 15000,
        minPrice: null,
      },
    });
  });

  it.each([
    ['a blank list price', form({ list: '' }), true, 'Geçerli bir tutar girin.', 'list'],
    ['an unreadable lowest price', form({ min: 'abc' }), true, 'Geçerli bir tutar girin.', 'min'],
    ['an unreadable unit cost', form({ unitCost: '1,234' }), true, 'Geçerli bir tutar girin.', 'unitCost'],
    ['a list price above the bound', form({ list: '100000000,01' }), false, TOO_LARGE, 'list'],
    ['a lowest price above the bound', form({ min: '200.000.000' }), false, TOO_LARGE, 'min'],
    ['a unit cost above the bound', form({ unitCost: '100.000.001' }), true, TOO_LARGE, 'unitCost'],
    [
      'opening stock without a unit cost',
      form({ opening: { a: '5' } }),
      true,
      'Açılış stoğu için birim maliyeti girin.',
      undefined,
    ],
  ])('stops on %s', (_, state, isNew, error, field) => {
    expect(productFormBody(state, isNew ? NEW : EDIT)).toEqual(field ? { error, field } : { error });
  });

  it('takes prices up to the bound, 0 included', () => {
    expect(productFormBody(form({ list: '100.000.000', min: '0' }), EDIT)).toMatchObject({
      body: { listPrice: 10_000_000_000, minPrice: 0 },
    });
  });

  it('leaves the unit cost of an edit unread, as it sends no opening', () => {
    expect(productFormBody(form({ unitCost: 'abc' }), EDIT)).toHaveProperty('body');
  });

  it('needs no unit cost for quantities of 0 and then sends no opening', () => {
    const result = productFormBody(form({ opening: { a: '0', b: '' } }), NEW);
    expect(result).toHaveProperty('body');
    expect((result as { body: object }).body).not.toHaveProperty('opening');
  });

  it('sends the branches with a quantity above 0 at the one unit cost', () => {
    const result = productFormBody(form({ opening: { a: '5', b: '0', c: '2' }, unitCost: '12,50' }), NEW);
    expect((result as { body: { opening: unknown } }).body.opening).toEqual([
      { branchId: 'a', quantity: 5, unitCost: 1250 },
      { branchId: 'c', quantity: 2, unitCost: 1250 },
    ]);
  });

  it('sends no opening for an edit', () => {
    expect(productFormBody(form({ opening: { a: '5' } }), EDIT)).not.toHaveProperty('body.opening');
  });

  it('sends only the quantities of the fields shown, in their order, and asks no cost for a hidden one', () => {
    const opening = { a: '5', b: '2', c: '3' };
    const shown = productFormBody(form({ opening, unitCost: '1' }), ['c', 'b']);
    expect((shown as { body: { opening: unknown } }).body.opening).toEqual([
      { branchId: 'c', quantity: 3, unitCost: 100 },
      { branchId: 'b', quantity: 2, unitCost: 100 },
    ]);
    expect(productFormBody(form({ opening: { a: '5' } }), ['b'])).not.toHaveProperty('body.opening');
  });
});

describe('stock adjustment value', () => {
  it.each([
    ['count', '0', 0, null],
    ['count', '12', 12, null],
    ['count', '-1', null, '0 ile 100.000 arası bir tam sayı girin.'],
    ['count', '1,5', null, '0 ile 100.000 arası bir tam sayı girin.'],
    ['count', '100001', null, '0 ile 100.000 arası bir tam sayı girin.'],
    ['delta', '-2', -2, null],
    ['delta', '3', 3, null],
    ['delta', '0', null, '-100.000 ile 100.000 arası, 0 dışında bir tam sayı girin (ör. -2 veya 3).'],
    ['delta', '1,5', null, '-100.000 ile 100.000 arası, 0 dışında bir tam sayı girin (ör. -2 veya 3).'],
    ['delta', '-100001', null, '-100.000 ile 100.000 arası, 0 dışında bir tam sayı girin (ör. -2 veya 3).'],
    ['delta', '-', null, null],
    ['delta', '+', null, null],
    ['count', '', null, null],
    ['delta', 'abc', null, '-100.000 ile 100.000 arası, 0 dışında bir tam sayı girin (ör. -2 veya 3).'],
    ['count', ' 100000 ', 100_000, null],
    ['count', '007', 7, null],
    ['count', '-0', 0, null],
    ['delta', '+3', 3, null],
    ['delta', '-100000', -100_000, null],
  ] as const)('%s %j reads %j', (mode, text, value, error) => {
    expect(adjustValue(mode, text)).toBe(value);
    expect(adjustError(mode, text)).toBe(error);
  });

  // What `Number` reads as a number but a clerk never writes as a count.
  it.each(['0x10', '1e3', '0b11', '0o7', '1_000', 'Infinity', '1.0', '2,0', '1 0', '1.000', '--2', '+-2', '٣'])(
    '%j is no whole number in either mode',
    (text) => {
      for (const mode of ['count', 'delta'] as const) {
        expect(adjustValue(mode, text)).toBeNull();
        expect(adjustError(mode, text)).toBe(mode === 'count' ? productTexts.badCount : productTexts.badDelta);
      }
    },
  );
});

describe('scanned texts', () => {
  it.each([
    ['8690000000001', { barcode: '8690000000001' }],
    ['123456', { barcode: '123456' }],
    ['12345', { name: '12345' }],
    [' kılıf ', { name: 'kılıf' }],
  ])('a new product from %j', (query, initial) => expect(newProductInitial(query)).toEqual(initial));

  it.each([
    ['abc', false],
    ['ab c1', false],
    ['abcd', true],
    [' 8690 ', true],
  ])('%j is looked up as a barcode: %s', (text, looked) => expect(isBarcodeLike(text)).toBe(looked));
});
