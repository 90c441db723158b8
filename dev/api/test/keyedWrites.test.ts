import { describe, expect, it } from 'vitest';
import { apiRoutes } from '../../../apps/desktop/domain/contract/index.ts';
import type { StandIn } from '../src/app.ts';
import type { State } from '../src/store/types.ts';
import { DEMO_ACCOUNTS } from '../src/store/demo.ts';
import { as, BESIKTAS, MERKEZ, SHOP, standIn } from './helpers.ts';

const shop = (path = '') => `/v1/shops/${SHOP}${path}`;
type Api = Awaited<ReturnType<typeof as>>;

/** An open ticket of the demo that still takes parts and status changes. */
function openTicket(s: StandIn) {
  const repair = s.store.state.repairs.find((r) => !r.deliveredAt && r.status === 'received');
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

  it.each(cases)('$route: a resend with the same key books once and gets the first answer', async (c) => {
    const s = standIn();
    const api = await as(s, c.account ?? 'owner');
    const { path, body } = await c.request(s, api);
    const before = c.count(s.store.state);
    const key = { 'Idempotency-Key': `resend-${c.route}` };
    const first = await api.post(path, body, key);
    expect(first.status, JSON.stringify(first.body)).toBeLessThan(300);
    expect(c.count(s.store.state)).toBe(before + 1);
    const again = await api.post(path, body, key);
    expect(again).toMatchObject({ status: first.status, body: first.body });
    expect(c.count(s.store.state)).toBe(before + 1);
  });
});

describe('a kept answer', () => {
  const membership = (s: StandIn, account: 'manager' | 'staff') => {
    const user = s.store.state.users.find((u) => u.email === DEMO_ACCOUNTS[account].email)!;
    return s.store.state.memberships.find((m) => m.userId === user.id && m.shopId === SHOP && !m.endedAt)!;
  };
  const productIn = async (api: Api, branchId: string) =>
    ((await api.get(shop(`/products?branchId=${branchId}`))).body.products[0] as { id: string }).id;

  interface Change {
    account: 'manager' | 'staff';
    headers?: Record<string, string>;
    request(s: StandIn, api: Api): Promise<{ path: string; body: unknown }>;
    /** What the owner changes between the write and its resend. */
    change(s: StandIn, owner: Api): Promise<unknown>;
    count(state: State): number;
  }
  const changes: Array<[string, Change]> = [
    [
      'a member removed from the shop',
      {
        account: 'staff',
        request: async () => ({ path: shop('/contacts'), body: { name: 'Ayrılan Çalışanın Kişisi' } }),
        change: (s, owner) => owner.delete(shop(`/members/${membership(s, 'staff').id}`)),
        count: (state) => state.contacts.length,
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
        change: (s, owner) => owner.patch(shop(`/members/${membership(s, 'manager').id}`), { role: 'staff' }),
        count: (state) => state.movements.length,
      },
    ],
    [
      'a member moved off the branch the request names',
      {
        account: 'staff',
        headers: { 'x-branch-id': MERKEZ },
        request: async () => ({ path: shop('/contacts'), body: { name: 'Şubesi Değişenin Kişisi' } }),
        change: (s, owner) => owner.patch(shop(`/members/${membership(s, 'staff').id}`), { branchIds: [BESIKTAS] }),
        count: (state) => state.contacts.length,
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
    expect((await c.change(s, owner)) as { status: number }).toMatchObject({ status: 200 });

    const resend = await api.post(path, body, key);
    const fresh = await api.post(path, body, { 'Idempotency-Key': 'kept-answer-0002' });
    expect(fresh.status).toBe(403);
    expect(resend).toMatchObject({ status: fresh.status, body: fresh.body });
    expect(c.count(s.store.state)).toBe(booked);
  });

  it('is given again to a caller who may still write; trying the write again books nothing and tells nobody', async () => {
    const s = standIn();
    const owner = await as(s, 'owner');
    const heard: unknown[] = [];
    s.bus.on('print-counter', (event) => heard.push(event));
    const take = { branchId: MERKEZ, device: { id: MERKEZ, name: 'KASA PC', os: 'windows', printer: null } };
    const key = { 'Idempotency-Key': 'kept-answer-0003' };
    const first = await owner.post(shop('/print-counters/take'), take, key);
    expect(first.status).toBe(200);
    expect(heard).toHaveLength(1);
    const counters = structuredClone(s.store.state.printCounters);
    const again = await owner.post(shop('/print-counters/take'), take, key);
    expect(again).toMatchObject({ status: 200, body: first.body });
    expect(heard).toHaveLength(1);
    expect(s.store.state.printCounters).toEqual(counters);
  });

  it('is kept per branch on a shop route: the same key in another branch is another write', async () => {
    const s = standIn();
    const owner = await as(s, 'owner');
    const body = { name: 'Şubeye Göre Kılıf', listPrice: 10_000 };
    const key = 'kept-answer-0004';
    const inMerkez = await owner.post(shop('/products'), body, { 'Idempotency-Key': key, 'x-branch-id': MERKEZ });
    const inBesiktas = await owner.post(shop('/products'), body, { 'Idempotency-Key': key, 'x-branch-id': BESIKTAS });
    expect([inMerkez.status, inBesiktas.status]).toEqual([200, 200]);
    expect(inBesiktas.body.product.id).not.toBe(inMerkez.body.product.id);
    const again = await owner.post(shop('/products'), body, { 'Idempotency-Key': key, 'x-branch-id': MERKEZ });
    expect(again.body).toEqual(inMerkez.body);
    expect(s.store.state.products.filter((p) => p.name === body.name)).toHaveLength(2);
  });
});
