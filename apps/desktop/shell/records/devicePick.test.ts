import { describe, expect, it } from 'vitest';
import type { DeviceModel } from '../../domain';
import {
  devicePickCategory,
  devicePickLabel,
  devicePickToRequest,
  distinctIdentifiers,
  newDevicePick,
  newModelPick,
  parseIdentifierField,
  storageLabel,
  type DevicePick,
} from './devicePick';

const model: DeviceModel = {
  id: '0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9',
  brand: 'Apple',
  name: 'iPhone 15 Pro',
  category: 'phone',
  storageOptions: [512, 1024],
  colorOptions: ['Siyah Titanyum'],
  shopOnly: false,
};

const existing: DevicePick = {
  kind: 'existing',
  itemId: '11111111-2222-4333-8444-555555555555',
  device: 'Samsung Galaxy S23 · 256 GB',
  category: 'tablet',
  warranty: null,
};

describe('device picks', () => {
  it('starts empty and takes a model with its first storage option', () => {
    expect(newDevicePick()).toEqual({ kind: 'new', model: null, storageGb: null, color: '', identifiers: [] });
    expect(newModelPick(model)).toEqual({ kind: 'new', model, storageGb: 512, color: '', identifiers: [] });
    expect(newModelPick({ ...model, storageOptions: [] }).storageGb).toBeNull();
  });

  it.each([
    ['an existing unit', existing, 'tablet'],
    ['a new unit of a model', newModelPick(model), 'phone'],
    ['nothing chosen', newDevicePick(), null],
  ])('knows the category of %s', (_, pick, category) => {
    expect(devicePickCategory(pick)).toBe(category);
  });

  it.each([
    ['an existing unit', existing, 'Samsung Galaxy S23 · 256 GB'],
    [
      'a model with storage and colour',
      { ...newModelPick(model), storageGb: 1024, color: '  Mavi ' },
      'Apple iPhone 15 Pro · 1024 GB · Mavi',
    ],
    ['a model without storage', { ...newModelPick(model), storageGb: null, color: ' ' }, 'Apple iPhone 15 Pro'],
    ['nothing chosen', newDevicePick(), ''],
  ])('labels %s', (_, pick, label) => {
    expect(devicePickLabel(pick as DevicePick)).toBe(label);
  });

  it('turns a pick into the request’s device', () => {
    expect(devicePickToRequest(existing)).toEqual({ itemId: existing.itemId });
    expect(devicePickToRequest(newDevicePick())).toBeNull();
    expect(
      devicePickToRequest({
        ...newModelPick(model),
        color: ' Mavi ',
        identifiers: [{ kind: 'imei', value: '490154203237518' }],
      }),
    ).toEqual({
      modelId: model.id,
      category: 'phone',
      attributes: { storageGb: 512, color: 'Mavi' },
      identifiers: [{ kind: 'imei', value: '490154203237518' }],
    });
    expect(devicePickToRequest({ ...newModelPick(model), storageGb: null, color: '   ' })).toEqual({
      modelId: model.id,
      category: 'phone',
      attributes: {},
      identifiers: [],
    });
  });

  it.each([
    [64, '64 GB'],
    [512, '512 GB'],
    [1024, '1 TB'],
    [2048, '2 TB'],
    [1536, '1,5 TB'],
  ])('writes %i GB as %s', (gb, label) => {
    expect(storageLabel(gb)).toBe(label);
  });
});

describe('identifier fields', () => {
  it.each([
    ['imei', '', null],
    ['imei', '   ', null],
    ['imei', '490154203237518', { kind: 'imei', value: '490154203237518' }],
    ['imei', '49 015420 323751 8', { kind: 'imei', value: '490154203237518' }],
    ['imei', 'IMEI:490154203237518', { kind: 'imei', value: '490154203237518' }],
    ['imei', '490154203237517', null],
    ['imei', '49015420323751', null],
    ['serial', '', null],
    ['serial', 'c02 xk1', { kind: 'serial', value: 'C02XK1' }],
    ['serial', 'ab', null],
    ['serial', 'A'.repeat(40), { kind: 'serial', value: 'A'.repeat(40) }],
    ['serial', 'A'.repeat(41), null],
  ] as const)('a %s field holding %j gives %j', (kind, text, expected) => {
    expect(parseIdentifierField(kind, text)).toEqual(expected);
  });

  it('keeps the field order and drops a later repeat', () => {
    const a = { kind: 'imei', value: '490154203237518' } as const;
    const b = { kind: 'serial', value: 'C02XK1' } as const;
    expect(distinctIdentifiers([a, null, a, b])).toEqual([a, b]);
    expect(distinctIdentifiers([null, null])).toEqual([]);
  });
});
