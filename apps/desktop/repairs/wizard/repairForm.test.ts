import { describe, expect, it } from 'vitest';
import { repairCreateSchema, repairEditSchema, type DeviceModel, type Repair } from '../../domain';
import type { DevicePick } from '../../shell/records/devicePick';
import {
  deliveryForm,
  deliveryFormErrors,
  missingNote,
  newRepairForm,
  passcodeToSend,
  repairCreateBody,
  repairEditBody,
  repairFormCheck,
  repairFormToFields,
  repairSummaryLines,
  repairToForm,
  termsState,
  type RepairForm,
} from './repairForm';

const BRANCH = '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e82';
const CONTACT = '0b7c1f7e-8a4e-4c39-9d0e-3c5f4b2a1d10';
const OTHER_CONTACT = '0b7c1f7e-8a4e-4c39-9d0e-3c5f4b2a1d11';
const ITEM = '0b7c1f7e-8a4e-4c39-9d0e-3c5f4b2a1d12';
const EARLIER = '0b7c1f7e-8a4e-4c39-9d0e-3c5f4b2a1d13';

const phoneModel: DeviceModel = {
  id: '0b7c1f7e-8a4e-4c39-9d0e-3c5f4b2a1d20',
  brand: 'Apple',
  name: 'iPhone 13',
  category: 'phone',
  storageOptions: [128],
  colorOptions: [],
  shopOnly: false,
};
const laptopModel: DeviceModel = {
  ...phoneModel,
  id: '0b7c1f7e-8a4e-4c39-9d0e-3c5f4b2a1d21',
  brand: 'Lenovo',
  name: 'ThinkPad',
  category: 'laptop',
  storageOptions: [],
};
const newPhone: DevicePick = { kind: 'new', model: phoneModel, storageGb: 128, color: '', identifiers: [] };
const newLaptop: DevicePick = { kind: 'new', model: laptopModel, storageGb: null, color: '', identifiers: [] };
const knownUnit: DevicePick = {
  kind: 'existing',
  itemId: ITEM,
  device: 'Apple iPhone 13',
  category: 'phone',
  warranty: { repairId: EARLIER, ticketNo: 1001, faults: ['battery'], until: '2027-03-01' },
};

const form = (over: Partial<RepairForm> = {}): RepairForm => ({
  ...newRepairForm(),
  faults: ['screen_broken'],
  ...over,
});

const ticket = (over: Partial<Repair> = {}): Repair => ({
  id: '0b7c1f7e-8a4e-4c39-9d0e-3c5f4b2a1d30',
  ticketNo: 1042,
  status: 'in_repair',
  branchId: BRANCH,
  contact: { id: CONTACT, name: 'Ayşe Yılmaz', phone: '+905321112233' },
  device: 'Apple iPhone 13 · 128 GB',
  category: 'phone',
  identifiers: [],
  faults: ['screen_broken', 'Kamera camı çatlak'],
  faultNote: null,
  accessories: ['case', 'Kılıf içinde kart'],
  preexistingDamage: null,
  hasPasscode: true,
  passcodeKind: 'pin',
  promisedAt: null,
  promisedUntil: null,
  promisedAllDay: true,
  estimate: 150_000,
  estimateMax: null,
  approvedPrice: null,
  finalPrice: null,
  paid: 0,
  warrantyDays: null,
  warrantyUntil: null,
  warrantyOfTicketNo: null,
  deliveredAt: null,
  trackCode: 'abc',
  createdAt: '2026-12-10T09:00:00.000Z',
  payments: [],
  parts: [],
  events: [],
  ...over,
});

