import { describe, expect, it } from 'vitest';
import { MAX_MONEY_ENTRY } from './contract/contacts';
import type { LedgerEntry } from './contract/entities';
import { MAX_MONEY } from './contract/fields';
import {
  balanceText,
  formatMoney,
  ledgerEntryReference,
  ledgerEntryTitle,
  moneyBoundError,
  newPaymentChoice,
  parseMoney,
  paymentsFromChoice,
  settlement,
  type PaymentChoice,
} from './money';

describe('parseMoney', () => {
  it.each([
    ['1.5', 150],
    ['1.50', 150],
    ['1.234', 123_400],
    ['1.234,5', 123_450],
    ['1.000.000', 100_000_000],
    ['1.000.000,99', 100_000_099],
    ['  15  ', 1_500],
    ['0', 0],
    ['0,29', 29],
    ['0,5', 50],
    ['1.', 100],
    ['.5', 500],
    ['250,00', 25_000],
    ['007', 700],
  ])('%j → %d kuruş', (text, kurus) => {
    expect(parseMoney(text)).toBe(kurus);
  });

  it.each(['12,345', '1,2,3', '', '   ', '-5', '₺5', '5 TL', '1 000', '1,', ',5', 'abc', '1e3', '١٢'])(
    '%j gives null',
    (text) => {
      expect(parseMoney(text)).toBeNull();
    },
  );

  it('refuses an amount too large to hold exactly', () => {
    expect(parseMoney('9'.repeat(20))).toBeNull();
  });
});

describe('formatMoney', () => {
  it.each([
    [100_000, '₺1.000'],
    [123_456, '₺1.234,56'],
    [5, '₺0,05'],
    [150, '₺1,50'],
    [0, '₺0'],
    [99_999, '₺999,99'],
    [123_456_789_00, '₺123.456.789'],
    [-2_500, '₺-25'],
    [-123_456, '₺-1.234,56'],
  ])('%d → %j', (kurus, text) => {
    expect(formatMoney(kurus)).toBe(text);
  });

  it.each([NaN, Infinity, -Infinity, undefined as unknown as number, '12' as unknown as number])(
    'shows %j, which is no amount, as it came',
    (value) => {
      expect(formatMoney(value)).toBe(String(value));
    },
  );

  it('reads back what it writes', () => {
    for (const kurus of [0, 5, 150, 99_999, 100_000, 123_456, 100_000_099]) {
      expect(parseMoney(formatMoney(kurus).slice(1))).toBe(kurus);
    }
  });
});

describe('moneyBoundError', () => {
  it.each<[number | null | undefined, number | undefined, string | undefined]>([
    [10_000_000_000, undefined, undefined],
    [10_000_000_001, undefined, 'Tutar en fazla ₺100.000.000 olabilir.'],
    [MAX_MONEY_ENTRY, MAX_MONEY_ENTRY, undefined],
    [MAX_MONEY_ENTRY + 1, MAX_MONEY_ENTRY, 'Tutar en fazla ₺10.000.000 olabilir.'],
    [0, undefined, undefined],
    [null, undefined, undefined],
    [undefined, 5, undefined],
  ])('%j kuruş against %j', (kurus, max, error) => {
    expect(moneyBoundError(kurus, max)).toBe(error);
  });

  it('writes the bound of a field in another currency as that field shows amounts', () => {
    const dollars = (cents: number) => `$${cents / 100}`;
    expect(moneyBoundError(10_000_000_001, MAX_MONEY, dollars)).toBe('Tutar en fazla $100000000 olabilir.');
    expect(moneyBoundError(MAX_MONEY, MAX_MONEY, dollars)).toBeUndefined();
  });

  it('uses the contract’s bound of prices and payments', () => {
    expect(moneyBoundError(MAX_MONEY)).toBeUndefined();
    expect(moneyBoundError(parseMoney('100.000.000,01'))).toBe('Tutar en fazla ₺100.000.000 olabilir.');
  });
});

describe('balanceText', () => {
  it.each([
    [0, undefined, 'sıfır'],
    [0, 'Borcu yok', 'Borcu yok'],
    [-2_500, undefined, '₺25 alacaklı'],
    [123_456, undefined, '₺1.234,56 borçlu'],
  ])('%d (zero text %j) → %j', (balance, zero, text) => {
    expect(balanceText(balance, zero)).toBe(text);
  });
});

