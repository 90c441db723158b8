import { describe, expect, it } from 'vitest';
import { makeMoneyEntrySchema } from '../../domain';
import {
  amountInvalid,
  amountTooLarge,
  checkMoneyForm,
  existingOwnName,
  moneyRequest,
  type MoneyFormState,
} from './moneyForm';

const BRANCH = '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e82';
// 21:30 UTC on 7 March is already 8 March in Istanbul.
const schema = makeMoneyEntrySchema(() => new Date('2026-03-07T21:30:00Z'));

function form(fields: Partial<MoneyFormState> = {}): MoneyFormState {
  return {
    branchId: BRANCH,
    kind: 'expense',
    amount: '1.234,50',
    category: { kind: 'code', code: 'rent' },
    method: 'cash',
    day: '2026-03-08',
    note: '',
    ...fields,
  };
}

describe('the amount field', () => {
  it.each([
    ['', false],
    ['  ', false],
    ['0', true],
    ['0,00', true],
    ['abc', true],
    ['-5', true],
    ['12,345', true],
    ['1.234,50', false],
    ['0,01', false],
  ])('%j shows the error: %s', (text, invalid) => {
    expect(amountInvalid(text)).toBe(invalid);
  });

  it('names the bound of a money entry, a tenth of that of a payment', () => {
    expect(amountTooLarge('10.000.000')).toBeUndefined();
    expect(amountTooLarge('10.000.000,01')).toBe('Tutar en fazla ₺10.000.000 olabilir.');
    expect(amountTooLarge('abc')).toBeUndefined();
    const check = checkMoneyForm(form({ amount: '10.000.000,01' }), schema);
    expect(check).toEqual({ ok: false, missingAmountOrCategory: true });
    expect(checkMoneyForm(form({ amount: '10.000.000' }), schema).ok).toBe(true);
  });
});

describe('the request of the form', () => {
  it('carries the amount in kuruş, the day and the trimmed note', () => {
    expect(moneyRequest(form({ note: '  mart kirası ' }))).toEqual({
      branchId: BRANCH,
      kind: 'expense',
      category: 'rent',
      amount: 123_450,
      method: 'cash',
      occurredOn: '2026-03-08',
      note: 'mart kirası',
    });
  });

  it('leaves out a cleared day and a blank note', () => {
    const request = moneyRequest(form({ day: null, note: '   ' }));
    expect(request).not.toHaveProperty('occurredOn');
    expect(request).not.toHaveProperty('note');
  });

  it.each([
    ['an own name', { kind: 'own', name: 'Kırtasiye' } as const, { category: 'custom', customCategory: 'Kırtasiye' }],
    [
      'a new name',
      { kind: 'new', text: '  Çay  ocağı ' } as const,
      { category: 'custom', customCategory: '  Çay  ocağı ' },
    ],
    ['a new name not typed yet', { kind: 'new', text: '  ' } as const, { category: 'custom' }],
  ])('%s goes out as a custom category', (_, category, fields) => {
    const request = moneyRequest(form({ category }));
    expect(request).toMatchObject(fields);
    if (!('customCategory' in fields)) expect(request).not.toHaveProperty('customCategory');
  });
});

describe('when the form may be saved', () => {
  it.each<[string, Partial<MoneyFormState>, boolean | 'ok']>([
    ['a complete expense', {}, 'ok'],
    ['today in Istanbul, though a computer west of it is still on the 7th', { day: '2026-03-08' }, 'ok'],
    ['no day: the API takes today', { day: null }, 'ok'],
    ['the smallest amount', { amount: '0,01' }, 'ok'],
    ['the largest amount, ₺10.000.000', { amount: '10.000.000' }, 'ok'],
    ['one kuruş over the largest amount', { amount: '10.000.000,01' }, true],
    ['an amount of 0', { amount: '0' }, true],
    ['letters as the amount', { amount: 'on bin' }, true],
    ['no amount', { amount: '' }, true],
    ['no category', { category: null }, true],
    ['an income code on an expense', { category: { kind: 'code', code: 'line' } }, true],
    ['a new category without a name', { category: { kind: 'new', text: ' ' } }, true],
    ['a new category name of 41 characters', { category: { kind: 'new', text: 'x'.repeat(41) } }, true],
    ['a day after today in Istanbul', { day: '2026-03-09' }, false],
    ['no branch chosen yet', { branchId: null }, false],
    ['a note of 501 characters', { note: 'n'.repeat(501) }, false],
  ])('%s', (_, fields, expected) => {
    const check = checkMoneyForm(form(fields), schema);
    if (expected === 'ok') {
      expect(check.ok).toBe(true);
    } else {
      expect(check).toEqual({ ok: false, missingAmountOrCategory: expected });
    }
  });

  it('an income with its own code passes', () => {
    expect(checkMoneyForm(form({ kind: 'income', category: { kind: 'code', code: 'line' } }), schema).ok).toBe(true);
  });
});

describe('a new category name that the shop already has', () => {
  it.each([
    ['Kırtasiye', 'Kırtasiye'],
    ['  Çay   ocağı ', 'Çay ocağı'],
    ['kırtasiye', undefined],
    ['', undefined],
    ['Kırtasiye 2', undefined],
  ])('%j picks %j', (text, picked) => {
    expect(existingOwnName(text, ['Kırtasiye', 'Çay ocağı'])).toBe(picked);
  });
});
