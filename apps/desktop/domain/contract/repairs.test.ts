import { describe, expect, it } from 'vitest';
import {
  deliverSchema,
  deviceModelSchema,
  deviceRefSchema,
  identifierSchema,
  itemLookupQuerySchema,
  modelSearchQuerySchema,
  newUnitSchema,
  passcodeSchema,
  repairCreateSchema,
  repairEditSchema,
  repairListQuerySchema,
  repairPartSchema,
  statusChangeSchema,
  statusUndoSchema,
} from './repairs';
import { clean, ID_A, ID_B, IMEI_1, IMEI_2, IMEI_3, issuesOf } from './testing';

const imei = (value: string) => ({ kind: 'imei', value });
const serial = (value: string) => ({ kind: 'serial', value });

describe('identifiers and device units', () => {
  it.each([
    [imei(`${IMEI_1.slice(0, 5)} ${IMEI_1.slice(5)}`), imei(IMEI_1)],
    [serial('  c02x k1 ab  '), serial('C02XK1AB')],
  ])('%j is carried as %j', (input, output) => {
    expect(clean(identifierSchema, input)).toEqual(output);
  });

  it.each([
    [imei('490154203237519'), ['value: invalid IMEI']],
    [serial(' a b '), ['value: too short']],
    [serial('x'.repeat(41)), ['value: too long']],
    [{ kind: 'mac', value: 'x' }, ['kind: unknown identifier kind']],
  ])('%j is refused', (input, issues) => {
    expect(issuesOf(identifierSchema, input)).toEqual(issues);
  });

  const unit = { customName: 'iPhone 13', category: 'phone' };

  it('drops a repeated identifier before counting', () => {
    const ids = [imei(IMEI_1), imei(IMEI_2), imei(IMEI_1)];
    expect(clean(newUnitSchema, { ...unit, identifiers: ids })).toStrictEqual({
      ...unit,
      attributes: {},
      identifiers: [imei(IMEI_1), imei(IMEI_2)],
    });
  });

  it.each([
    [
      'three different IMEIs',
      { ...unit, identifiers: [imei(IMEI_1), imei(IMEI_2), imei(IMEI_3)] },
      ['identifiers: at most two IMEIs and one serial'],
    ],
    [
      'two serials',
      { ...unit, identifiers: [serial('ABC1'), serial('ABC2')] },
      ['identifiers: at most two IMEIs and one serial'],
    ],
    [
      'an IMEI on a laptop',
      { customName: 'ThinkPad', category: 'laptop', identifiers: [imei(IMEI_1)] },
      ['identifiers: no IMEI for this kind of device'],
    ],
    ['neither model nor name', { category: 'phone' }, ['modelId: model or custom name required']],
    ['a storage of 0 GB', { ...unit, attributes: { storageGb: 0 } }, ['attributes.storageGb: too small']],
  ])('a new unit refuses %s', (_, input, issues) => {
    expect(issuesOf(newUnitSchema, input)).toEqual(issues);
  });

  it('a laptop carries its serial without blanks, in upper case', () => {
    expect(
      clean(newUnitSchema, { modelId: ID_A, category: 'laptop', identifiers: [serial(' pf 2x9 ')] }),
    ).toMatchObject({
      identifiers: [serial('PF2X9')],
    });
  });

  it('a known unit is read by its id alone', () => {
    expect(clean(deviceRefSchema, { itemId: ID_A, category: 'laptop', identifiers: [imei(IMEI_1)] })).toStrictEqual({
      itemId: ID_A,
    });
  });

  it('a device reference without a valid item id is read as a new unit', () => {
    expect(clean(deviceRefSchema, { itemId: 'x', customName: 'Galaxy', category: 'phone' })).toMatchObject({
      customName: 'Galaxy',
    });
    expect(
      issuesOf(deviceRefSchema, { customName: 'Galaxy', category: 'laptop', identifiers: [imei(IMEI_1)] }),
    ).toEqual(['identifiers: no IMEI for this kind of device']);
  });
});

