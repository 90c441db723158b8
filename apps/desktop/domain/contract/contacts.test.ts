import { describe, expect, it } from 'vitest';
import {
  accountPaymentSchema,
  analyticsQuerySchema,
  contactListQuerySchema,
  contactSchema,
  contactUpdateSchema,
  dealPaymentSchema,
  makeMoneyEntrySchema,
  moneyEntryListQuerySchema,
  paymentSchema,
  paymentVoidSchema,
  voidReasonSchema,
} from './contacts';
import { clean, ID_A, issuesOf } from './testing';

describe('contacts', () => {
  it.each([
    ['  ali  veli ', 'Ali  Veli'],
    ['ilker ışık', 'İlker Işık'],
    ['çağrı öztürk', 'Çağrı Öztürk'],
    ['mehmet McDonald', 'Mehmet McDonald'],
  ])('capitalises the name %j as %j', (name, carried) => {
    expect(clean(contactSchema, { name })).toStrictEqual({ name: carried });
  });

  it('leaves blank optional texts out when creating and clears them when editing', () => {
    const body = { name: 'Ali', phone: '', email: '   ', nationalId: '' };
    expect(clean(contactSchema, body)).toStrictEqual({ name: 'Ali' });
    expect(clean(contactUpdateSchema, body)).toStrictEqual({ name: 'Ali', phone: null, email: null, nationalId: null });
  });

  it('carries cleaned values', () => {
    expect(
      clean(contactSchema, {
        name: 'ali',
        phone: '+90 (532) 111-22-33',
        email: ' Ali@X.com ',
        nationalId: '100 000 001 46',
      }),
    ).toStrictEqual({ name: 'Ali', phone: '+905321112233', email: 'ali@x.com', nationalId: '10000000146' });
  });

  it.each([
    ['no name', { name: '  ' }, ['name: too short']],
    ['a bad phone', { name: 'Ali', phone: '0212' }, ['phone: invalid phone']],
    ['a bad national id', { name: 'Ali', nationalId: '10000000147' }, ['nationalId: invalid national id']],
    ['a long e-mail', { name: 'Ali', email: `${'a'.repeat(250)}@x.com` }, ['email: too long']],
    // A label printer reads RS and DLE as the start of a command.
    ['a name with printer commands', { name: 'Ali\u001eXZ\u001eXA\u0010JR' }, ['name: control character']],
    ['a name with a tab', { name: 'ayşe\tnur' }, ['name: control character']],
    ['a name with DEL', { name: 'Ali\u007f' }, ['name: control character']],
  ])('creation refuses %s', (_, input, issues) => {
    expect(issuesOf(contactSchema, input)).toEqual(issues);
  });

  it('an edit needs the phone key and accepts clearing the national id', () => {
    expect(issuesOf(contactUpdateSchema, { name: 'Ali' })).toEqual(['phone: required']);
    expect(issuesOf(contactUpdateSchema, { name: 'Ali\u0010JR', phone: null })).toEqual(['name: control character']);
    expect(clean(contactUpdateSchema, { name: 'Ali', phone: null, nationalId: null })).toStrictEqual({
      name: 'Ali',
      phone: null,
      nationalId: null,
    });
  });

  it('list query', () => {
    expect(clean(contactListQuerySchema, { q: '  ali ', sort: 'owes', offset: '40' })).toEqual({
      q: 'ali',
      sort: 'owes',
      offset: 40,
    });
    expect(issuesOf(contactListQuerySchema, { q: 'x'.repeat(61), balance: 'all' })).toEqual([
      'q: too long',
      'balance: unknown code',
    ]);
  });
});

