import { describe, expect, it } from 'vitest';
import { as, DEMO_ACCOUNTS, MERKEZ, NOW, SHOP, standIn } from './helpers.ts';

/** What the platform's staff may read inside a shop they do not belong to, and the trace it leaves. */

const shop = (path = '') => `/v1/shops/${SHOP}${path}`;

/** Records of the demo shop that hold personal data: a contact's and a seller's national id, a device passcode. */
function personalRecords(s: ReturnType<typeof standIn>) {
  const { state } = s.store;
  const contact = state.contacts.find((c) => c.shopId === SHOP && c.nationalId)!;
  const purchase = state.purchases.find(
    (p) => p.shopId === SHOP && (p.nationalId || state.contacts.find((c) => c.id === p.contactId)?.nationalId),
  )!;
  const repair = state.repairs.find((r) => r.shopId === SHOP && r.passcode)!;
  expect([contact, purchase, repair].every(Boolean)).toBe(true);
  return { contact: contact.id, purchase: purchase.id, repair: repair.id };
}

const reads = (ids: ReturnType<typeof personalRecords>) => [
  `/contacts/${ids.contact}/national-id`,
  `/purchases/${ids.purchase}/national-id`,
  `/repairs/${ids.repair}/passcode`,
  '/export?nationalIds=0',
];

describe('the sales team', () => {
  it('reads nothing inside a shop it is no member of, exports nothing, and leaves no trace', async () => {
    const s = standIn();
    const ids = personalRecords(s);
    const sales = await as(s, 'sales');
    const audited = s.store.state.audit.length;
    for (const path of ['', '/contacts', '/repairs', ...reads(ids), '/export?nationalIds=1']) {
      const answer = await sales.get(shop(path));
      expect([path, answer.status, answer.body?.error?.code]).toEqual([path, 403, 'forbidden']);
    }
    expect(s.store.state.audit.length).toBe(audited);
    // The back-office lists stay his to read, and a shop of his own is his like anyone's.
    expect((await sales.get(`/v1/admin/shops/${SHOP}`)).status).toBe(200);
    const own = (await sales.post('/v1/shops', { name: 'Satış Ofisi', businessType: 'phone' })).body.shop.id;
    expect((await sales.get(`/v1/shops/${own}`)).body).toMatchObject({ viewOnly: false });
  });
});

