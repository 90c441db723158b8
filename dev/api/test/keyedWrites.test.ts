import { describe, expect, it, vi } from 'vitest';
import { apiRoutes } from '../../../apps/desktop/domain/contract/index.ts';
import type { StandIn } from '../src/app.ts';
import type { State } from '../src/store/types.ts';
import { DEMO_ACCOUNTS } from '../src/store/demo.ts';
import { as, BESIKTAS, MERKEZ, SHOP, standIn } from './helpers.ts';

const shop = (path = '') => `/v1/shops/${SHOP}${path}`;
type Api = Awaited<ReturnType<typeof as>>;

/** An open ticket of the demo that still takes parts and status changes (of the branch, when one is named). */
function openTicket(s: StandIn, branchId?: string) {
  const repair = s.store.state.repairs.find(
    (r) => !r.deliveredAt && r.status === 'received' && (!branchId || r.branchId === branchId),
  );
  if (!repair) throw new Error('demo has no received ticket');
  return repair;
}

interface Case {
  route: keyof typeof apiRoutes;
  account?: 'owner' | 'admin' | 'noShop';
  /** The request, made once the stand-in is up (some need a record of the demo or one made first). */
  request(s: StandIn, api: Api): Promise<{ path: string; body: unknown }>;
  /** How many records the write makes: a second send with the same key must not add to it. */
  count(state: State): number;
}

/**
 * The writes that book a record besides money, as the client now sends them:
 * a resend with the same key (the answer was lost, or the browser sent the
 * POST again on a dropped connection) gets the first answer and books nothing.
 */
const cases: Case[] = [
  {
    route: 'createContact',
    request: async () => ({ path: shop('/contacts'), body: { name: 'Telefonsuz Kişi' } }),
    count: (state) => state.contacts.length,
  },
  {
    route: 'adjustStock',
    request: async (_s, api) => {
      const list = await api.get(shop(`/products?branchId=${MERKEZ}`));
      const product = list.body.products[0] as { id: string };
      return {
        path: shop(`/products/${product.id}/adjust`),
        body: { branchId: MERKEZ, mode: 'delta', value: 3, reason: 'count' },
      };
    },
    count: (state) => state.movements.length,
  },
  {
    route: 'createInvitation',
    request: async () => ({ path: shop('/invitations'), body: { role: 'staff', branchIds: [MERKEZ] } }),
    count: (state) => state.invitations.length,
  },
  {
    route: 'createModel',
    request: async () => ({ path: shop('/models'), body: { brand: 'Marka', name: 'Yeni Model X', category: 'phone' } }),
    count: (state) => state.models.length,
  },
  {
    route: 'createProduct',
    request: async () => ({ path: shop('/products'), body: { name: 'Yeni Kılıf', listPrice: 10_000 } }),
    count: (state) => state.products.length,
  },
  {
    route: 'createBranch',
    request: async () => ({ path: shop('/branches'), body: { name: 'Kadıköy' } }),
    count: (state) => state.branches.length,
  },
  {
    route: 'addRepairPart',
    request: async (s) => ({ path: shop(`/repairs/${openTicket(s).id}/parts`), body: { name: 'Vida', qty: 2 } }),
    count: (state) => state.repairs.reduce((n, r) => n + r.parts.length, 0),
  },
  {
    route: 'changeRepairStatus',
    request: async (s) => ({ path: shop(`/repairs/${openTicket(s).id}/status`), body: { to: 'diagnosing' } }),
    count: (state) => state.repairs.reduce((n, r) => n + r.events.length, 0),
  },
  {
    route: 'recordImeiCheck',
    request: async () => ({
      path: shop('/imei-checks'),
      body: { branchId: MERKEZ, imei: '356938035643809', statusText: 'İthalat yoluyla kaydedilen IMEI' },
    }),
    count: (state) => state.imeiChecks.length,
  },
  {
    route: 'addFinanceEntry',
    account: 'admin',
    request: async () => ({
      path: '/v1/admin/finance/entries',
      body: { kind: 'expense', name: 'Alan adı', amount: 1_000, currency: 'TRY', day: '2026-12-13' },
    }),
    count: (state) => state.financeEntries.length,
  },
  {
    route: 'createShop',
    account: 'noShop',
    request: async () => ({ path: '/v1/shops', body: { name: 'Yeni Dükkan', businessType: 'phone' } }),
    count: (state) => state.shops.length,
  },
  {
    route: 'acceptInvitation',
    account: 'noShop',
    request: async (s) => {
      const owner = await as(s, 'owner');
      const invitation = await owner.post(shop('/invitations'), { role: 'staff', branchIds: [MERKEZ] });
      return { path: '/v1/invitations/accept', body: { code: invitation.body.code } };
    },
    count: (state) => state.memberships.length,
  },
];