describe('passcodes', () => {
  it.each([
    [{ kind: 'pin', value: '0000' }, []],
    [{ kind: 'pin', value: '123' }, ['value: invalid PIN']],
    [{ kind: 'pin', value: '12345678901234567' }, ['value: invalid PIN']],
    [{ kind: 'pin', value: '12a4' }, ['value: invalid PIN']],
    [{ kind: 'password', value: ' s3cret ' }, []],
    [{ kind: 'password', value: '' }, ['value: too short']],
    [{ kind: 'password', value: 'x'.repeat(65) }, ['value: too long']],
    [{ kind: 'pattern', value: '1-5-9-6' }, []],
    [{ kind: 'pattern', value: '1-2-3' }, ['value: invalid pattern']],
  ])('%j', (input, issues) => {
    expect(issuesOf(passcodeSchema, input)).toEqual(issues);
  });

  it('keeps a password exactly as typed', () => {
    expect(clean(passcodeSchema, { kind: 'password', value: ' s3cret ' })).toEqual({
      kind: 'password',
      value: ' s3cret ',
    });
  });
});

describe('tickets', () => {
  const ticket = { branchId: ID_A, contactId: ID_B, item: { itemId: ID_A }, faults: ['screen_broken'] };

  it('fills the intake defaults and drops blank notes', () => {
    expect(clean(repairCreateSchema, { ...ticket, faultNote: '  ', preexistingDamage: '' })).toStrictEqual({
      ...ticket,
      customFaults: [],
      accessories: [],
      customAccessories: [],
      promisedAllDay: false,
    });
  });

  it.each([
    ['a custom fault', { ...ticket, faults: [], customFaults: [' Kamera lekeli '] }],
    ['a fault note', { ...ticket, faults: undefined, faultNote: ' Ara ara donuyor ' }],
    ['an equal estimate range', { ...ticket, estimate: 5000, estimateMax: 5000 }],
    ['an estimate alone', { ...ticket, estimate: 5000 }],
    [
      'a window equal at both ends',
      { ...ticket, promisedAt: '2026-12-14T12:00:00+03:00', promisedUntil: '2026-12-14T09:00:00Z' },
    ],
    ['a passcode', { ...ticket, passcode: { kind: 'pattern', value: '1-2-3-6-9' } }],
  ])('accepts %s', (_, input) => {
    expect(issuesOf(repairCreateSchema, input)).toEqual([]);
  });

  it.each([
    ['no fault and a blank note', { ...ticket, faults: [], faultNote: '   ' }, ['faults: fault required']],
    ['an unknown fault code', { ...ticket, faults: ['broken'] }, ['faults.0: unknown code']],
    ['13 faults', { ...ticket, faults: Array(13).fill('battery') }, ['faults: too many']],
    [
      'a maximum under the estimate',
      { ...ticket, estimate: 5000, estimateMax: 4999 },
      ['estimateMax: range must be min ≤ max'],
    ],
    ['a maximum without an estimate', { ...ticket, estimateMax: 5000 }, ['estimateMax: range must be min ≤ max']],
    [
      'an end without a start',
      { ...ticket, promisedUntil: '2026-12-14T09:00:00Z' },
      ['promisedUntil: window must be start ≤ end'],
    ],
    [
      'an end before the start',
      { ...ticket, promisedAt: '2026-12-14T12:00:01+03:00', promisedUntil: '2026-12-14T09:00:00Z' },
      ['promisedUntil: window must be start ≤ end'],
    ],
    ['no customer', { ...ticket, contactId: undefined }, ['contactId: required']],
  ])('refuses %s', (_, input, issues) => {
    expect(issuesOf(repairCreateSchema, input)).toEqual(issues);
  });

  it('an edit may remove the passcode but not store a short PIN', () => {
    const edit = { faults: ['battery'] };
    expect(clean(repairEditSchema, { ...edit, passcode: null })).toMatchObject({ passcode: null });
    expect(issuesOf(repairEditSchema, { ...edit, passcode: { kind: 'pin', value: '123' } })).toEqual([
      'passcode.value: invalid PIN',
    ]);
    expect(issuesOf(repairEditSchema, {})).toEqual(['faults: fault required']);
    expect(issuesOf(repairEditSchema, { ...edit, warrantyDays: 731, finalPrice: -1 })).toEqual([
      'finalPrice: too small',
      'warrantyDays: too large',
    ]);
  });
});

