import { describe, expect, it } from 'vitest';
import { batteryInput, newDeviceDetailsForm, validateDeviceDetails, withKind, type DeviceDetailsForm } from './details';

const A = '356938035643809';
const B = '490154203237518';

const used = (over: Partial<DeviceDetailsForm> = {}): DeviceDetailsForm => ({
  ...newDeviceDetailsForm(),
  kind: 'used',
  condition: 'flawless',
  ...over,
});

describe('validateDeviceDetails: condition', () => {
  it('asks for the kind first, then for the grade', () => {
    expect(validateDeviceDetails(newDeviceDetailsForm(), 'phone', [])).toEqual({
      errors: { condition: 'Cihazın durumunu seçin.' },
    });
    expect(validateDeviceDetails({ ...newDeviceDetailsForm(), kind: 'used' }, 'phone', [])).toEqual({
      errors: { condition: 'Durumu seçin' },
    });
  });

  it('drops the grade when the kind goes from used to new and back', () => {
    const back = withKind(withKind(used(), 'new'), 'used');
    expect(back.condition).toBeNull();
    expect(validateDeviceDetails(back, 'phone', [])).toEqual({ errors: { condition: 'Durumu seçin' } });
    expect(withKind(used({ condition: 'faulty' }), 'refurbished').condition).toBe('faulty');
  });

  it('sends a refurbished device as its grade with the flag', () => {
    expect(
      validateDeviceDetails(used({ kind: 'refurbished', condition: 'light_scratches' }), 'phone', []),
    ).toMatchObject({
      details: { condition: 'light_scratches', refurbished: true },
    });
  });
});

describe('validateDeviceDetails: battery', () => {
  it('sends a battery typed for a phone as a number and none for a console', () => {
    expect(validateDeviceDetails(used({ battery: '87' }), 'phone', [])).toMatchObject({
      details: { batteryHealth: 87 },
    });
    expect(validateDeviceDetails(used({ battery: '87' }), 'console', [])).not.toHaveProperty('details.batteryHealth');
  });

  it.each([
    ['150', '100'],
    ['9a8', '98'],
    ['1000', '100'],
    ['', ''],
  ])('keeps %j as %j', (typed, shown) => expect(batteryInput(typed)).toBe(shown));
});

describe('validateDeviceDetails: Turkish SIM of a device from abroad', () => {
  it('asks for the registration day of an IMEI that e-Devlet calls registered, and sends it as registered', () => {
    const form = used({
      origin: 'abroad',
      edevlet: { [A]: { imei: A, result: 'registered' } },
      sim: { [A]: { use: 'unknown', since: null, registeredAt: '2025-03-01' } },
    });
    expect(validateDeviceDetails(form, 'phone', [A, B])).toMatchObject({
      details: {
        simUse: [
          { imei: A, unknown: false, registered: true, registeredAt: '2025-03-01' },
          { imei: B, unknown: true, registered: false },
        ],
      },
    });
  });

  it('needs a day for the use "Tarih", and sends "Bilinmiyor" as unknown', () => {
    const dated = used({ origin: 'abroad', sim: { [A]: { use: 'date', since: null, registeredAt: null } } });
    expect(validateDeviceDetails(dated, 'phone', [A])).toEqual({ errors: { sim: 'Tarih seç' } });
    const withDay = used({ origin: 'abroad', sim: { [A]: { use: 'date', since: '2026-11-01', registeredAt: null } } });
    expect(validateDeviceDetails(withDay, 'phone', [A])).toMatchObject({
      details: { simUse: [{ imei: A, since: '2026-11-01', unknown: false, registered: false }] },
    });
    const unused = used({ origin: 'abroad', sim: { [A]: { use: 'unused', since: null, registeredAt: null } } });
    expect(validateDeviceDetails(unused, 'phone', [A])).toMatchObject({
      details: { simUse: [{ imei: A, unknown: false, registered: false }] },
    });
  });

  it('sends no SIM use for a device from Turkey', () => {
    const form = used({ origin: 'tr', sim: { [A]: { use: 'date', since: null, registeredAt: null } } });
    expect(validateDeviceDetails(form, 'phone', [A])).toMatchObject({ details: { origin: 'tr', simUse: [] } });
  });
});

describe('validateDeviceDetails: warranty, box and note', () => {
  it.each([
    [
      'a running warranty without a day',
      { warranty: 'active', warrantyEnd: null },
      { errors: { warranty: 'Tarih seç' } },
    ],
    [
      'an ended one without a day',
      { warranty: 'ended', warrantyEnd: null },
      { details: expect.not.objectContaining({ warrantyEnd: expect.anything() }) },
    ],
    [
      'a running one with its day',
      { warranty: 'active', warrantyEnd: '2027-06-01' },
      { details: expect.objectContaining({ warrantyEnd: '2027-06-01' }) },
    ],
  ] as const)('%s', (_, over, expected) => {
    expect(validateDeviceDetails(used(over as Partial<DeviceDetailsForm>), 'phone', [])).toEqual(expected);
  });

  it('keeps only the box codes of the category, in picking order, then the custom entries; a blank note is left out', () => {
    const form = used({ box: ['charger', 'controller', 'box'], customBox: ['Kılıf (siyah)'], note: '  ' });
    const result = validateDeviceDetails(form, 'phone', []);
    expect(result).toMatchObject({ details: { boxContents: ['charger', 'box', 'Kılıf (siyah)'] } });
    expect(result).not.toHaveProperty('details.note');
  });

  it('reports every failing area at once', () => {
    const form = {
      ...newDeviceDetailsForm(),
      battery: '',
      warranty: 'active' as const,
      origin: 'abroad' as const,
      sim: { [A]: { use: 'date' as const, since: null, registeredAt: null } },
    };
    expect(validateDeviceDetails(form, 'phone', [A])).toEqual({
      errors: { condition: 'Cihazın durumunu seçin.', sim: 'Tarih seç', warranty: 'Tarih seç' },
    });
  });
});
