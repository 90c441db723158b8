import { describe, expect, it } from 'vitest';
import { as, authCall, BESIKTAS, client, DEMO_ACCOUNTS, DEMO_IDS, MERKEZ, SHOP, standIn } from './helpers.ts';

const shop = (path = '') => `/v1/shops/${SHOP}${path}`;

describe('shops, branches and invitations', () => {
  it('a user without a shop creates one and becomes its owner with one branch', async () => {
    const s = standIn();
    const api = await as(s, 'noShop');
    const created = await api.post('/v1/shops', {
      name: '  Yeni Dükkân ',
      businessType: 'phone',
      modules: ['products', 'repairs', 'products'],
    });
    const id = created.body.shop.id;
    const answer = await api.get(`/v1/shops/${id}`);
    expect(answer.body).toMatchObject({
      shop: { name: 'Yeni Dükkân', modules: ['repairs', 'products'] },
      branches: [{ name: 'Merkez', closed: false }],
      branchCount: 1,
      viewOnly: false,
    });
    expect((await api.get('/v1/me')).body.memberships).toEqual([
      { shopId: id, shopName: 'Yeni Dükkân', role: 'owner' },
    ]);
  });

  it('the last open branch cannot be closed; a closed one reopens', async () => {
    const api = await as(standIn(), 'owner');
    const closed = await api.post(shop(`/branches/${BESIKTAS}/close`));
    expect(closed.body).toMatchObject({
      branchCount: 1,
      branches: [
        { id: MERKEZ, closed: false },
        { id: BESIKTAS, closed: true },
      ],
    });
    expect((await api.post(shop(`/branches/${MERKEZ}/close`))).body.error.code).toBe('last_branch');
    const contact = (await api.get(shop('/contacts'))).body.contacts[0].id;
    const refused = await api.post(shop(`/contacts/${contact}/payments`), {
      amount: 100,
      method: 'cash',
      branchId: BESIKTAS,
    });
    expect(refused.body.error.code).toBe('branch_closed');
    expect((await api.post(shop(`/branches/${BESIKTAS}/reopen`))).body.branchCount).toBe(2);
  });

  it('a branch edit reads an empty phone or address as removing it', async () => {
    const api = await as(standIn(), 'owner');
    const edited = await api.patch(shop(`/branches/${BESIKTAS}`), {
      name: ' Beşiktaş Çarşı ',
      phone: ' ',
      address: '',
    });
    expect(edited.body.branches[1]).toEqual({
      id: BESIKTAS,
      name: 'Beşiktaş Çarşı',
      phone: null,
      address: null,
      closed: false,
    });
  });

  it('an invitation code joins once, in the role and branches it names', async () => {
    const s = standIn();
    const owner = await as(s, 'owner');
    const invitation = await owner.post(shop('/invitations'), { role: 'manager', branchIds: [MERKEZ, MERKEZ] });
    expect(invitation.body.code).toMatch(/^[A-Z2-9]{8}$/);
    const joiner = await as(s, 'noShop');
    expect(
      (await joiner.post('/v1/invitations/accept', { code: ` ${invitation.body.code.toLowerCase()} ` })).body,
    ).toEqual({ shopId: SHOP });
    const members = (await owner.get(shop('/members'))).body.members;
    expect(members.find((m: { email: string }) => m.email === DEMO_ACCOUNTS.noShop.email)).toMatchObject({
      role: 'manager',
      branchIds: [MERKEZ],
    });
    expect((await joiner.post('/v1/invitations/accept', { code: invitation.body.code })).body.error.code).toBe(
      'invitation_invalid',
    );
    const second = await owner.post(shop('/invitations'), { role: 'staff', branchIds: [BESIKTAS] });
    expect((await joiner.post('/v1/invitations/accept', { code: second.body.code })).body.error.code).toBe(
      'already_member',
    );
  });

  it('an expired or cancelled code is invalid, and the demo code works', async () => {
    const s = standIn();
    const owner = await as(s, 'owner');
    const invitation = await owner.post(shop('/invitations'), { role: 'staff', branchIds: [BESIKTAS] });
    const pending = (await owner.get(shop('/invitations'))).body.invitations;
    const id = pending.find((i: { code: string }) => i.code === invitation.body.code).id;
    await owner.delete(shop(`/invitations/${id}`));
    const joiner = await as(s, 'noShop');
    expect((await joiner.post('/v1/invitations/accept', { code: invitation.body.code })).body.error.code).toBe(
      'invitation_invalid',
    );
    expect((await joiner.post('/v1/invitations/accept', { code: 'TEKNO826' })).status).toBe(200);
  });
});