describe('the form check', () => {
  it.each<[string, string | null, Partial<RepairForm>, object, boolean]>([
    ['a fault chip is enough', 'phone', {}, {}, false],
    ['a note alone is enough', 'phone', { faults: [], faultNote: 'Ses gelmiyor' }, {}, false],
    ['a custom fault alone is enough', 'phone', { faults: [], customFaults: ['Kulaklık girişi'] }, {}, false],
    [
      'neither fault nor note',
      'phone',
      { faults: [], faultNote: '   ' },
      { faults: 'En az bir arıza seçin; listede yoksa kendiniz ekleyin.' },
      true,
    ],
    [
      'a fault the category does not offer does not count',
      'laptop',
      {},
      { faults: 'En az bir arıza seçin; listede yoksa kendiniz ekleyin.' },
      true,
    ],
    [
      'a range with an empty maximum',
      'phone',
      { range: true, estimate: '100', estimateMax: '' },
      { range: 'Aralık hatalı: en fazla tutar en azdan küçük olamaz.' },
      true,
    ],
    [
      'a range whose maximum is below the estimate',
      'phone',
      { range: true, estimate: '100', estimateMax: '99' },
      { range: 'Aralık hatalı: en fazla tutar en azdan küçük olamaz.' },
      true,
    ],
    ['a range turned off no longer counts', 'phone', { range: false, estimate: '100', estimateMax: '' }, {}, false],
    [
      'a window that ends before it starts, the same day',
      'phone',
      { deliveryRange: true, promisedAt: '2026-12-15T23:00:00.000Z', promisedUntil: '2026-12-15T20:00:00.000Z' },
      { delivery: 'Teslimat aralığı hatalı: en geç tarih en erkenden önce olamaz.' },
      true,
    ],
    [
      'a window without its end',
      'phone',
      { deliveryRange: true, promisedAt: '2026-12-15T23:00:00.000Z' },
      { delivery: 'Teslimat aralığı hatalı: en geç tarih en erkenden önce olamaz.' },
      true,
    ],
    ['a PIN of three digits', 'phone', { passcode: { kind: 'pin', value: '123' } }, { lock: true }, true],
    ['a pattern of three dots', 'phone', { passcode: { kind: 'pattern', value: '1-2-3' } }, { lock: true }, true],
    ['an empty lock is no lock', 'phone', { passcode: { kind: 'pin', value: '' } }, {}, false],
    [
      'an estimate above the money bound',
      'phone',
      { estimate: '100.000.000,01' },
      { estimate: 'Tutar en fazla ₺100.000.000 olabilir.' },
      true,
    ],
    [
      'the top of a range above the money bound',
      'phone',
      { range: true, estimate: '100', estimateMax: '200.000.000' },
      { estimate: 'Tutar en fazla ₺100.000.000 olabilir.' },
      true,
    ],
    ['an estimate at the money bound', 'phone', { estimate: '100.000.000' }, {}, false],
    [
      'a fault note with ESC',
      'phone',
      { faults: ['battery'], faultNote: 'Şarj\u001b[2J olmuyor' },
      { faultNote: 'Bu metinde yazdırılamayan bir karakter var. Metni silip yeniden yazın.' },
      true,
    ],
    [
      'damage with a NUL',
      'phone',
      { faults: ['battery'], damage: 'Çizik\u0000' },
      { damage: 'Bu metinde yazdırılamayan bir karakter var. Metni silip yeniden yazın.' },
      true,
    ],
    [
      'a fault note with a right-to-left override, which the receipt would print backwards',
      'phone',
      { faults: ['battery'], faultNote: 'Şarj\u202e olmuyor' },
      { faultNote: 'Bu metinde yazı yönünü değiştiren gizli bir karakter var. Metni silip yeniden yazın.' },
      true,
    ],
    [
      'damage with U+FFFE',
      'phone',
      { faults: ['battery'], damage: 'Çizik\ufffe' },
      { damage: 'Bu metinde yazdırılamayan bir karakter var. Metni silip yeniden yazın.' },
      true,
    ],
    ['a fault note over lines, with a tab', 'phone', { faultNote: 'Şarj olmuyor\n\tEkran da titriyor' }, {}, false],
    [
      'a lock the category does not allow is not checked',
      'smartwatch',
      { faults: ['battery'], passcode: { kind: 'pattern', value: '1' } },
      {},
      false,
    ],
  ])('%s', (_name, category, over, errors, blocks) => {
    expect(repairFormCheck(category, form(over))).toEqual({ errors, blocks });
  });
});