describe('an administrator looking into a shop', () => {
  it('reads its personal data only with an entry in the audit log each time; the owner reads his without one', async () => {
    const s = standIn();
    const ids = personalRecords(s);
    const admin = await as(s, 'admin');
    const before = s.store.state.audit.length;
    const paths = [...reads(ids), reads(ids)[0]!];
    for (const path of paths) expect([path, (await admin.get(shop(path))).status]).toEqual([path, 200]);

    const events = ((await admin.get('/v1/admin/audit')).body.events as any[]).filter((e) => e.changes.read);
    expect(events).toHaveLength(paths.length);
    for (const event of events)
      expect(event).toMatchObject({
        kind: 'shop.admin_view',
        actor: { email: DEMO_ACCOUNTS.admin.email },
        shop: { id: SHOP, name: 'Tekno GSM' },
      });
    const key = (changes: object) => JSON.stringify(changes);
    expect(events.map((e) => key(e.changes)).sort()).toEqual(
      [
        { read: 'national_id', contactId: ids.contact },
        { read: 'national_id', contactId: ids.contact },
        { read: 'national_id', purchaseId: ids.purchase },
        { read: 'passcode', repairId: ids.repair },
        { read: 'export' },
      ]
        .map(key)
        .sort(),
    );

    const owner = await as(s, 'owner');
    const after = s.store.state.audit.length;
    expect(after).toBe(before + paths.length);
    for (const path of reads(ids)) expect((await owner.get(shop(path))).status).toBe(200);
    expect(s.store.state.audit.length).toBe(after);
  });

  it('is shown no pending code, each look audited, and cannot join with a code while he looks in', async () => {
    let clock = new Date(NOW);
    const s = standIn({ now: () => new Date(clock) });
    const owner = await as(s, 'owner');
    const code = (await owner.post(shop('/invitations'), { role: 'manager', branchIds: [MERKEZ] })).body.code as string;
    const pendingCodes = async () =>
      ((await owner.get(shop('/invitations'))).body.invitations as { code: string }[]).map((i) => i.code);
    const codes = await pendingCodes();
    expect(codes).toContain(code);

    let admin = await as(s, 'admin');
    const adminId = s.store.state.users.find((u) => u.email === DEMO_ACCOUNTS.admin.email)!.id;
    const before = s.store.state.audit.length;
    const listed = (await admin.get(shop('/invitations'))).body.invitations as { code: string }[];
    expect(listed).toHaveLength(codes.length);
    for (const invitation of listed) expect(codes).not.toContain(invitation.code);
    expect(s.store.state.audit.slice(before)).toEqual([
      expect.objectContaining({
        kind: 'shop.admin_view',
        actorId: adminId,
        shopId: SHOP,
        changes: { read: 'invitations' },
      }),
    ]);

    // A code that reached him anyway makes him no member of the shop he looks into.
    const refused = await admin.post('/v1/invitations/accept', { code });
    expect([refused.status, refused.body.error.code]).toEqual([403, 'forbidden']);
    expect(await pendingCodes()).toContain(code);
    const shopsOf = async () =>
      ((await admin.get('/v1/me')).body.memberships as { shopId: string }[]).map((m) => m.shopId);
    expect(await shopsOf()).not.toContain(SHOP);

    // An hour after his last look he is a person like any other, whom the owner may invite.
    clock = new Date(clock.getTime() + 3_600_001);
    admin = await as(s, 'admin');
    expect((await admin.post('/v1/invitations/accept', { code })).status).toBe(200);
    expect(await shopsOf()).toContain(SHOP);
  });

  it.each(['/repairs', '/contacts', '/money-entries', '/members', '/stock'])(
    'starts his look with a read of %s alone: one trace, and no joining with a code for the hour',
    async (path) => {
      let clock = new Date(NOW);
      const s = standIn({ now: () => new Date(clock) });
      const owner = await as(s, 'owner');
      const code = (await owner.post(shop('/invitations'), { role: 'staff', branchIds: [MERKEZ] })).body.code;
      let admin = await as(s, 'admin');
      const before = s.store.state.audit.length;
      expect((await admin.get(shop(path))).status).toBe(200);
      expect((await admin.get(shop(path))).status).toBe(200);
      expect(s.store.state.audit.slice(before)).toEqual([
        expect.objectContaining({ kind: 'shop.admin_view', shopId: SHOP, changes: {} }),
      ]);
      const refused = await admin.post('/v1/invitations/accept', { code });
      expect([refused.status, refused.body.error?.details?.reason]).toEqual([403, 'viewing']);

      clock = new Date(clock.getTime() + 3_600_001);
      admin = await as(s, 'admin');
      expect((await admin.post('/v1/invitations/accept', { code })).status).toBe(200);
    },
  );

  it('is no owner: the export with national ids and every write are refused', async () => {
    const s = standIn();
    const admin = await as(s, 'admin');
    const before = s.store.state.audit.length;
    const withIds = await admin.get(shop('/export?nationalIds=1'));
    expect([withIds.status, withIds.body.error.code]).toEqual([403, 'forbidden']);
    expect((await admin.patch(shop(), { pickupDays: 20 })).status).toBe(403);
    expect((await admin.post(shop('/invitations'), { role: 'staff', branchIds: [MERKEZ] })).status).toBe(403);
    // A refused read reads nothing, so it leaves nothing to audit.
    expect(s.store.state.audit.length).toBe(before);
  });
});