describe('status, parts and delivery', () => {
  it.each([
    [{ to: 'awaiting_approval' }, ['price: price required']],
    [{ to: 'awaiting_approval', price: 0 }, []],
    [{ to: 'delivered' }, ['to: unknown code']],
    [{ to: 'ready', note: '' }, []],
    [{ to: 'ready', note: 'x'.repeat(501) }, ['note: too long']],
  ])('status change %j', (input, issues) => {
    expect(issuesOf(statusChangeSchema, input)).toEqual(issues);
  });

  it('undo names the event', () => {
    expect(issuesOf(statusUndoSchema, { eventId: 'e1' })).toEqual(['eventId: invalid uuid']);
  });

  it('a part counts one unless told', () => {
    expect(clean(repairPartSchema, { name: ' Ekran ' })).toEqual({ name: 'Ekran', qty: 1 });
    expect(issuesOf(repairPartSchema, { name: 'Ekran', qty: 1000 })).toEqual(['qty: too large']);
  });

  it('a delivery carries up to five payments, each going in by default', () => {
    const delivery = { outcome: 'repaired', finalPrice: 120_000, payments: [{ amount: 120_000, method: 'card' }] };
    expect(clean(deliverSchema, delivery)).toEqual({
      ...delivery,
      payments: [{ amount: 120_000, method: 'card', direction: 'in' }],
    });
    const six = Array(6).fill({ amount: 1, method: 'cash' });
    expect(issuesOf(deliverSchema, { ...delivery, payments: six })).toEqual(['payments: too many']);
    expect(issuesOf(deliverSchema, { outcome: 'lost', finalPrice: 0 })).toEqual(['outcome: unknown code']);
  });
});

describe('queries and models', () => {
  it.each([
    [{}, { offset: 0 }],
    [
      { status: 'open', due: 'today', q: ' 0532 ', offset: '20' },
      { status: 'open', due: 'today', q: '0532', offset: 20 },
    ],
    [{ status: 'ready' }, { status: 'ready', offset: 0 }],
    [
      { status: 'awaiting_parts', sort: 'promised' },
      { status: 'awaiting_parts', sort: 'promised', offset: 0 },
    ],
  ])('repair list %j', (input, output) => {
    expect(clean(repairListQuerySchema, input)).toEqual(output);
  });

  it.each([
    [{ status: 'all' }, ['status: unknown code']],
    [{ due: 'tomorrow' }, ['due: unknown code']],
    [{ offset: '5001' }, ['offset: invalid offset']],
  ])('repair list refuses %j', (input, issues) => {
    expect(issuesOf(repairListQuerySchema, input)).toEqual(issues);
  });

  it('folds the Turkish i of a model search', () => {
    expect(clean(modelSearchQuerySchema, { q: ' İPHONE ıphone Iİ ' })).toEqual({ q: 'iPHONE iphone Ii', offset: 0 });
    expect(clean(modelSearchQuerySchema, {})).toEqual({ q: '', offset: 0 });
  });

  it('a device model is trimmed and bounded', () => {
    expect(clean(deviceModelSchema, { brand: ' Apple ', name: ' iPhone 15 ', category: 'phone' })).toEqual({
      brand: 'Apple',
      name: 'iPhone 15',
      category: 'phone',
    });
    expect(issuesOf(deviceModelSchema, { brand: 'x'.repeat(41), name: '', category: 'car' })).toEqual([
      'brand: too long',
      'name: too short',
      'category: unknown code',
    ]);
  });

  // What a label prints of a device and a fault holds no control byte: a label printer reads RS and DLE as commands.
  it.each([
    ['a model brand', deviceModelSchema, { brand: 'Apple\u001eXZ', name: 'iPhone', category: 'phone' }, 'brand'],
    ['a model name', deviceModelSchema, { brand: 'Apple', name: 'iPhone\u0010JR', category: 'phone' }, 'name'],
    ['a typed device name', newUnitSchema, { customName: 'Tablet\u0007', category: 'tablet' }, 'customName'],
    [
      'a colour',
      newUnitSchema,
      { customName: 'Tablet', category: 'tablet', attributes: { color: 'Mavi\u007f' } },
      'attributes.color',
    ],
    [
      'a typed fault',
      repairCreateSchema,
      { branchId: ID_A, contactId: ID_B, item: { itemId: ID_A }, customFaults: ['Ekran\u001eXA'] },
      'customFaults.0',
    ],
  ])('refuses a control character in %s', (_, schema, input, path) => {
    expect(issuesOf(schema, input)).toEqual([`${path}: control character`]);
  });

  it('an item lookup needs 3 to 40 characters', () => {
    expect(clean(itemLookupQuerySchema, { identifier: ` ${IMEI_1} ` })).toEqual({ identifier: IMEI_1 });
    expect(issuesOf(itemLookupQuerySchema, { identifier: ' ab ' })).toEqual(['identifier: too short']);
  });
});