describe('the intake body', () => {
  it('drops faults that the new device’s category does not offer, keeping the order of the rest', () => {
    const f = form({ faults: ['keyboard', 'screen_broken', 'battery'] });
    expect(repairFormToFields('laptop', f).faults).toEqual(['keyboard', 'battery']);
    expect(repairFormToFields('phone', f).faults).toEqual(['screen_broken', 'battery']);
  });

  it('leaves blank texts, unread amounts, a range turned off and a window turned off out', () => {
    const fields = repairFormToFields(
      'phone',
      form({
        faultNote: '  ',
        damage: ' Kasada çizik ',
        estimate: 'abc',
        estimateMax: '900',
        range: false,
        promisedAt: '2026-12-15T23:00:00.000Z',
        promisedUntil: '2026-12-16T23:00:00.000Z',
      }),
    );
    expect(fields).toEqual({
      faults: ['screen_broken'],
      customFaults: [],
      accessories: [],
      customAccessories: [],
      promisedAllDay: true,
      preexistingDamage: 'Kasada çizik',
      promisedAt: '2026-12-15T23:00:00.000Z',
    });
  });

  it.each<[string, DevicePick, 'yes' | 'no' | null, string | undefined]>([
    ['a covered claim on a unit under warranty', knownUnit, 'yes', EARLIER],
    ['the clerk said no', knownUnit, 'no', undefined],
    ['never answered', knownUnit, null, undefined],
  ])('%s', (_name, pick, covered, warrantyOf) => {
    const body = repairCreateBody(BRANCH, CONTACT, pick, form(), covered)!;
    expect(body.warrantyOfRepairId).toBe(warrantyOf);
    expect(body.item).toEqual({ itemId: ITEM });
    expect(repairCreateSchema.safeParse(body).success).toBe(true);
  });

  it('is none for a new device without a model', () => {
    expect(
      repairCreateBody(
        BRANCH,
        CONTACT,
        { kind: 'new', model: null, storageGb: null, color: '', identifiers: [] },
        form(),
        null,
      ),
    ).toBeNull();
  });

  it('sends a lock only of a kind the device allows', () => {
    expect(passcodeToSend('smartwatch', { kind: 'pattern', value: '1-2-3-4' })).toBeNull();
    expect(passcodeToSend('smartwatch', { kind: 'pin', value: '1234' })).toEqual({ kind: 'pin', value: '1234' });
    expect(passcodeToSend('earbuds', { kind: 'pin', value: '1234' })).toBeNull();
    const body = repairCreateBody(
      BRANCH,
      CONTACT,
      newLaptop,
      form({ faults: ['battery'], passcode: { kind: 'pattern', value: '1-2-3-4' } }),
      null,
    )!;
    expect(body.passcode).toBeUndefined();
  });
});