describe('writes that book a record', () => {
  it('are keyed in the contract, so the client sends them with a key', () => {
    for (const c of cases) expect(apiRoutes[c.route].idempotent, c.route).toBe(true);
  });

  it.each(cases)(
    '$route: a resend with the same key books once, changes nothing and gets the first answer',
    async (c) => {
      const s = standIn();
      const api = await as(s, c.account ?? 'owner');
      const { path, body } = await c.request(s, api);
      const before = c.count(s.store.state);
      const key = { 'Idempotency-Key': `resend-${c.route}` };
      const first = await api.post(path, body, key);
      expect(first.status, JSON.stringify(first.body)).toBeLessThan(300);
      expect(c.count(s.store.state)).toBe(before + 1);
      const state = structuredClone(s.store.state);
      const again = await api.post(path, body, key);
      expect(again).toMatchObject({ status: first.status, body: first.body });
      // Trying the write again to learn whether the caller may still make it leaves every record as it was.
      expect(s.store.state).toEqual(state);
    },
  );
});

describe('a kept answer', () => {
  const member = (s: StandIn, account: 'manager' | 'staff') => {
    const user = s.store.state.users.find((u) => u.email === DEMO_ACCOUNTS[account].email)!;
    return s.store.state.memberships.find((m) => m.userId === user.id && m.shopId === SHOP && !m.endedAt)!;
  };
  const productIn = async (api: Api, branchId: string) =>
    ((await api.get(shop(`/products?branchId=${branchId}`))).body.products[0] as { id: string }).id;

  interface Change {
    account: 'manager' | 'staff';
    headers?: Record<string, string>;
    request(s: StandIn, api: Api): Promise<{ path: string; body: unknown }>;
    /** What happens between the write and its resend (the owner acts). */
    change(s: StandIn, owner: Api): Promise<unknown>;
    count(state: State): number;
    /** What a new write gets afterwards, and so the resend. */
    refusal: { status: number; code: string };
  }
  const changes: Array<[string, Change]> = [
    [
      'a member removed from the shop',
      {
        account: 'staff',
        request: async () => ({ path: shop('/contacts'), body: { name: 'Ayrılan Çalışanın Kişisi' } }),
        change: (s, owner) => owner.delete(shop(`/members/${member(s, 'staff').id}`)),
        count: (state) => state.contacts.length,
        refusal: { status: 403, code: 'forbidden' },
      },
    ],
    [
      'a manager made staff',
      {
        account: 'manager',
        request: async (_s, api) => ({
          path: shop(`/products/${await productIn(api, BESIKTAS)}/adjust`),
          body: { branchId: BESIKTAS, mode: 'delta', value: 2, reason: 'count' },
        }),
        change: (s, owner) => owner.patch(shop(`/members/${member(s, 'manager').id}`), { role: 'staff' }),
        count: (state) => state.movements.length,
        refusal: { status: 403, code: 'forbidden' },
      },
    ],
    [
      'a member moved off the branch the request names',
      {
        account: 'staff',
        headers: { 'x-branch-id': MERKEZ },
        request: async () => ({ path: shop('/contacts'), body: { name: 'Şubesi Değişenin Kişisi' } }),
        change: (s, owner) => owner.patch(shop(`/members/${member(s, 'staff').id}`), { branchIds: [BESIKTAS] }),
        count: (state) => state.contacts.length,
        refusal: { status: 403, code: 'forbidden' },
      },
    ],
    [
      'a member moved off the branch of the ticket he paid on (all branches)',
      {
        account: 'staff',
        request: async (s) => ({
          path: shop(`/repairs/${openTicket(s, MERKEZ).id}/payments`),
          body: { amount: 10_000, method: 'cash' },
        }),
        change: (s, owner) => owner.patch(shop(`/members/${member(s, 'staff').id}`), { branchIds: [BESIKTAS] }),
        count: (state) => state.payments.length,
        refusal: { status: 404, code: 'not_found' },
      },
    ],
    [
      'a member moved off the branch his money entry names (all branches)',
      {
        account: 'staff',
        request: async () => ({
          path: shop('/money-entries'),
          body: {
            branchId: MERKEZ,
            kind: 'income',
            category: 'scrap',
            amount: 25_000,
            method: 'cash',
            occurredOn: '2026-12-01',
          },
        }),
        change: (s, owner) => owner.patch(shop(`/members/${member(s, 'staff').id}`), { branchIds: [BESIKTAS] }),
        count: (state) => state.moneyEntries.length,
        refusal: { status: 403, code: 'forbidden' },
      },
    ],
    [
      'a member of a shop closed when its only owner deleted his account',
      {
        account: 'staff',
        request: async () => ({ path: shop('/contacts'), body: { name: 'Kapanan Dükkanın Kişisi' } }),
        change: (_s, owner) => owner.delete('/v1/me'),
        count: (state) => state.contacts.length,
        refusal: { status: 410, code: 'shop_deleted' },
      },
    ],
  ];

  it.each(changes)('is not given to %s: the resend gets what a new write gets', async (_, c) => {
    const s = standIn();
    const api = await as(s, c.account, c.headers);
    const owner = await as(s, 'owner');
    const { path, body } = await c.request(s, api);
    const key = { 'Idempotency-Key': 'kept-answer-0001' };
    const first = await api.post(path, body, key);
    expect(first.status, JSON.stringify(first.body)).toBeLessThan(300);
    const booked = c.count(s.store.state);
    expect(((await c.change(s, owner)) as { status: number }).status).toBeLessThan(300);

    const state = structuredClone(s.store.state);
    const resend = await api.post(path, body, key);
    expect(s.store.state).toEqual(state);
    const fresh = await api.post(path, body, { 'Idempotency-Key': 'kept-answer-0002' });
    expect(fresh).toMatchObject({ status: c.refusal.status, body: { error: { code: c.refusal.code } } });
    expect(resend).toMatchObject({ status: fresh.status, body: fresh.body });
    expect(c.count(s.store.state)).toBe(booked);
  });

  it('is given again to a caller who may still write; the trial books nothing and tells nobody', async () => {
    const s = standIn();
    const owner = await as(s, 'owner');
    const device = { id: MERKEZ, name: 'KASA PC', os: 'windows', printer: null };
    expect((await owner.post(shop('/print-counters/take'), { branchId: MERKEZ, device })).status).toBe(200);
    // The counter's computer is connected (the socket would say so).
    s.store.state.printCounters.find((counter) => counter.branchId === MERKEZ)!.online = true;
    const heard: unknown[] = [];
    s.bus.on('print-job', (event) => heard.push(event));
    const key = { 'Idempotency-Key': 'kept-answer-0003' };
    const job = { repairId: openTicket(s, MERKEZ).id };
    const first = await owner.post(shop('/print-jobs'), job, key);
    expect(first.status, JSON.stringify(first.body)).toBe(200);
    expect(heard).toHaveLength(1);
    const state = structuredClone(s.store.state);
    // The trial runs on the live state and is undone: it copies none of it.
    const copies = vi.spyOn(globalThis, 'structuredClone');
    const again = await owner.post(shop('/print-jobs'), job, key);
    expect(copies).not.toHaveBeenCalled();
    copies.mockRestore();
    expect(again).toMatchObject({ status: 200, body: first.body });
    expect(heard).toHaveLength(1);
    expect(s.store.state).toEqual(state);
  });

  it('stands when the trial is refused only for what the first booking, or a later one, did to the record', async () => {
    const s = standIn();
    const owner = await as(s, 'owner');
    const ready = s.store.state.repairs.find((r) => r.status === 'ready' && r.branchId === MERKEZ)!;
    const delivery = { outcome: 'repaired', finalPrice: 300_000, warrantyDays: 90 };
    const deliverKey = { 'Idempotency-Key': 'kept-answer-0004' };
    const delivered = await owner.post(shop(`/repairs/${ready.id}/deliver`), delivery, deliverKey);
    expect(delivered.status, JSON.stringify(delivered.body)).toBe(200);
    // A new delivery of the same ticket is refused: it is delivered already.
    expect((await owner.post(shop(`/repairs/${ready.id}/deliver`), delivery)).status).toBe(409);
    expect(await owner.post(shop(`/repairs/${ready.id}/deliver`), delivery, deliverKey)).toMatchObject({
      status: 200,
      body: delivered.body,
    });

    const unit = s.store.state.items.find((i) => i.ownership === 'stock' && i.branchId === MERKEZ)!;
    const buyer = s.store.state.contacts.find((c) => c.shopId === SHOP && !c.deletedAt)!;
    const sale = { branchId: MERKEZ, contactId: buyer.id, lines: [{ itemId: unit.id, price: 500_000 }], payments: [] };
    const saleKey = { 'Idempotency-Key': 'kept-answer-0005' };
    const sold = await owner.post(shop('/sales'), sale, saleKey);
    expect(sold.status, JSON.stringify(sold.body)).toBe(200);
    expect((await owner.post(shop(`/sales/${sold.body.saleId}/void`), { reason: 'Yanlış ürün' })).status).toBe(204);
    const sales = s.store.state.sales.length;
    const again = await owner.post(shop('/sales'), sale, saleKey);
    expect(again).toMatchObject({ status: 200, body: sold.body });
    expect(s.store.state.sales).toHaveLength(sales);
  });
  describe('stands when the record it names was deleted since', () => {
    /** A customer of his own, so that what the test books alone decides his balance. */
    const newCustomer = async (api: Api, name: string) => {
      const made = await api.post(shop('/contacts'), { name });
      expect(made.status, JSON.stringify(made.body)).toBe(200);
      return made.body.contact.id as string;
    };
    const productSale = async (api: Api, contactId: string, payments: { amount: number; method: string }[]) => {
      const product = (await api.get(shop(`/products?branchId=${MERKEZ}`))).body.products.find(
        (p: { units: number }) => p.units > 0,
      ) as { id: string };
      return { branchId: MERKEZ, contactId, lines: [{ productId: product.id, quantity: 1, price: 2_000 }], payments };
    };
    const deleted: Array<[string, (api: Api) => Promise<{ path: string; body: unknown; contactId: string }>]> = [
      [
        'a sale paid in full, its buyer deleted',
        async (api) => {
          const contactId = await newCustomer(api, 'Silinen Alıcı');
          return {
            path: shop('/sales'),
            body: await productSale(api, contactId, [{ amount: 2_000, method: 'cash' }]),
            contactId,
          };
        },
      ],
      [
        'an account payment that settled the account, its payer deleted',
        async (api) => {
          const contactId = await newCustomer(api, 'Borcunu Kapatan');
          const onCredit = await api.post(shop('/sales'), await productSale(api, contactId, []));
          expect(onCredit.status, JSON.stringify(onCredit.body)).toBe(200);
          return {
            path: shop(`/contacts/${contactId}/payments`),
            body: { branchId: MERKEZ, amount: 2_000, method: 'cash' },
            contactId,
          };
        },
      ],
    ];

    it.each(deleted)('%s: the resend gets the first answer and books nothing', async (_, write) => {
      const s = standIn();
      const owner = await as(s, 'owner');
      const { path, body, contactId } = await write(owner);
      const key = { 'Idempotency-Key': 'kept-after-delete-0001' };
      const first = await owner.post(path, body, key);
      expect(first.status, JSON.stringify(first.body)).toBeLessThan(300);
      // Nothing is owed either way, so the contact may go.
      expect((await owner.delete(shop(`/contacts/${contactId}`))).status).toBe(204);
      // A new write names a contact that is gone: that is the record's state, not the caller's access.
      expect((await owner.post(path, body)).body).toEqual({ error: { code: 'not_found' } });

      const state = structuredClone(s.store.state);
      expect(await owner.post(path, body, key)).toMatchObject({ status: first.status, body: first.body });
      expect(s.store.state).toEqual(state);
    });
  });
});