describe('closing an account', () => {
  it('ends the sessions and the memberships; the only owner closes the shop with it', async () => {
    const s = standIn();
    const session = await authCall(s, '/token?grant_type=password', {
      email: DEMO_ACCOUNTS.owner.email,
      password: DEMO_ACCOUNTS.owner.password,
    });
    const owner = client(s, session.body.access_token);
    expect((await owner.delete('/v1/me')).status).toBe(204);
    expect((await owner.get('/v1/me')).status).toBe(401);
    expect(
      (
        await authCall(s, '/token?grant_type=password', {
          email: DEMO_ACCOUNTS.owner.email,
          password: DEMO_ACCOUNTS.owner.password,
        })
      ).body.code,
    ).toBe('user_banned');
    const staff = await as(s, 'staff');
    expect((await staff.get('/v1/me')).body.memberships).toEqual([]);
    expect((await staff.get(shop())).body.error.code).toBe('shop_deleted');
  });
});

describe('the platform back-office', () => {
  it('the sales team reads shops and users; only administrators act', async () => {
    const s = standIn();
    const sales = await as(s, 'sales');
    const shops = (await sales.get('/v1/admin/shops?sort=nameAsc')).body.shops;
    expect(shops.map((x: { name: string }) => x.name)).toEqual(['Bilgisayar Dünyası', 'Tekno GSM']);
    expect(shops[1]).toMatchObject({ hasOwner: true, ownerEmail: DEMO_ACCOUNTS.owner.email, branches: 2, members: 4 });
    expect((await sales.post(`/v1/admin/shops/${SHOP}/delete`)).status).toBe(403);
    expect((await sales.get('/v1/admin/audit')).status).toBe(403);
    expect((await (await as(s, 'owner')).get('/v1/admin/shops')).status).toBe(403);
  });

  it('an administrator deletes a shop, changes the sales team and closes accounts, each in the audit log', async () => {
    const s = standIn();
    const admin = await as(s, 'admin');
    const users = (await admin.get('/v1/admin/users?filter=all')).body.users as {
      id: string;
      email: string;
      shops: number;
    }[];
    const byEmail = (email: string) => users.find((u) => u.email === email)!;
    expect(byEmail(DEMO_ACCOUNTS.owner.email).shops).toBe(1);

    expect((await admin.post(`/v1/admin/shops/${DEMO_IDS.secondShop}/delete`)).body.shop.deletedAt).not.toBeNull();
    const staffId = byEmail(DEMO_ACCOUNTS.staff.email).id;
    expect((await admin.put(`/v1/admin/users/${staffId}/sales`, { isSales: true })).body.user.isPlatformSales).toBe(
      true,
    );
    expect(
      (await admin.put(`/v1/admin/users/${byEmail(DEMO_ACCOUNTS.admin.email).id}/sales`, { isSales: true })).status,
    ).toBe(403);
    const closed = await admin.post(`/v1/admin/users/${byEmail(DEMO_ACCOUNTS.noShop.email).id}/delete`);
    expect(closed.body.user.deletionRequestedAt).not.toBeNull();
    expect(
      (await admin.get('/v1/admin/users?filter=deleted')).body.users.map((u: { email: string }) => u.email),
    ).toEqual([DEMO_ACCOUNTS.noShop.email]);

    const audit = (await admin.get('/v1/admin/audit')).body.events;
    expect(
      audit
        .slice(0, 3)
        .map((e: { kind: string }) => e.kind)
        .sort(),
    ).toEqual(['shop.delete_shop', 'user.delete_request', 'user.set_sales']);
    expect(audit.find((e: { kind: string }) => e.kind === 'user.set_sales')).toMatchObject({
      changes: { isSales: true },
      actor: { email: DEMO_ACCOUNTS.admin.email },
      target: { email: DEMO_ACCOUNTS.staff.email },
    });
  });

  it('pages the audit log with the cursor of the last event', async () => {
    const s = standIn();
    const admin = await as(s, 'admin');
    // Looking into the shop from the back-office leaves one event per hour.
    for (let hour = 35; hour >= 1; hour--) {
      s.store.setNow(new Date(Date.parse('2026-12-13T09:30:00Z') - hour * 3_600_000));
      await admin.get(shop());
    }
    s.store.setNow(null);
    const fresh = await as(s, 'admin');
    const first = (await fresh.get('/v1/admin/audit')).body;
    expect(first.events).toHaveLength(30);
    const second = (await fresh.get(`/v1/admin/audit?before=${first.next}`)).body;
    expect(second.events[0].at < first.events.at(-1).at).toBe(true);
    expect(second.next).toBeNull();
  });

  it.each([
    // 20:59 UTC is 23:59 in Istanbul: its today is still the 13th.
    ['2026-12-13T20:59:00Z', '2026-12-13', 204],
    ['2026-12-13T20:59:00Z', '2026-12-14', 400],
    // 21:00 UTC is already the 14th in Istanbul, whatever the zone of the machine.
    ['2026-12-13T21:00:00Z', '2026-12-14', 204],
    ['2026-12-13T21:00:00Z', '2027-01-01', 400],
  ])('at %s the finance book takes an entry dated %s with %i', async (now, day, status) => {
    const s = standIn();
    s.store.setNow(new Date(now));
    const admin = await as(s, 'admin');
    const entries = s.store.state.financeEntries.length;
    const answer = await admin.post('/v1/admin/finance/entries', {
      kind: 'expense',
      name: 'Alan adı',
      amount: 1_000,
      currency: 'TRY',
      day,
    });
    expect(answer.status).toBe(status);
    if (status === 400) {
      expect(answer.body.error.details.issues).toEqual([{ path: ['day'], message: 'future day' }]);
      expect(s.store.state.financeEntries.length).toBe(entries);
    }
  });

  it('the finance book converts dollars, keeps its own entries apart and refuses without a rate', async () => {
    const s = standIn();
    const admin = await as(s, 'admin');
    expect(
      (
        await admin.post('/v1/admin/finance/entries', {
          kind: 'expense',
          name: 'Alan adı',
          amount: 1_200,
          currency: 'USD',
          day: '2026-12-10',
        })
      ).status,
    ).toBe(204);
    const month = (await admin.get('/v1/admin/finance?month=2026-12')).body;
    const entry = month.entries.find((e: { name: string }) => e.name === 'Alan adı');
    expect(entry).toMatchObject({ amount: 51_000, amountUsd: 1_200, currency: 'USD', manual: true });
    const automatic = month.entries.find((e: { manual: boolean }) => !e.manual);
    expect((await admin.delete(`/v1/admin/finance/entries/${automatic.id}`)).status).toBe(403);
    expect((await admin.delete(`/v1/admin/finance/entries/${entry.id}`)).status).toBe(204);
    expect((await admin.get('/v1/admin/finance?month=2026-13')).status).toBe(400);

    const noRate = standIn({ usdRateKurus: null });
    const admin2 = await as(noRate, 'admin');
    expect(
      (
        await admin2.post('/v1/admin/finance/entries', {
          kind: 'income',
          name: 'X',
          amount: 100,
          currency: 'USD',
          day: '2026-12-10',
        })
      ).body.error.code,
    ).toBe('rate_unavailable');
    expect(
      (await admin2.put('/v1/admin/finance/snapshots/2026-12', { assets: 0, cash: 0, currency: 'TRY' })).status,
    ).toBe(204);
  });
});