describe('the edit wizard', () => {
  it('starts from the ticket, splitting codes from typed texts, without the stored lock’s value', () => {
    const f = repairToForm(
      ticket({
        estimate: 150_050,
        estimateMax: 200_000,
        promisedUntil: '2026-12-16T20:00:00.000Z',
        promisedAt: '2026-12-15T20:00:00.000Z',
        promisedAllDay: undefined,
      }),
    );
    expect(f).toMatchObject({
      faults: ['screen_broken'],
      customFaults: ['Kamera camı çatlak'],
      accessories: ['case'],
      customAccessories: ['Kılıf içinde kart'],
      passcode: { kind: 'pin', value: '' },
      estimate: '1500,5',
      estimateMax: '2000',
      range: true,
      deliveryRange: true,
      promisedAllDay: true,
    });
    expect(repairToForm(ticket({ hasPasscode: true, passcodeKind: null })).passcode).toEqual({
      kind: 'password',
      value: '',
    });
  });

  const unchanged = (r: Repair) => ({
    form: repairToForm(r),
    contactId: r.contact.id,
    device: null,
    handover: deliveryForm(r),
  });

  it.each<[string, Partial<RepairForm>, unknown]>([
    ['an untouched stored lock is not sent', {}, undefined],
    ['"Yok" clears the stored lock', { passcode: null }, null],
    ['a new PIN replaces it', { passcode: { kind: 'pin', value: '4321' } }, { kind: 'pin', value: '4321' }],
  ])('%s', (_name, over, passcode) => {
    const r = ticket();
    const body = repairEditBody(r, { ...unchanged(r), form: { ...repairToForm(r), ...over } })!;
    expect('passcode' in body ? body.passcode : undefined).toEqual(passcode);
    expect(repairEditSchema.safeParse(body).success).toBe(true);
  });

  it('sends neither the customer nor the device unless they changed', () => {
    const r = ticket();
    const body = repairEditBody(r, unchanged(r))!;
    expect(body).not.toHaveProperty('contactId');
    expect(body).not.toHaveProperty('item');
    const moved = repairEditBody(r, { ...unchanged(r), contactId: OTHER_CONTACT, device: newPhone })!;
    expect(moved.contactId).toBe(OTHER_CONTACT);
    expect(moved.item).toMatchObject({ modelId: phoneModel.id, category: 'phone' });
  });

  it('is none while a new device has no model', () => {
    const r = ticket();
    expect(
      repairEditBody(r, {
        ...unchanged(r),
        device: { kind: 'new', model: null, storageGb: null, color: '', identifiers: [] },
      }),
    ).toBeNull();
  });

  it('drops faults the new device does not offer', () => {
    const r = ticket();
    expect(repairEditBody(r, { ...unchanged(r), device: newLaptop })!.faults).toEqual([]);
  });

  it.each<[string, Partial<Repair>, object]>([
    [
      'a delivered ticket sends its price and warranty as loaded',
      { status: 'delivered', deliveredAt: '2026-12-11T10:00:00Z', finalPrice: 150_000, warrantyDays: 90 },
      { finalPrice: 150_000, warrantyDays: 90 },
    ],
    [
      'a device returned unrepaired sends its price only',
      { status: 'returned_unrepaired', deliveredAt: '2026-12-11T10:00:00Z', finalPrice: 50_000, warrantyDays: null },
      { finalPrice: 50_000 },
    ],
    ['a ticket in the shop sends neither', {}, {}],
  ])('%s', (_name, over, handover) => {
    const r = ticket(over);
    const body = repairEditBody(r, unchanged(r))!;
    expect({ finalPrice: body.finalPrice, warrantyDays: body.warrantyDays }).toEqual({
      finalPrice: undefined,
      warrantyDays: undefined,
      ...handover,
    });
  });

  it.each<
    [string, Partial<Repair>, { finalText: string; warrantyText: string }, { final: boolean; warranty: boolean }]
  >([
    [
      'a delivered ticket with good fields',
      { status: 'delivered', deliveredAt: 'x' },
      { finalText: '', warrantyText: '0' },
      { final: false, warranty: false },
    ],
    [
      'an unread price',
      { status: 'delivered', deliveredAt: 'x' },
      { finalText: '1,2,3', warrantyText: '90' },
      { final: true, warranty: false },
    ],
    [
      'a price above the money bound',
      { status: 'delivered', deliveredAt: 'x' },
      { finalText: '100.000.000,01', warrantyText: '90' },
      { final: true, warranty: false },
    ],
    [
      'a warranty above 730',
      { status: 'delivered', deliveredAt: 'x' },
      { finalText: '10', warrantyText: '731' },
      { final: false, warranty: true },
    ],
    [
      'an empty warranty',
      { status: 'delivered', deliveredAt: 'x' },
      { finalText: '10', warrantyText: '' },
      { final: false, warranty: true },
    ],
    [
      'no warranty asked of a device returned unrepaired',
      { status: 'returned_unrepaired', deliveredAt: 'x' },
      { finalText: '10', warrantyText: '' },
      { final: false, warranty: false },
    ],
  ])('handover check: %s', (_name, over, handover, errors) => {
    expect(deliveryFormErrors(ticket(over), handover)).toEqual(errors);
  });
});

describe('the summary', () => {
  it('counts more than two faults, joins a range and names what is missing', () => {
    const lines = repairSummaryLines({
      customer: null,
      device: 'Apple iPhone 13',
      category: 'phone',
      form: form({
        faults: ['screen_broken', 'battery'],
        customFaults: ['Kamera'],
        estimate: '1500',
        estimateMax: '2000',
        range: true,
      }),
    });
    expect(lines.map((l) => [l.id, l.value, l.state])).toEqual([
      ['step-customer', undefined, 'todo'],
      ['step-device', 'Apple iPhone 13', 'done'],
      ['step-faults', '3 arıza', 'done'],
      ['step-terms', undefined, 'skip'],
      ['step-terms#price', '₺1.500 – ₺2.000', 'done'],
    ]);
    expect(missingNote(lines)).toBe('Eksik: Müşteri');
    expect(termsState(lines)).toBe('done');
  });

  it('keeps the faults to do while there is no device', () => {
    const lines = repairSummaryLines({ customer: 'Ayşe', device: null, category: null, form: form() });
    expect(missingNote(lines)).toBe('Eksik: Cihaz, Arızalar');
    expect(termsState(lines)).toBe('skip');
  });
});