describe('ledger rows', () => {
  const row = (fields: Partial<LedgerEntry>) =>
    ({
      direction: null,
      method: null,
      ticketNo: null,
      paymentId: null,
      saleId: null,
      purchaseId: null,
      ...fields,
    }) as LedgerEntry;

  it.each([
    [{ source: 'sale' }, 'Satış', undefined],
    [{ source: 'purchase' }, 'Alım', undefined],
    [{ source: 'repair', ticketNo: 1042 }, 'Servis #1042', undefined],
    [{ source: 'repair' }, 'Düzeltme', undefined],
    [{ source: 'payment', direction: 'in', method: 'card' }, 'Tahsilat · Kart', 'Cari'],
    [{ source: 'payment', direction: 'out', method: 'transfer', ticketNo: 7 }, 'Ödeme · Havale/EFT', 'Servis #7'],
    [{ source: 'payment', direction: 'in', saleId: 's' }, 'Tahsilat', 'Satış'],
    [{ source: 'payment', direction: 'out', purchaseId: 'p' }, 'Ödeme', 'Alım'],
    [{ source: 'adjustment', paymentId: 'x', direction: 'in', ticketNo: 9 }, 'Tahsilat iptali', 'Servis #9'],
    [{ source: 'payment_void', paymentId: 'x', direction: 'out' }, 'Ödeme iptali', undefined],
    [{ source: 'payment_void', paymentId: 'x', direction: 'in' }, 'Tahsilat iptali', undefined],
    [{ source: 'sale_void', saleId: 's' }, 'Satış iptali', undefined],
    [{ source: 'purchase_void', purchaseId: 'p' }, 'Alım iptali', undefined],
    [{ source: 'adjustment' }, 'Düzeltme', undefined],
    [{ source: 'constructor' }, 'Düzeltme', undefined],
  ] as const)('%j → %j, reference %j', (fields, title, reference) => {
    const entry = row(fields as Partial<LedgerEntry>);
    expect(ledgerEntryTitle(entry)).toBe(title);
    expect(ledgerEntryReference(entry)).toBe(reference);
  });
});

describe('paymentsFromChoice', () => {
  const choice = (fields: Partial<PaymentChoice>): PaymentChoice => ({ ...newPaymentChoice(), ...fields });
  const mixed = (cash: string, card: string, transfer: string) =>
    choice({ mode: 'mixed', mixed: { cash, card, transfer } });

  it('starts as cash for the whole total', () => {
    expect(newPaymentChoice()).toEqual({ mode: 'cash', mixed: { cash: '', card: '', transfer: '' } });
    expect(paymentsFromChoice(newPaymentChoice(), 5_000)).toEqual([{ method: 'cash', amount: 5_000 }]);
  });

  it.each([
    ['credit', choice({ mode: 'credit', single: '50' }), 5_000, []],
    ['an empty single text', choice({ mode: 'cash', single: '' }), 5_000, []],
    ['an unreadable single text', choice({ mode: 'card', single: '5,,0' }), 5_000, null],
    [
      'a typed part of the total',
      choice({ mode: 'transfer', single: '20,5' }),
      5_000,
      [{ method: 'transfer', amount: 2_050 }],
    ],
    ['a zero total', choice({ mode: 'card' }), 0, []],
    [
      'mixed texts',
      mixed('100', '', '50,5'),
      50_000,
      [
        { method: 'cash', amount: 10_000 },
        { method: 'transfer', amount: 5_050 },
      ],
    ],
    ['mixed texts all empty', mixed('', '', ''), 50_000, []],
    ['one unreadable mixed text', mixed('100', 'x', '50'), 50_000, null],
    ['mixed zeros', mixed('0', '0,00', '   '), 50_000, []],
    [
      'mixed amounts each within the bound of a payment',
      mixed('100.000.000', '50.000.000', ''),
      15_000_000_000,
      [
        { method: 'cash', amount: 10_000_000_000 },
        { method: 'card', amount: 5_000_000_000 },
      ],
    ],
    ['a mixed amount above the bound of a payment', mixed('100.000.000,01', '', ''), 50_000, null],
    ['a single amount above the bound of a payment', choice({ mode: 'cash', single: '100000001' }), 50_000, null],
    ['a total above the bound of a payment, paid in one', choice({ mode: 'card' }), 10_000_000_001, null],
    ['a total above the bound of a payment, on account', choice({ mode: 'credit' }), 10_000_000_001, []],
  ])('%s', (_, given, total, payments) => {
    expect(paymentsFromChoice(given, total)).toEqual(payments);
  });
});

describe('settlement', () => {
  it.each([
    [10_000, 12_000, [], { refund: 2_000, owed: 0, pay: 0, credit: 0 }],
    [10_000, 4_000, [{ amount: 3_000 }], { refund: 0, owed: 6_000, pay: 3_000, credit: 3_000 }],
    [10_000, 4_000, [{ amount: 7_000 }], { refund: 0, owed: 6_000, pay: 7_000, credit: -1_000 }],
    [10_000, 0, [{ amount: 4_000 }, { amount: 6_000 }], { refund: 0, owed: 10_000, pay: 10_000, credit: 0 }],
    [10_000, 10_000, [], { refund: 0, owed: 0, pay: 0, credit: 0 }],
  ])('price %d, paid %d, paying %j', (price, paid, payments, expected) => {
    expect(settlement(price, paid, payments)).toEqual(expected);
  });

  it('counts no payments as 0', () => {
    expect(settlement(10_000, 4_000)).toEqual({ refund: 0, owed: 6_000, pay: 0, credit: 6_000 });
  });
});
