import { describe, expect, it } from 'vitest';
import { as, MERKEZ, NOW, SHOP, standIn } from './helpers.ts';

const shop = (path = '') => `/v1/shops/${SHOP}${path}`;
const IMEI = '490154203237518';

async function intake(api: Awaited<ReturnType<typeof as>>, extra: Record<string, unknown> = {}) {
  const contact = await api.post(shop('/contacts'), { name: 'tamir müşterisi', phone: '0536 700 00 01' });
  const contactId = contact.body.contact.id as string;
  const models = await api.get(shop('/models?q=iphone 13'));
  const model = models.body.models.find((m: { name: string }) => m.name === 'iPhone 13');
  const created = await api.post(shop('/repairs'), {
    branchId: MERKEZ,
    contactId,
    item: {
      modelId: model.id,
      category: 'phone',
      attributes: { storageGb: 128, color: 'Mavi' },
      identifiers: [{ kind: 'imei', value: IMEI }],
    },
    faults: ['screen_broken'],
    customFaults: ['Ses düşük'],
    accessories: ['case'],
    estimate: 300_000,
    passcode: { kind: 'pin', value: '123456' },
    ...extra,
  });
  expect(created.status).toBe(200);
  return { contactId, repair: created.body.repair };
}

describe('a repair ticket from intake to delivery', () => {
  it('opens with the next ticket number, the device text and no passcode value in the ticket', async () => {
    const api = await as(standIn(), 'staff');
    const { repair, contactId } = await intake(api);
    expect(repair).toMatchObject({
      status: 'received',
      device: 'Apple iPhone 13 · 128 GB · Mavi',
      contact: { id: contactId, name: 'Tamir Müşterisi', phone: '+905367000001' },
      faults: ['screen_broken', 'Ses düşük'],
      hasPasscode: true,
      passcodeKind: 'pin',
      paid: 0,
      identifiers: [{ kind: 'imei', value: IMEI }],
    });
    expect(JSON.stringify(repair)).not.toContain('123456');
    expect((await api.get(shop(`/repairs/${repair.id}/passcode`))).body).toEqual({ kind: 'pin', value: '123456' });
    const previous = (await api.get(shop('/repairs'))).body.repairs.filter((r: { id: string }) => r.id !== repair.id);
    expect(repair.ticketNo).toBe(Math.max(...previous.map((r: { ticketNo: number }) => r.ticketNo)) + 1);
  });

  it('moves through its statuses; a quote becomes the approved price; an undo puts both back', async () => {
    const api = await as(standIn(), 'staff');
    const { repair } = await intake(api);
    const path = shop(`/repairs/${repair.id}/status`);
    expect((await api.post(path, { to: 'awaiting_approval' })).body.error.details.issues[0].message).toBe(
      'price required',
    );
    expect((await api.post(path, { to: 'delivered' })).status).toBe(400);
    await api.post(path, { to: 'diagnosing' });
    const quoted = await api.post(path, { to: 'awaiting_approval', price: 350_000, note: 'Ekran değişecek' });
    expect(quoted.body.repair).toMatchObject({ status: 'awaiting_approval', approvedPrice: 350_000 });
    expect(quoted.body.repair.events.map((e: { toStatus: string }) => e.toStatus)).toEqual([
      'received',
      'diagnosing',
      'awaiting_approval',
    ]);

    const undone = await api.post(shop(`/repairs/${repair.id}/status/undo`), { eventId: quoted.body.eventId });
    expect(undone.body.repair).toMatchObject({ status: 'diagnosing', approvedPrice: null });
    expect(
      (await api.post(shop(`/repairs/${repair.id}/status/undo`), { eventId: quoted.body.eventId })).body.error.code,
    ).toBe('repair_changed');
    expect((await api.post(path, { to: 'diagnosing' })).body.error.code).toBe('repair_changed');
  });

  it('delivery with a deposit and a rest on account: ticket, ledger and balance agree', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const { repair, contactId } = await intake(api);
    const key = { 'Idempotency-Key': 'deposit-dialog-1' };
    expect(
      (await api.post(shop(`/repairs/${repair.id}/payments`), { amount: 50_000, method: 'cash' }, key)).body.repair
        .paid,
    ).toBe(50_000);
    expect((await api.get(shop(`/contacts/${contactId}`))).body.balance).toBe(0);
    s.store.setNow(new Date(NOW.getTime() + 1_800_000));

    const deliverEarly = await api.post(shop(`/repairs/${repair.id}/deliver`), {
      outcome: 'repaired',
      finalPrice: 300_000,
      warrantyDays: 90,
    });
    expect(deliverEarly.body.error.code).toBe('repair_changed');
    await api.post(shop(`/repairs/${repair.id}/parts`), { name: 'Ekran', unitCost: 150_000 });
    await api.post(shop(`/repairs/${repair.id}/status`), { to: 'ready' });

    const tooMuch = await api.post(shop(`/repairs/${repair.id}/deliver`), {
      outcome: 'repaired',
      finalPrice: 300_000,
      warrantyDays: 90,
      payments: [{ amount: 260_000, method: 'cash' }],
    });
    expect(tooMuch.body.error.code).toBe('overpaid');
    const delivered = await api.post(
      shop(`/repairs/${repair.id}/deliver`),
      { outcome: 'repaired', finalPrice: 300_000, warrantyDays: 90, payments: [{ amount: 200_000, method: 'card' }] },
      { 'Idempotency-Key': 'deliver-dialog-1' },
    );
    expect(delivered.body.repair).toMatchObject({
      status: 'delivered',
      finalPrice: 300_000,
      paid: 250_000,
      warrantyDays: 90,
      warrantyUntil: '2027-03-13',
    });

    const contact = await api.get(shop(`/contacts/${contactId}`));
    expect(contact.body.balance).toBe(50_000);
    const ledger = (await api.get(shop(`/contacts/${contactId}/ledger`))).body.entries;
    expect(
      ledger.map((e: { source: string; amount: number; balance: number; ticketNo: number }) => [
        e.source,
        e.amount,
        e.balance,
        e.ticketNo,
      ]),
    ).toEqual([
      ['payment', -200_000, 50_000, repair.ticketNo],
      ['payment', -50_000, 250_000, repair.ticketNo],
      ['repair', 300_000, 300_000, repair.ticketNo],
    ]);
    expect(contact.body.items[0].warranty).toMatchObject({ repairId: repair.id, until: '2027-03-13' });

    for (const [path, body] of [
      ['/status', { to: 'in_repair' }],
      ['/payments', { amount: 1000, method: 'cash' }],
      ['/parts', { name: 'Vida' }],
    ] as const) {
      expect((await api.post(shop(`/repairs/${repair.id}${path}`), body)).body.error.code).toBe('repair_closed');
    }
    const changeCustomer = await api.patch(shop(`/repairs/${repair.id}`), {
      faults: ['screen_broken'],
      contactId: (await api.post(shop('/contacts'), { name: 'Başka Biri' })).body.contact.id,
    });
    expect(changeCustomer.body.error.code).toBe('repair_has_payments');
    expect(
      (await api.patch(shop(`/repairs/${repair.id}`), { faults: ['screen_broken'], finalPrice: 200_000 })).body.error
        .code,
    ).toBe('overpaid');
  });

  it('an identifier that another unit carries is refused; the known unit can be looked up and reused', async () => {
    const api = await as(standIn(), 'owner');
    await intake(api);
    const again = await api.post(shop('/repairs'), {
      branchId: MERKEZ,
      contactId: (await api.get(shop('/contacts'))).body.contacts[0].id,
      item: { customName: 'Bilinmeyen telefon', category: 'phone', identifiers: [{ kind: 'imei', value: IMEI }] },
      faults: ['battery'],
    });
    expect(again.body.error.code).toBe('identifier_exists');
    const lookup = await api.get(shop(`/items/lookup?identifier=${IMEI}`));
    expect(lookup.body.item).toMatchObject({
      device: 'Apple iPhone 13 · 128 GB · Mavi',
      category: 'phone',
      warranty: null,
    });
    expect(lookup.body.repairs).toHaveLength(1);
  });

  it('the lookup reads a typed IMEI as its digits and a serial without blanks, in any case', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const serialUnit = s.store.state.items.find(
      (i) => i.shopId === SHOP && i.identifiers.some((x) => x.kind === 'serial'),
    )!;
    const serial = serialUnit.identifiers.find((x) => x.kind === 'serial')!.value;
    const typed = `  ${serial.slice(0, 3).toLowerCase()} ${serial.slice(3)} `;
    const bySerial = await api.get(shop(`/items/lookup?identifier=${encodeURIComponent(typed)}`));
    expect(bySerial.body.item?.id).toBe(serialUnit.id);
    await intake(api);
    const spaced = `${IMEI.slice(0, 2)}-${IMEI.slice(2, 8)} ${IMEI.slice(8)}`;
    const byImei = await api.get(shop(`/items/lookup?identifier=${encodeURIComponent(spaced)}`));
    expect(byImei.body.item?.device).toBe('Apple iPhone 13 · 128 GB · Mavi');
  });

  it('a warranty claim needs a delivered ticket of the same device whose warranty runs', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const covered = s.store.state.repairs.find((r) => r.warrantyUntil && r.warrantyUntil > '2026-12-13')!;
    const other = s.store.state.repairs.find((r) => r.itemId !== covered.itemId && r.deliveredAt)!;
    const ticket = (warrantyOfRepairId: string) =>
      api.post(shop('/repairs'), {
        branchId: MERKEZ,
        contactId: covered.contactId,
        item: { itemId: covered.itemId },
        faults: ['battery'],
        warrantyOfRepairId,
      });
    expect((await ticket(other.id)).body.error.code).toBe('warranty_invalid');
    const claim = await ticket(covered.id);
    expect(claim.body.repair.warrantyOfTicketNo).toBe(covered.ticketNo);
  });
});