describe('payments and voids', () => {
  it('a payment goes in unless it says otherwise', () => {
    expect(clean(paymentSchema, { amount: 100, method: 'cash' })).toEqual({
      amount: 100,
      method: 'cash',
      direction: 'in',
    });
    expect(clean(paymentSchema, { amount: 100, method: 'card', direction: 'out' })).toMatchObject({ direction: 'out' });
  });

  it.each([
    [{ amount: 0, method: 'cash' }, ['amount: too small']],
    [{ amount: 10_000_000_001, method: 'cash' }, ['amount: too large']],
    [{ amount: 10.5, method: 'cash' }, ['amount: expected a whole number']],
    [{ amount: '100', method: 'cash' }, ['amount: expected a number']],
    [{ amount: 100, method: 'cheque' }, ['method: unknown code']],
  ])('a payment refuses %j', (input, issues) => {
    expect(issuesOf(paymentSchema, input)).toEqual(issues);
  });

  it('the same amount that a money entry refuses passes as a payment', () => {
    expect(issuesOf(paymentSchema, { amount: 1_000_000_001, method: 'cash' })).toEqual([]);
  });

  it('a deal payment has no direction and an account payment names its branch', () => {
    expect(clean(dealPaymentSchema, { amount: 5, method: 'transfer', direction: 'out' })).toStrictEqual({
      amount: 5,
      method: 'transfer',
    });
    expect(issuesOf(accountPaymentSchema, { amount: 5, method: 'cash' })).toEqual(['branchId: required']);
  });

  it('a payment void may go without a reason, other voids may not', () => {
    expect(clean(paymentVoidSchema, {})).toEqual({});
    expect(clean(paymentVoidSchema, { reason: ' yanlış ' })).toEqual({ reason: 'yanlış' });
    expect(issuesOf(voidReasonSchema, { reason: '  ' })).toEqual(['reason: too short']);
    expect(issuesOf(voidReasonSchema, { reason: 'x'.repeat(201) })).toEqual(['reason: too long']);
  });
});

describe('money entries', () => {
  // 21:30 UTC on 13 December is already 14 December in Istanbul.
  const schema = makeMoneyEntrySchema(() => new Date('2026-12-13T21:30:00Z'));
  const entry = { branchId: ID_A, kind: 'expense', category: 'rent', amount: 150_000, method: 'cash' };

  it.each([
    ['income with an expense code', { ...entry, kind: 'income' }, ['category: unknown category']],
    ['custom without a name', { ...entry, category: 'custom' }, ['customCategory: name required']],
    ['a blank custom name', { ...entry, category: 'custom', customCategory: '   ' }, ['customCategory: too short']],
    ['the day after Istanbul’s today', { ...entry, occurredOn: '2026-12-15' }, ['occurredOn: future day']],
    ['an amount above the entry bound', { ...entry, amount: 1_000_000_001 }, ['amount: too large']],
    ['an amount of 0', { ...entry, amount: 0 }, ['amount: too small']],
    ['a category with blanks', { ...entry, category: ' rent' }, ['category: unknown category']],
  ])('refuses %s', (_, input, issues) => {
    expect(issuesOf(schema, input)).toEqual(issues);
  });

  it('accepts Istanbul’s today even when a computer behind it still shows the day before', () => {
    expect(issuesOf(schema, { ...entry, occurredOn: '2026-12-14' })).toEqual([]);
  });

  it('drops a custom name given with a listed category', () => {
    expect(clean(schema, { ...entry, customCategory: 'Depo kirası' })).toStrictEqual(entry);
  });

  it('collapses the blanks of a custom name', () => {
    expect(clean(schema, { ...entry, category: 'custom', customCategory: '  Depo    kirası ' })).toMatchObject({
      customCategory: 'Depo kirası',
    });
  });

  it('list and report queries fill their defaults', () => {
    expect(clean(moneyEntryListQuerySchema, {})).toEqual({ sort: 'newest', offset: 0 });
    expect(clean(moneyEntryListQuerySchema, { month: '2026-13', category: ' kira ' })).toMatchObject({
      month: '2026-13',
      category: 'kira',
    });
    expect(issuesOf(moneyEntryListQuerySchema, { month: '2026-1' })).toEqual(['month: invalid month']);
    expect(clean(analyticsQuerySchema, {})).toEqual({ range: '30d' });
    expect(issuesOf(analyticsQuerySchema, { range: '1y' })).toEqual(['range: unknown code']);
  });
});
