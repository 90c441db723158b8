import { describe, expect, it } from 'vitest';
import { newPaymentChoice, type DeviceModel, type PaymentChoice } from '../../domain';
import { newDevicePick, newModelPick } from '../../shell/records/devicePick';
import type { EdevletMark } from '../edevlet/useImeiChecks';
import { newDeviceDetailsForm, type DeviceDetailsForm } from './details';
import {
  creditWithoutSeller,
  devicePurchaseBody,
  edevletFields,
  nationalIdValue,
  purchaseStepStates,
  validatePurchasePrice,
  type PurchasePriceForm,
  type PurchaseStepInput,
} from './devicePurchase';

const TOO_LARGE = 'Tutar en fazla ₺100.000.000 olabilir.';
const A = '356938035643809';
const B = '490154203237518';
const price = (over: Partial<PurchasePriceForm> = {}): PurchasePriceForm => ({
  buy: '1.000',
  list: '',
  min: '',
  choice: newPaymentChoice(),
  ...over,
});
const cash = (amount: string): PaymentChoice => ({ ...newPaymentChoice(), single: amount });

describe('validatePurchasePrice', () => {
  it('refuses payments above the buying price with the excess formatted', () => {
    expect(validatePurchasePrice(price({ choice: cash('1200') }))).toEqual({
      errors: { payment: 'Girilen ödeme toplamdan ₺200 fazla. Tutarı düzeltin.' },
    });
  });

  it('pays nothing on credit: the whole price goes to the seller’s account', () => {
    expect(validatePurchasePrice(price({ choice: { ...newPaymentChoice(), mode: 'credit' } }))).toEqual({
      price: { price: 100000, payments: [] },
    });
  });

  it('pays the whole price in cash by default and carries the typed list and lowest prices', () => {
    expect(validatePurchasePrice(price({ list: '1.500', min: '1250,5' }))).toEqual({
      price: { price: 100000, listPrice: 150000, minPrice: 125050, payments: [{ method: 'cash', amount: 100000 }] },
    });
  });

  it.each([
    ['no buying price', price({ buy: '' }), { buy: 'Geçerli bir tutar girin.' }],
    ['a buying price of 0', price({ buy: '0' }), { buy: 'Geçerli bir tutar girin.' }],
    ['an unreadable list price', price({ list: '12,345' }), { list: 'Geçerli bir tutar girin.' }],
    [
      'an unreadable payment',
      price({ choice: { mode: 'mixed', mixed: { cash: 'x', card: '', transfer: '' } } }),
      { payment: 'Geçerli bir tutar girin.' },
    ],
    ['a buying price above the bound', price({ buy: '100.000.000,01' }), { buy: TOO_LARGE }],
    ['a lowest price above the bound', price({ min: '999999999' }), { min: TOO_LARGE }],
  ])('reports %s', (_, form, errors) => {
    expect(validatePurchasePrice(form)).toEqual({ errors });
  });

  it('takes a buying price at the bound', () => {
    expect(validatePurchasePrice(price({ buy: '100.000.000' }))).toMatchObject({
      price: { price: 10_000_000_000, payments: [{ method: 'cash', amount: 10_000_000_000 }] },
    });
  });

  it.each<[string, PaymentChoice, boolean]>([
    ['a part paid', cash('400'), true],
    ['all on account', { ...newPaymentChoice(), mode: 'credit' }, true],
    ['the whole price paid', cash('1000'), false],
    ['the whole price paid by default', newPaymentChoice(), false],
  ])('without a seller, %s %s the seller', (_, choice, needsSeller) => {
    const form = price({ choice });
    expect(creditWithoutSeller(form, false)).toBe(needsSeller);
    expect(creditWithoutSeller(form, true)).toBe(false);
    expect(validatePurchasePrice(form, false)).toEqual(
      needsSeller ? { errors: { payment: 'Borç kalacaksa satıcı seçin.' } } : validatePurchasePrice(form, true),
    );
    const lines = purchaseStepStates({
      seller: null,
      noSeller: true,
      nationalIdInvalid: false,
      device: newDevicePick(),
      category: null,
      imeis: [],
      marks: [],
      pending: false,
      details: newDeviceDetailsForm(),
      price: form,
    });
    expect(lines[0]).toMatchObject({ id: 'step-seller', state: needsSeller ? 'bad' : 'done' });
  });
});

describe('nationalIdValue', () => {
  it.each([
    ['', { invalid: false }],
    ['  ', { invalid: false }],
    ['10000000146', { value: '10000000146', invalid: false }],
    ['100 000 001 46', { value: '10000000146', invalid: false }],
    ['10000000145', { invalid: true }],
    ['123', { invalid: true }],
  ])('%j reads as %j', (text, value) => expect(nationalIdValue(text)).toEqual(value));
});

describe('edevletFields', () => {
  const auto: EdevletMark = {
    imei: A,
    result: 'registered',
    queryId: 'q1',
    checkedAt: '2026-12-13T09:00:00Z',
    statusText: 'IMEI NUMARASI KAYITLI',
  };
  it('sends the worst result and every mark as held', () => {
    expect(edevletFields([auto, { imei: B, result: 'unregistered' }])).toEqual({
      edevletResult: 'unregistered',
      edevletResults: [auto, { imei: B, result: 'unregistered' }],
    });
    expect(edevletFields([])).toEqual({});
  });
});