describe('a ticket whose answer was lost', () => {
  it.each([
    ['without an identifier', []],
    ['with an IMEI', [{ kind: 'imei', value: IMEI }]],
  ])('is opened once when the intake sends it again with its key (%s)', async (_, identifiers) => {
    const s = standIn();
    const api = await as(s, 'owner');
    const contactId = (await api.get(shop('/contacts'))).body.contacts[0].id as string;
    const body = {
      branchId: MERKEZ,
      contactId,
      item: { customName: 'Bilinmeyen telefon', category: 'phone', identifiers },
      faults: ['battery'],
    };
    const key = { 'Idempotency-Key': 'intake-key-0001' };
    const before = s.store.state.repairs.length;
    await s.app.request('/__test/fail-next', {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ method: 'POST', path: shop('/repairs'), loseAnswer: true }),
    });
    expect((await api.post(shop('/repairs'), body, key)).status).toBe(599);
    expect(s.store.state.repairs.length).toBe(before + 1);

    const again = await api.post(shop('/repairs'), body, key);
    expect(again.status).toBe(200);
    expect(again.body.repair.id).toBe(s.store.state.repairs.at(-1)!.id);
    expect(s.store.state.repairs.length).toBe(before + 1);
  });
});

describe('the repairs list', () => {
  it('counts every view on the first page and finds a ticket by number, IMEI or customer', async () => {
    const api = await as(standIn(), 'owner');
    const { repair } = await intake(api);
    const first = await api.get(shop('/repairs'));
    expect(Object.keys(first.body.counts).sort()).toEqual(['active', 'closed', 'open', 'ready', 'waiting']);
    expect(first.body.counts.open).toBe(first.body.counts.active + first.body.counts.waiting + first.body.counts.ready);
    for (const q of [String(repair.ticketNo), `#${repair.ticketNo}`, IMEI.slice(-6), 'tamir müş']) {
      const found = await api.get(shop(`/repairs?q=${encodeURIComponent(q)}`));
      expect(found.body.repairs.map((r: { id: string }) => r.id)).toContain(repair.id);
    }
    const overdue = (await api.get(shop('/repairs?due=overdue'))).body.repairs;
    expect(overdue.length).toBeGreaterThan(0);
    expect(overdue.every((r: { deliveredAt: string | null }) => r.deliveredAt === null)).toBe(true);
  });
});