describe('one key and body are one write however the route is spelled', () => {
  /** The first "-" of an id written as a percent escape. */
  const escapeDash = (id: string, escape: string) => id.replace('-', escape);

  it('books a repair payment once: every spelling of its route gets the first answer or the refusal a new write gets', async () => {
    const s = standIn();
    const owner = await as(s, 'owner');
    const repair = openTicket(s, MERKEZ).id;
    const body = { amount: 5_000, method: 'cash' };
    const key = 'spelling-0001';
    const payments = () => s.store.state.payments.filter((p) => p.repairId === repair).length;
    const before = payments();
    const first = await owner.post(shop(`/repairs/${repair}/payments`), body, { 'Idempotency-Key': key });
    expect(first.status, JSON.stringify(first.body)).toBe(200);

    const kept = { status: first.status, body: first.body };
    const spellings: Array<[string, string, Record<string, string>, unknown]> = [
      ['as the client sends it', shop(`/repairs/${repair}/payments`), {}, kept],
      ['the last segment escaped', shop(`/repairs/${repair}/%70ayments`), {}, kept],
      ['"%2D" in the repair\'s id', shop(`/repairs/${escapeDash(repair, '%2D')}/payments`), {}, kept],
      ['"%2d" in the shop\'s id', `/v1/shops/${escapeDash(SHOP, '%2d')}/repairs/${repair}/payments`, {}, kept],
      ['the shops segment escaped', `/v1/%73hops/${SHOP}/repairs/${repair}/payments`, {}, kept],
      [
        'the shops segment escaped, under a branch header the first send did not carry',
        `/v1/%73hops/${SHOP}/repairs/${repair}/payments`,
        { 'x-branch-id': MERKEZ },
        { status: 409, body: { error: { code: 'idempotency_key_reused' } } },
      ],
    ];
    for (const [name, path, headers, expected] of spellings) {
      expect(await owner.post(path, body, { ...headers, 'Idempotency-Key': key }), name).toMatchObject(
        expected as object,
      );
    }
    expect(payments()).toBe(before + 1);
  });
});