const model: DeviceModel = {
  id: '6f2a1c4e-0000-4000-8000-000000000001',
  brand: 'Apple',
  name: 'iPhone 13',
  category: 'phone',
  storageOptions: [128],
  colorOptions: [],
  shopOnly: false,
};
const usedFlawless: DeviceDetailsForm = { ...newDeviceDetailsForm(), kind: 'used', condition: 'flawless' };

describe('devicePurchaseBody', () => {
  it('is null without a model, with incomplete details or with a price error', () => {
    const base = {
      device: newModelPick(model),
      category: 'phone' as const,
      imeis: [],
      details: usedFlawless,
      price: price(),
    };
    expect(devicePurchaseBody({ ...base, device: newDevicePick() })).toBeNull();
    expect(devicePurchaseBody({ ...base, details: newDeviceDetailsForm() })).toBeNull();
    expect(devicePurchaseBody({ ...base, price: price({ buy: '' }) })).toBeNull();
    // Without a seller the rest of a part payment has nobody to stand on.
    expect(devicePurchaseBody({ ...base, price: price({ choice: cash('400') }), withSeller: false })).toBeNull();
    expect(devicePurchaseBody({ ...base, price: price({ choice: cash('400') }) })).not.toBeNull();
  });

  it('puts the list and lowest prices into the details and the marks of the current IMEIs only', () => {
    const device = { ...newModelPick(model), identifiers: [{ kind: 'imei' as const, value: A }] };
    const details = {
      ...usedFlawless,
      edevlet: { [A]: { imei: A, result: 'registered' as const }, [B]: { imei: B, result: 'stolen' as const } },
    };
    const body = devicePurchaseBody({
      device,
      category: 'phone',
      imeis: [A],
      details,
      price: price({ list: '1500' }),
      nationalId: '10000000146',
    });
    expect(body).toMatchObject({
      item: { modelId: model.id, category: 'phone', identifiers: [{ kind: 'imei', value: A }] },
      details: { condition: 'flawless', listPrice: 150000 },
      price: 100000,
      payments: [{ method: 'cash', amount: 100000 }],
      nationalId: '10000000146',
      edevletResult: 'registered',
      edevletResults: [{ imei: A, result: 'registered' }],
    });
    expect(body!.details).not.toHaveProperty('minPrice');
  });
});

describe('purchaseStepStates: the e-Devlet line', () => {
  const input = (over: Partial<PurchaseStepInput>): PurchaseStepInput => ({
    seller: null,
    noSeller: false,
    nationalIdInvalid: false,
    device: newModelPick(model),
    category: 'phone',
    imeis: [A, B],
    marks: [],
    pending: false,
    details: usedFlawless,
    price: price(),
    ...over,
  });
  const line = (over: Partial<PurchaseStepInput>) =>
    purchaseStepStates(input(over)).find((l) => l.id === 'step-edevlet');

  it.each([
    ['no device yet', { category: null }, { state: 'todo' }],
    [
      'a stolen mark',
      { marks: [{ imei: A, result: 'stolen' }], pending: true },
      { state: 'bad', value: 'Çalıntı / kayıp' },
    ],
    ['a running check', { pending: true }, { state: 'wait', value: 'Sorgulanıyor…' }],
    ['no IMEI', { imeis: [] }, { state: 'skip', value: 'IMEI yok' }],
    [
      'fewer marks than IMEIs',
      { marks: [{ imei: A, result: 'registered' }] },
      { state: 'warn', value: 'İşaretlenmedi' },
    ],
    [
      'all registered',
      {
        marks: [
          { imei: A, result: 'registered' },
          { imei: B, result: 'registered' },
        ],
      },
      { state: 'done', value: 'Kayıtlı' },
    ],
    [
      'one unregistered',
      {
        marks: [
          { imei: A, result: 'registered' },
          { imei: B, result: 'unregistered' },
        ],
      },
      { state: 'warn', value: 'Kayıtsız' },
    ],
  ] as const)('%s', (_, over, expected) => {
    expect(line(over as Partial<PurchaseStepInput>)).toMatchObject(expected);
  });

  it('marks the seller bad for an invalid national id and names the device once a category is known', () => {
    const lines = purchaseStepStates(input({ seller: { name: 'Ayşe' }, nationalIdInvalid: true }));
    expect(lines[0]).toMatchObject({ state: 'bad', value: 'Ayşe' });
    expect(lines[1]).toMatchObject({ state: 'done', value: 'Apple iPhone 13 · 128 GB' });
    expect(purchaseStepStates(input({ noSeller: true }))[0]).toMatchObject({ state: 'done', value: 'Satıcısız' });
    expect(purchaseStepStates(input({ details: { ...usedFlawless, kind: 'refurbished' } }))[3]).toMatchObject({
      state: 'done',
      value: 'Yenilenmiş · Kusursuz',
    });
  });
});
