import { describe, expect, it } from 'vitest';
import { newPaymentChoice, type PaymentChoice } from '../domain';
import {
  amountError,
  moneyInputText,
  optionalAmount,
  positiveAmount,
  purchaseCostText,
  tradeSettlement,
} from './money';

const mixed = (cash: string, card: string, transfer = ''): PaymentChoice => ({
  mode: 'mixed',
  mixed: { cash, card, transfer },
});

describe('amount texts', () => {
  it.each([
    [null, ''],
    [undefined, ''],
    [1250, '12,5'],
    [100000, '1000'],
    [12345, '123,45'],
    [0, '0'],
  ])('moneyInputText(%j) is %j', (kurus, text) => expect(moneyInputText(kurus)).toBe(text));

  it.each([
    [null, ''],
    [0, ''],
    [1250, '12,5'],
  ])('purchaseCostText(%j) is %j', (kurus, text) => expect(purchaseCostText(kurus)).toBe(text));
});

describe('typed prices', () => {
  const invalid = 'Geçerli bir tutar girin.';
  const tooLarge = 'Tutar en fazla ₺100.000.000 olabilir.';
  it.each<[string, string | undefined, number | null, string | undefined, number | null | undefined]>([
    // text, error, positiveAmount, error when optional, optionalAmount
    ['12,5', undefined, 1250, undefined, 1250],
    ['0', invalid, null, undefined, 0],
    ['', invalid, null, undefined, null],
    ['abc', invalid, null, invalid, undefined],
    ['100.000.000', undefined, 10_000_000_000, undefined, 10_000_000_000],
    ['100.000.000,01', tooLarge, null, tooLarge, undefined],
    ['999999999999', tooLarge, null, tooLarge, undefined],
  ])('%j', (text, error, positive, optionalError, optional) => {
    expect(amountError(text)).toBe(error);
    expect(positiveAmount(text)).toBe(positive);
    expect(amountError(text, { optional: true })).toBe(optionalError);
    expect(optionalAmount(text)).toBe(optional);
  });
});

describe('tradeSettlement', () => {
  it.each([
    [
      'no total yet',
      newPaymentChoice(),
      null,
      false,
      { payments: null, paid: 0, creditWithoutParty: false, overpaid: 0 },
    ],
    [
      'cash of the whole total, nobody picked',
      newPaymentChoice(),
      100000,
      false,
      { payments: [{ method: 'cash', amount: 100000 }], paid: 100000, creditWithoutParty: false, overpaid: 0 },
    ],
    [
      'cash 500 and card 300 of 1.000, nobody picked',
      mixed('500', '300'),
      100000,
      false,
      { paid: 80000, creditWithoutParty: true, overpaid: 0 },
    ],
    [
      'the same with a buyer',
      mixed('500', '300'),
      100000,
      true,
      { paid: 80000, creditWithoutParty: false, overpaid: 0 },
    ],
    ['1.200 cash of 1.000', { ...newPaymentChoice(), single: '1200' }, 100000, true, { paid: 120000, overpaid: 20000 }],
    [
      'all on credit with a party',
      { ...newPaymentChoice(), mode: 'credit' },
      100000,
      true,
      { payments: [], paid: 0, creditWithoutParty: false },
    ],
    [
      'all on credit without one',
      { ...newPaymentChoice(), mode: 'credit' },
      100000,
      false,
      { payments: [], creditWithoutParty: true },
    ],
    [
      'an unreadable amount',
      mixed('abc', ''),
      100000,
      false,
      { payments: null, creditWithoutParty: false, overpaid: 0 },
    ],
    [
      'a total above the bound of one payment, paid at once',
      newPaymentChoice(),
      15_000_000_000,
      true,
      { payments: null, creditWithoutParty: false, overpaid: 0 },
    ],
    [
      'the same total split within the bound',
      mixed('100.000.000', '50.000.000'),
      15_000_000_000,
      false,
      { paid: 15_000_000_000, creditWithoutParty: false, overpaid: 0 },
    ],
  ] as const)('%s', (_, choice, total, hasParty, expected) => {
    expect(tradeSettlement(choice as PaymentChoice, total, hasParty)).toMatchObject(expected);
  });
});