describe('one key and body are one write whatever the branch header of the resend', () => {
  const none = {};
  const merkez = { 'x-branch-id': MERKEZ };
  const besiktas = { 'x-branch-id': BESIKTAS };
  const sale = async (api: Api) => {
    const product = (await api.get(shop(`/products?branchId=${MERKEZ}`))).body.products.find(
      (p: { units: number }) => p.units > 0,
    ) as { id: string };
    return {
      path: shop('/sales'),
      body: {
        branchId: MERKEZ,
        lines: [{ productId: product.id, quantity: 1, price: 2_000 }],
        payments: [{ amount: 2_000, method: 'cash' }],
      },
      count: (state: State) => state.sales.length,
    };
  };
  const repairPayment = async (_api: Api, s: StandIn) => ({
    path: shop(`/repairs/${openTicket(s, MERKEZ).id}/payments`),
    body: { amount: 5_000, method: 'cash' },
    count: (state: State) => state.payments.length,
  });
  const cases = [
    ['a sale, sent in Merkez and again in Beşiktaş', sale, merkez, besiktas],
    ['a repair payment, sent without the header and again with it', repairPayment, none, merkez],
    ['a repair payment, sent with the header and again without it', repairPayment, merkez, none],
  ] as const;

  it.each(cases)('%s: refused as a changed write, booked once', async (_, write, firstHeaders, againHeaders) => {
    const s = standIn();
    const owner = await as(s, 'owner');
    const { path, body, count } = await write(owner, s);
    const key = 'branch-switch-0001';
    const first = await owner.post(path, body, { ...firstHeaders, 'Idempotency-Key': key });
    expect(first.status, JSON.stringify(first.body)).toBeLessThan(300);
    const booked = count(s.store.state);
    const moved = await owner.post(path, body, { ...againHeaders, 'Idempotency-Key': key });
    expect(moved).toMatchObject({ status: 409, body: { error: { code: 'idempotency_key_reused' } } });
    expect(count(s.store.state)).toBe(booked);
    // Sent again as it was first sent, it gets the first answer.
    const same = await owner.post(path, body, { ...firstHeaders, 'Idempotency-Key': key });
    expect(same).toMatchObject({ status: first.status, body: first.body });
    expect(count(s.store.state)).toBe(booked);
  });
});

describe('a key on a route the contract does not key', () => {
  it('is ignored: the write is a new one each time and nothing is kept', async () => {
    const s = standIn();
    const staff = await as(s, 'staff');
    const key = { 'Idempotency-Key': 'profile-key-0001' };
    const name = () => s.store.state.users.find((u) => u.email === DEMO_ACCOUNTS.staff.email)!.name;
    const kept = structuredClone(s.store.state.idempotency);
    expect((await staff.patch('/v1/me', { fullName: 'Can Birinci' }, key)).status).toBe(200);
    expect(await staff.patch('/v1/me', { fullName: 'Can İkinci' }, key)).toMatchObject({
      status: 200,
      body: { user: { name: 'Can İkinci' } },
    });
    expect(name()).toBe('Can İkinci');
    expect(s.store.state.idempotency).toEqual(kept);
  });
});
