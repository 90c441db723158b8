// @vitest-environment jsdom
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useContactPayment } from '../accounts/ledger/queries';
import { useCreateMoneyEntry, useMoneyEntries, useVoidMoneyEntry } from '../accounts/money/queries';
import {
  IDEMPOTENCY_KEY_HEADER,
  type Membership,
  type ProductCreateInput,
  type SaleInput,
  type apiRoutes,
} from '../domain';
import {
  useAddPart,
  useChangeStatus,
  useCreateRepair,
  useDeliverRepair,
  useTakeRepairPayment,
} from '../repairs/api/repairWrites';
import { useAddFinanceEntry, useFinance } from '../settings/admin/queries';
import { useAddBranch } from '../settings/shop/queries';
import { useCreateInvitation, useInvitations } from '../settings/team/queries';
import { actAs, callAs, type Account } from '../settings/testing';
import { keyedWrites, useAcceptInvitation, useCreateShop, useMe, useShop, type WriteRule } from '../shell';
import {
  useContact,
  useContacts,
  useCreateContact,
  useCreateModel,
  useModels,
  useRepair,
  useVoidPayment,
} from '../shell/records';
import { sent } from '../shell/records/testing/api';
import { renderInShop } from '../shell/records/testing/render';
import { DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../shell/records/testing/standIn';
import { useDealWrite } from '../trade/dealWrites';
import { useAdjustStock, useProduct, useProducts, useSaveProduct } from '../trade/products/api';
import { useVoidDeal } from '../trade/stock/api';

vi.mock('../shell/api/api', () => import('../shell/records/testing/api'));

const api = standInForEachTest();
const SHOP = `/v1/shops/${DEMO_SHOP}`;

/** What a row's setup made through the API: ids and figures from before the write. */
type Made = Record<string, any>;

/**
 * A write whose answer the network loses after the API booked it, and the
 * query of a screen that shows what it booked.
 */
interface LostWrite<V = never> {
  /** The contract's name of the write's route. */
  route: keyof typeof apiRoutes;
  /** The write's path, as the stand-in's hooks match it. */
  path: string;
  /** Who writes, when not the shop's owner. */
  account?: Account;
  prepare(): Promise<Made>;
  useWrite(shopId: string, made: Made): { mutate(variables: V): void; error: unknown };
  variables(made: Made): V;
  useShown(shopId: string, made: Made): { data: unknown };
  /** Whether the shown answer holds the booking. */
  booked(data: any, made: Made): boolean;
}

/** A row of the table: the write first, so that its variables are checked against the write's. */
const lostWrite =
  <V,>(useWrite: LostWrite<V>['useWrite']) =>
  (rest: Omit<LostWrite<V>, 'useWrite'>) =>
    ({ useWrite, ...rest }) as unknown as LostWrite<unknown>;

async function call(method: string, path: string, body?: unknown, headers?: Record<string, string>) {
  const answer = await api.call(method, `${SHOP}${path}`, body, headers);
  expect(answer.status, `${method} ${path}: ${JSON.stringify(answer.body)}`).toBeLessThan(300);
  return answer.body;
}

let contacts = 0;
async function newContact(name = 'Kayıp Cevap') {
  contacts += 1;
  return (await call('POST', '/contacts', { name: `${name} ${contacts}` })).contact.id as string;
}

async function newTicket() {
  const contactId = await newContact();
  const { repair } = await call('POST', '/repairs', {
    branchId: DEMO_MERKEZ,
    contactId,
    item: { customName: 'Telefon', category: 'phone' },
    faults: ['screen_broken'],
  });
  return { contactId, repairId: repair.id as string };
}

async function productInStock() {
  const list = await call('GET', `/products?branchId=${DEMO_MERKEZ}&inStock=1`);
  const product = list.products.find((p: { units: number }) => p.units >= 2);
  return {
    productId: product.id as string,
    price: (product.listPrice ?? 10_000) as number,
    units: await unitsOf(product.id),
  };
}

async function unitsOf(productId: string): Promise<number> {
  const detail = await call('GET', `/products/${productId}`);
  return detail.levels.find((l: { branchId: string }) => l.branchId === DEMO_MERKEZ)?.qty ?? 0;
}

const unitsIn = (data: any) => data.levels.find((l: { branchId: string }) => l.branchId === DEMO_MERKEZ)?.qty;
/** The product dialog's write of a new product, as a write of its body. */
function useNewProduct(shopId: string) {
  const save = useSaveProduct(shopId);
  return { mutate: (input: ProductCreateInput) => save.mutate(input, () => undefined), error: save.error };
}

const saleOf = (made: Made): SaleInput => ({
  branchId: DEMO_MERKEZ,
  lines: [{ productId: made.productId, quantity: 1, price: made.price }],
  payments: [{ amount: made.price, method: 'cash' }],
});

const writes: Record<string, LostWrite<unknown>> = {
  'a ticket payment, on the ticket': lostWrite((shopId, made) => useTakeRepairPayment(shopId, made.repairId))({
    route: 'addRepairPayment',
    path: '/v1/shops/*/repairs/*/payments',
    prepare: newTicket,
    variables: () => ({ amount: 20_000, method: 'cash' }),
    useShown: (shopId, made) => useRepair(shopId, made.repairId),
    booked: (data) => data.repair.paid === 20_000,
  }),
  'a delivery, on the ticket': lostWrite((shopId, made) => useDeliverRepair(shopId, made.repairId))({
    route: 'deliverRepair',
    path: '/v1/shops/*/repairs/*/deliver',
    async prepare() {
      const ticket = await newTicket();
      await call('POST', `/repairs/${ticket.repairId}/status`, { to: 'ready' });
      return ticket;
    },
    variables: () => ({
      outcome: 'repaired',
      finalPrice: 30_000,
      warrantyDays: 90,
      payments: [{ amount: 30_000, method: 'cash' }],
    }),
    useShown: (shopId, made) => useRepair(shopId, made.repairId),
    booked: (data) => data.repair.status === 'delivered' && data.repair.paid === 30_000,
  }),
  'a voided ticket payment, on the ticket': lostWrite((shopId) => useVoidPayment(shopId))({
    route: 'voidPayment',
    path: '/v1/shops/*/payments/*/void',
    async prepare() {
      const ticket = await newTicket();
      const { repair } = await call(
        'POST',
        `/repairs/${ticket.repairId}/payments`,
        { amount: 20_000, method: 'cash' },
        { 'Idempotency-Key': 'void-setup-payment' },
      );
      return { ...ticket, paymentId: repair.payments[0].id };
    },
    variables: (made) => made.paymentId,
    useShown: (shopId, made) => useRepair(shopId, made.repairId),
    booked: (data) => data.repair.paid === 0,
  }),
  'a repair intake, on the customer': lostWrite((shopId) => useCreateRepair(shopId))({
    route: 'createRepair',
    path: '/v1/shops/*/repairs',
    prepare: async () => ({ contactId: await newContact() }),
    variables: (made) => ({
      branchId: DEMO_MERKEZ,
      contactId: made.contactId,
      item: { customName: 'Tablet', category: 'tablet' },
      faults: ['screen_broken'],
    }),
    useShown: (shopId, made) => useContact(shopId, made.contactId),
    booked: (data) => data.repairs.length === 1,
  }),
  'an account payment, on the contact': lostWrite((shopId, made) => useContactPayment(shopId, made.contactId))({
    route: 'addAccountPayment',
    path: '/v1/shops/*/contacts/*/payments',
    prepare: async () => ({ contactId: await newContact() }),
    variables: () => ({ amount: 20_000, method: 'cash', branchId: DEMO_MERKEZ }),
    useShown: (shopId, made) => useContact(shopId, made.contactId),
    booked: (data) => data.balance !== 0,
  }),
  'a money entry, in the cash book': lostWrite((shopId) => useCreateMoneyEntry(shopId))({
    route: 'createMoneyEntry',
    path: '/v1/shops/*/money-entries',
    prepare: async () => ({}),
    variables: () => ({
      branchId: DEMO_MERKEZ,
      kind: 'expense',
      category: 'rent',
      amount: 123_450,
      method: 'cash',
      note: 'kayıp',
    }),
    useShown: (shopId) => useMoneyEntries(shopId, { kind: 'expense', category: null, sort: 'newest' }),
    booked: (data) => data.pages[0].entries.filter((e: { note: string | null }) => e.note === 'kayıp').length === 1,
  }),
  'a voided money entry, in the cash book': lostWrite((shopId) => useVoidMoneyEntry(shopId))({
    route: 'voidMoneyEntry',
    path: '/v1/shops/*/money-entries/*/void',
    async prepare() {
      const { entry } = await call(
        'POST',
        '/money-entries',
        { branchId: DEMO_MERKEZ, kind: 'expense', category: 'rent', amount: 5_000, method: 'cash', note: 'iptal' },
        { 'Idempotency-Key': 'void-setup-entry' },
      );
      return { entryId: entry.id };
    },
    variables: (made) => ({ id: made.entryId, reason: 'Yanlış girildi' }),
    useShown: (shopId) => useMoneyEntries(shopId, { kind: 'expense', category: null, sort: 'newest' }),
    booked: (data, made) =>
      data.pages[0].entries.some((e: { id: string; voidedAt: string | null }) => e.id === made.entryId && e.voidedAt),
  }),
  'a sale, in the stock': lostWrite((shopId) => useDealWrite('createSale', shopId))({
    route: 'createSale',
    path: '/v1/shops/*/sales',
    prepare: productInStock,
    variables: saleOf,
    useShown: (shopId, made) => useProduct(shopId, made.productId),
    booked: (data, made) => unitsIn(data) === made.units - 1,
  }),
  'a voided sale, in the stock': lostWrite((shopId) => useVoidDeal(shopId))({
    route: 'voidSale',
    path: '/v1/shops/*/sales/*/void',
    async prepare() {
      const product = await productInStock();
      const { saleId } = await call('POST', '/sales', saleOf(product), { 'Idempotency-Key': 'void-setup-sale' });
      return { ...product, saleId, units: await unitsOf(product.productId) };
    },
    variables: (made) => ({ kind: 'sale', id: made.saleId, reason: 'Yanlış satış' }),
    useShown: (shopId, made) => useProduct(shopId, made.productId),
    booked: (data, made) => unitsIn(data) === made.units + 1,
  }),
  'a product purchase, in the stock': lostWrite((shopId) => useDealWrite('createProductPurchase', shopId))({
    route: 'createProductPurchase',
    path: '/v1/shops/*/purchases/products',
    prepare: productInStock,
    variables: (made) => ({
      branchId: DEMO_MERKEZ,
      lines: [{ productId: made.productId, quantity: 3, unitCost: 1_000 }],
      payments: [{ amount: 3_000, method: 'cash' }],
    }),
    useShown: (shopId, made) => useProduct(shopId, made.productId),
    booked: (data, made) => unitsIn(data) === made.units + 3,
  }),
  'a device purchase, on the seller': lostWrite((shopId) => useDealWrite('createPurchase', shopId))({
    route: 'createPurchase',
    path: '/v1/shops/*/purchases',
    async prepare() {
      const imei = '356938035643809';
      const contactId = await newContact('Satıcı');
      const check = await call('POST', '/imei-checks', {
        branchId: DEMO_MERKEZ,
        imei,
        statusText: 'İthalat yoluyla kaydedilen IMEI',
        model: 'Marka: Apple, Pazar Adı: iPhone 14',
      });
      return { contactId, imei, queryId: check.queryId };
    },
    variables: (made) => ({
      branchId: DEMO_MERKEZ,
      contactId: made.contactId,
      nationalId: '10000000146',
      edevletResult: 'registered',
      edevletResults: [{ imei: made.imei, result: 'registered', queryId: made.queryId }],
      item: { customName: 'Telefon', category: 'phone', identifiers: [{ kind: 'imei', value: made.imei }] },
      details: { condition: 'light_scratches' },
      price: 200_000,
      payments: [{ amount: 200_000, method: 'cash' }],
    }),
    useShown: (shopId, made) => useContact(shopId, made.contactId),
    booked: (data) => data.purchases.length === 1,
  }),
  'a stock adjustment, in the stock': lostWrite((shopId, made) => useAdjustStock(shopId, made.productId))({
    route: 'adjustStock',
    path: '/v1/shops/*/products/*/adjust',
    prepare: productInStock,
    variables: () => ({ branchId: DEMO_MERKEZ, mode: 'delta', value: 3, reason: 'count' }),
    useShown: (shopId, made) => useProduct(shopId, made.productId),
    booked: (data, made) => unitsIn(data) === made.units + 3,
  }),
  'a new contact, in the contact list': lostWrite((shopId) => useCreateContact(shopId))({
    route: 'createContact',
    path: '/v1/shops/*/contacts',
    prepare: async () => ({}),
    variables: () => ({ name: 'Kaybolan Cevap Müşterisi' }),
    useShown: (shopId) => useContacts(shopId, 'Kaybolan Cevap'),
    booked: (data) => data.pages[0].contacts.length === 1,
  }),
  'a new device model, in the catalogue': lostWrite((shopId) => useCreateModel(shopId))({
    route: 'createModel',
    path: '/v1/shops/*/models',
    prepare: async () => ({}),
    variables: () => ({ brand: 'Kayıpmarka', name: 'Cevap X1', category: 'phone' }),
    useShown: (shopId) => useModels(shopId, 'Kayıpmarka'),
    booked: (data) => data.pages[0].models.length === 1,
  }),
  'an invitation code, in the open invitations': lostWrite((shopId) => useCreateInvitation(shopId))({
    route: 'createInvitation',
    path: '/v1/shops/*/invitations',
    prepare: async () => ({ open: (await call('GET', '/invitations')).invitations.length }),
    variables: () => ({ role: 'staff', branchIds: [DEMO_MERKEZ] }),
    useShown: (shopId) => useInvitations(shopId),
    booked: (data, made) => data.invitations.length === made.open + 1,
  }),
  'a status change, on the ticket': lostWrite((shopId, made) => useChangeStatus(shopId, made.repairId))({
    route: 'changeRepairStatus',
    path: '/v1/shops/*/repairs/*/status',
    prepare: newTicket,
    variables: () => ({ to: 'ready' }),
    useShown: (shopId, made) => useRepair(shopId, made.repairId),
    booked: (data) => data.repair.status === 'ready',
  }),
  'a part, on the ticket': lostWrite((shopId, made) => useAddPart(shopId, made.repairId))({
    route: 'addRepairPart',
    path: '/v1/shops/*/repairs/*/parts',
    prepare: newTicket,
    variables: () => ({ name: 'Kayıp ekran', qty: 1, unitCost: 5_000 }),
    useShown: (shopId, made) => useRepair(shopId, made.repairId),
    booked: (data) => data.repair.parts.length === 1,
  }),
  'a new product, in the product list': lostWrite(useNewProduct)({
    route: 'createProduct',
    path: '/v1/shops/*/products',
    prepare: async () => ({}),
    variables: () => ({ name: 'Kayıp Cevap Kılıfı', listPrice: 25_000 }),
    useShown: (shopId) => useProducts(shopId, 'Kayıp Cevap Kılıfı'),
    booked: (data) => data.pages[0].products.length === 1,
  }),
  'a new branch, in the shop': lostWrite((shopId) => useAddBranch(shopId))({
    route: 'createBranch',
    path: '/v1/shops/*/branches',
    prepare: async () => ({}),
    variables: () => ({ name: 'Kayıp Şube' }),
    useShown: (shopId) => useShop(shopId),
    booked: (data) => data.branches.filter((b: { name: string }) => b.name === 'Kayıp Şube').length === 1,
  }),
  'a new shop, among the memberships': lostWrite(() => useCreateShop())({
    route: 'createShop',
    path: '/v1/shops',
    prepare: async () => ({}),
    variables: () => ({ name: 'Kayıp Cevap Dükkanı', businessType: 'phone' }),
    useShown: () => useMe(),
    booked: (data) => data.memberships.filter((m: Membership) => m.shopName === 'Kayıp Cevap Dükkanı').length === 1,
  }),
  'an accepted invitation, among the memberships': lostWrite(() => useAcceptInvitation())({
    route: 'acceptInvitation',
    path: '/v1/invitations/accept',
    account: 'admin',
    async prepare() {
      const invited = await callAs('owner', 'POST', `${SHOP}/invitations`, { role: 'staff', branchIds: [DEMO_MERKEZ] });
      return { code: invited.body.code };
    },
    variables: (made) => ({ code: made.code }),
    useShown: () => useMe(),
    booked: (data) => data.memberships.filter((m: Membership) => m.shopId === DEMO_SHOP).length === 1,
  }),
  "an entry of the operator's finance book, in its month": lostWrite(() => useAddFinanceEntry())({
    route: 'addFinanceEntry',
    path: '/v1/admin/finance/entries',
    account: 'admin',
    prepare: async () => ({}),
    variables: () => ({
      kind: 'expense',
      name: 'Kayıp sunucu faturası',
      amount: 99_000,
      currency: 'TRY',
      day: '2026-03-14',
    }),
    useShown: () => useFinance('2026-03'),
    booked: (data) => data.entries.filter((e: { name: string }) => e.name === 'Kayıp sunucu faturası').length === 1,
  }),
};

function Counter({ shopId, write, made }: { shopId: string; write: LostWrite<unknown>; made: Made }) {
  const mutation = write.useWrite(shopId, made);
  const shown = write.useShown(shopId, made);
  const failure = mutation.error as { code?: string } | null;
  return (
    <>
      <output>{shown.data === undefined ? 'loading' : write.booked(shown.data, made) ? 'booked' : 'not booked'}</output>
      <button onClick={() => mutation.mutate(write.variables(made))}>write</button>
      {failure ? <p role="alert">{failure.code}</p> : null}
    </>
  );
}

describe('a write whose answer is lost after the API booked it', () => {
  it('covers every keyed route that the program sends and that a screen shows', () => {
    const shown = Object.entries(keyedWrites)
      .filter(([, rule]) => 'mayChange' in rule && (rule as WriteRule).mayChange.length > 0)
      .map(([route]) => route);
    const covered = new Set(Object.values(writes).map((write) => write.route));
    expect(shown.filter((route) => !covered.has(route as never))).toEqual([]);
  });

  it.each(Object.entries(writes))(
    '%s: two quick presses send once, the booking is shown at once, and a retry finds it',
    async (_name, write) => {
      await actAs(write.account ?? 'owner');
      const made = await write.prepare();
      renderInShop((shopId) => <Counter shopId={shopId} write={write} made={made} />);
      expect((await screen.findByText(/^(not )?booked$/)).textContent).toBe('not booked');
      sent.length = 0;
      await api.failNext({ path: write.path, method: 'POST', loseAnswer: true });

      const button = screen.getByRole('button', { name: 'write' });
      fireEvent.click(button);
      fireEvent.click(button);
      expect((await screen.findByRole('alert')).textContent).toBe('network');
      await screen.findByText('booked');
      const posts = () => sent.filter((r) => r.method === 'POST');
      expect(posts()).toHaveLength(1);
      if (!(write.route in keyedWrites)) return;

      // Pressed again unchanged: the same body under the same key, which the API answers with what it booked.
      fireEvent.click(screen.getByRole('button', { name: 'write' }));
      await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
      const [first, retry] = posts();
      expect(posts()).toHaveLength(2);
      expect(retry!.headers[IDEMPOTENCY_KEY_HEADER]).toBe(first!.headers[IDEMPOTENCY_KEY_HEADER]);
      expect(retry!.body).toEqual(first!.body);
      expect(screen.getByText('booked')).toBeTruthy();
    },
  );
});
