// @vitest-environment jsdom
import { cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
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
import { nextRepairStatus } from '../repairs/detail/statusFlow';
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
import {
  keyedWrites,
  useAcceptInvitation,
  useCreateShop,
  useMe,
  useReadyShop,
  useShop,
  type Entry,
  type WriteRule,
} from '../shell';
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
import { DEMO_BESIKTAS, DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../shell/records/testing/standIn';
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
 * query of a screen that shows what it booked. As on the screens, the body
 * is built from what the clerk entered and from records that the screen
 * shows (the ticket's payments, the seller's stored number, the product's
 * stock): the refresh after the lost answer replaces those records, so the
 * body built at the second press differs from the first one's.
 */
interface LostWrite<V = never> {
  /** The contract's name of the write's route. */
  route: keyof typeof apiRoutes;
  /** The write's path, as the stand-in's hooks match it. */
  path: string;
  /** Who writes, when not the shop's owner. */
  account?: Account;
  prepare(): Promise<Made>;
  useWrite(shopId: string, made: Made): Pressable<V>;
  useShown(shopId: string, made: Made): { data: unknown };
  /** The body as the screen builds it from the records shown now. */
  body(made: Made, shown: any): V;
  /** Whether the shown answer holds the booking. */
  booked(data: any, made: Made): boolean;
}

/** A write as the table presses it: with what the clerk entered, the same at every press. */
interface Pressable<V> {
  mutate(variables: V, press: { entry: Entry }): void;
  error: unknown;
  isPending: boolean;
}

/** A row of the table: the write first, so that its body is checked against the write's. */
const lostWrite =
  <V,>(useWrite: (shopId: string, made: Made) => Pressable<V>) =>
  (rest: Omit<LostWrite<V>, 'useWrite'>) =>
    ({ useWrite, ...rest }) as unknown as LostWrite<unknown>;

/** A write that takes no key, pressed as the table presses every write. */
const unkeyed = <V,>(write: { mutate(variables: V): void; error: unknown; isPending: boolean }): Pressable<V> => ({
  mutate: (variables) => write.mutate(variables),
  error: write.error,
  isPending: write.isPending,
});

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

async function newTicket(estimate?: number) {
  const contactId = await newContact();
  const { repair } = await call('POST', '/repairs', {
    branchId: DEMO_MERKEZ,
    contactId,
    item: { customName: 'Telefon', category: 'phone' },
    faults: ['screen_broken'],
    ...(estimate ? { estimate } : {}),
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

const unitsIn = (data: any): number =>
  data.levels.find((l: { branchId: string }) => l.branchId === DEMO_MERKEZ)?.qty ?? 0;
/** How many of `list` have a `field` that begins with `prefix`: a form that numbers what it adds. */
const numbered = (list: ReadonlyArray<Record<string, any>>, field: string, prefix: string) =>
  list.filter((record) => String(record[field] ?? '').startsWith(prefix)).length;

/** The product dialog's write of a new product, as a write of its body. */
function useNewProduct(shopId: string): Pressable<ProductCreateInput> {
  const save = useSaveProduct(shopId);
  return {
    mutate: (input, press) => save.mutate(input, { entry: press.entry, onSaved: () => undefined }),
    error: save.error,
    isPending: save.isPending,
  };
}

/** A sale in cash of `quantity` units of the made product. */
const saleOf = (made: Made, quantity = 1): SaleInput => ({
  branchId: DEMO_MERKEZ,
  lines: [{ productId: made.productId, quantity, price: made.price }],
  payments: [{ amount: quantity * made.price, method: 'cash' }],
});

const SELLER_NATIONAL_ID = '10000000146';

const writes: Record<string, LostWrite<unknown>> = {
  'a ticket payment, on the ticket': lostWrite((shopId, made) => useTakeRepairPayment(shopId, made.repairId))({
    route: 'addRepairPayment',
    path: '/v1/shops/*/repairs/*/payments',
    prepare: () => newTicket(20_000),
    // The dialog proposes what is left to pay: the estimate less the ticket's payments.
    body: (_made, shown) => ({ amount: shown.repair.estimate - shown.repair.paid, method: 'cash' }),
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
    // What the customer still owes is paid at delivery: the final price less the ticket's payments.
    body: (_made, shown) => {
      const rest = 30_000 - shown.repair.paid;
      return {
        outcome: 'repaired',
        finalPrice: 30_000,
        warrantyDays: 90,
        payments: rest > 0 ? [{ amount: rest, method: 'cash' }] : [],
      };
    },
    useShown: (shopId, made) => useRepair(shopId, made.repairId),
    booked: (data) => data.repair.status === 'delivered' && data.repair.paid === 30_000,
  }),
  'a voided ticket payment, on the ticket': lostWrite((shopId) => unkeyed(useVoidPayment(shopId)))({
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
    body: (made) => made.paymentId,
    useShown: (shopId, made) => useRepair(shopId, made.repairId),
    booked: (data) => data.repair.paid === 0,
  }),
  'a repair intake, on the customer': lostWrite((shopId) => useCreateRepair(shopId))({
    route: 'createRepair',
    path: '/v1/shops/*/repairs',
    prepare: async () => ({ contactId: await newContact() }),
    // The customer's known device is proposed once the customer has one.
    body: (made, shown) => ({
      branchId: DEMO_MERKEZ,
      contactId: made.contactId,
      item: shown.items[0] ? { itemId: shown.items[0].id } : { customName: 'Tablet', category: 'tablet' },
      faults: ['screen_broken'],
    }),
    useShown: (shopId, made) => useContact(shopId, made.contactId),
    booked: (data) => data.repairs.length === 1,
  }),
  'an account payment, on the contact': lostWrite((shopId, made) => useContactPayment(shopId, made.contactId))({
    route: 'addAccountPayment',
    path: '/v1/shops/*/contacts/*/payments',
    async prepare() {
      const contactId = await newContact();
      // Money paid out to the contact: a debt of ₺200, which the write settles.
      await call(
        'POST',
        `/contacts/${contactId}/payments`,
        { amount: 20_000, method: 'cash', direction: 'out', branchId: DEMO_MERKEZ },
        { 'Idempotency-Key': `debt-setup-${contactId}` },
      );
      return { contactId };
    },
    // The dialog proposes the balance.
    body: (_made, shown) => ({ amount: shown.balance, method: 'cash', branchId: DEMO_MERKEZ }),
    useShown: (shopId, made) => useContact(shopId, made.contactId),
    booked: (data) => data.balance === 0,
  }),
  'a money entry, in the cash book': lostWrite((shopId) => useCreateMoneyEntry(shopId))({
    route: 'createMoneyEntry',
    path: '/v1/shops/*/money-entries',
    prepare: async () => ({}),
    body: (_made, shown) => ({
      branchId: DEMO_MERKEZ,
      kind: 'expense',
      category: 'rent',
      amount: 123_450,
      method: 'cash',
      note: `kayıp ${numbered(shown.pages[0].entries, 'note', 'kayıp') + 1}`,
    }),
    useShown: (shopId) => useMoneyEntries(shopId, { kind: 'expense', category: null, sort: 'newest' }),
    booked: (data) => numbered(data.pages[0].entries, 'note', 'kayıp') === 1,
  }),
  'a voided money entry, in the cash book': lostWrite((shopId) => unkeyed(useVoidMoneyEntry(shopId)))({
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
    body: (made) => ({ id: made.entryId, reason: 'Yanlış girildi' }),
    useShown: (shopId) => useMoneyEntries(shopId, { kind: 'expense', category: null, sort: 'newest' }),
    booked: (data, made) =>
      data.pages[0].entries.some((e: { id: string; voidedAt: string | null }) => e.id === made.entryId && e.voidedAt),
  }),
  'a sale, in the stock': lostWrite((shopId) => useDealWrite('createSale', shopId))({
    route: 'createSale',
    path: '/v1/shops/*/sales',
    prepare: productInStock,
    // The basket takes what the branch holds.
    body: (made, shown) => saleOf(made, unitsIn(shown)),
    useShown: (shopId, made) => useProduct(shopId, made.productId),
    booked: (data) => unitsIn(data) === 0,
  }),
  'a voided sale, in the stock': lostWrite((shopId) => unkeyed(useVoidDeal(shopId)))({
    route: 'voidSale',
    path: '/v1/shops/*/sales/*/void',
    async prepare() {
      const product = await productInStock();
      const { saleId } = await call('POST', '/sales', saleOf(product), { 'Idempotency-Key': 'void-setup-sale' });
      return { ...product, saleId, units: await unitsOf(product.productId) };
    },
    body: (made) => ({ kind: 'sale', id: made.saleId, reason: 'Yanlış satış' }),
    useShown: (shopId, made) => useProduct(shopId, made.productId),
    booked: (data, made) => unitsIn(data) === made.units + 1,
  }),
  'a product purchase, in the stock': lostWrite((shopId) => useDealWrite('createProductPurchase', shopId))({
    route: 'createProductPurchase',
    path: '/v1/shops/*/purchases/products',
    prepare: productInStock,
    // As many again as the branch holds.
    body: (made, shown) => ({
      branchId: DEMO_MERKEZ,
      lines: [{ productId: made.productId, quantity: unitsIn(shown), unitCost: 1_000 }],
      payments: [{ amount: unitsIn(shown) * 1_000, method: 'cash' }],
    }),
    useShown: (shopId, made) => useProduct(shopId, made.productId),
    booked: (data, made) => unitsIn(data) === made.units * 2,
  }),
  'a device purchase from a first-time seller, on the seller': lostWrite((shopId) =>
    useDealWrite('createPurchase', shopId),
  )({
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
    // The typed national id goes only while the seller has none stored; the purchase stores it.
    body: (made, shown) => ({
      branchId: DEMO_MERKEZ,
      contactId: made.contactId,
      ...(shown.contact.nationalIdTail ? {} : { nationalId: SELLER_NATIONAL_ID }),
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
    // Three more counted than the stock shown.
    body: (_made, shown) => ({ branchId: DEMO_MERKEZ, mode: 'count', value: unitsIn(shown) + 3, reason: 'count' }),
    useShown: (shopId, made) => useProduct(shopId, made.productId),
    booked: (data, made) => unitsIn(data) === made.units + 3,
  }),
  'a new contact, in the contact list': lostWrite((shopId) => useCreateContact(shopId))({
    route: 'createContact',
    path: '/v1/shops/*/contacts',
    prepare: async () => ({}),
    body: (_made, shown) => ({ name: `Kaybolan Cevap Müşterisi ${shown.pages[0].contacts.length + 1}` }),
    useShown: (shopId) => useContacts(shopId, 'Kaybolan Cevap'),
    booked: (data) => data.pages[0].contacts.length === 1,
  }),
  'a new device model, in the catalogue': lostWrite((shopId) => useCreateModel(shopId))({
    route: 'createModel',
    path: '/v1/shops/*/models',
    prepare: async () => ({}),
    body: (_made, shown) => ({
      brand: 'Kayıpmarka',
      name: `Cevap X${shown.pages[0].models.length + 1}`,
      category: 'phone',
    }),
    useShown: (shopId) => useModels(shopId, 'Kayıpmarka'),
    booked: (data) => data.pages[0].models.length === 1,
  }),
  'an invitation code, in the open invitations': lostWrite((shopId) => useCreateInvitation(shopId))({
    route: 'createInvitation',
    path: '/v1/shops/*/invitations',
    prepare: async () => ({ open: (await call('GET', '/invitations')).invitations.length }),
    // A form that invites a manager once a code is open beside the ones the shop had.
    body: (made, shown) => ({
      role: shown.invitations.length > made.open ? 'manager' : 'staff',
      branchIds: [DEMO_MERKEZ],
    }),
    useShown: (shopId) => useInvitations(shopId),
    booked: (data, made) => data.invitations.length === made.open + 1,
  }),
  'a status change, on the ticket': lostWrite((shopId, made) => useChangeStatus(shopId, made.repairId))({
    route: 'changeRepairStatus',
    path: '/v1/shops/*/repairs/*/status',
    prepare: () => newTicket(),
    // The card's main button moves the ticket to the status after the one it shows.
    body: (_made, shown) => {
      const step = nextRepairStatus(shown.repair.status);
      return { to: step && 'to' in step ? step.to : 'ready' };
    },
    useShown: (shopId, made) => useRepair(shopId, made.repairId),
    booked: (data) => data.repair.status === 'diagnosing',
  }),
  'a part, on the ticket': lostWrite((shopId, made) => useAddPart(shopId, made.repairId))({
    route: 'addRepairPart',
    path: '/v1/shops/*/repairs/*/parts',
    prepare: () => newTicket(),
    body: (_made, shown) => ({ name: `Kayıp ekran ${shown.repair.parts.length + 1}`, qty: 1, unitCost: 5_000 }),
    useShown: (shopId, made) => useRepair(shopId, made.repairId),
    booked: (data) => data.repair.parts.length === 1,
  }),
  'a new product, in the product list': lostWrite(useNewProduct)({
    route: 'createProduct',
    path: '/v1/shops/*/products',
    prepare: async () => ({}),
    body: (_made, shown) => ({ name: `Kayıp Cevap Kılıfı ${shown.pages[0].products.length + 1}`, listPrice: 25_000 }),
    useShown: (shopId) => useProducts(shopId, 'Kayıp Cevap Kılıfı'),
    booked: (data) => data.pages[0].products.length === 1,
  }),
  'a new branch, in the shop': lostWrite((shopId) => useAddBranch(shopId))({
    route: 'createBranch',
    path: '/v1/shops/*/branches',
    prepare: async () => ({}),
    body: (_made, shown) => ({ name: `Kayıp Şube ${numbered(shown.branches, 'name', 'Kayıp Şube') + 1}` }),
    useShown: (shopId) => useShop(shopId),
    booked: (data) => numbered(data.branches, 'name', 'Kayıp Şube') === 1,
  }),
  'a new shop, among the memberships': lostWrite(() => useCreateShop())({
    route: 'createShop',
    path: '/v1/shops',
    prepare: async () => ({}),
    body: (_made, shown) => ({
      name: `Kayıp Cevap Dükkanı ${numbered(shown.memberships, 'shopName', 'Kayıp Cevap Dükkanı') + 1}`,
      businessType: 'phone',
    }),
    useShown: () => useMe(),
    booked: (data) => numbered(data.memberships, 'shopName', 'Kayıp Cevap Dükkanı') === 1,
  }),
  'an accepted invitation, among the memberships': lostWrite(() => useAcceptInvitation())({
    route: 'acceptInvitation',
    path: '/v1/invitations/accept',
    account: 'admin',
    async prepare() {
      const invited = await callAs('owner', 'POST', `${SHOP}/invitations`, { role: 'staff', branchIds: [DEMO_MERKEZ] });
      return { code: invited.body.code };
    },
    // The code as the form shows it: in capitals, and in the clerk's own letters once the shop is among his.
    body: (made, shown) => ({
      code: shown.memberships.some((m: Membership) => m.shopId === DEMO_SHOP) ? made.code.toLowerCase() : made.code,
    }),
    useShown: () => useMe(),
    booked: (data) => data.memberships.filter((m: Membership) => m.shopId === DEMO_SHOP).length === 1,
  }),
  "an entry of the operator's finance book, in its month": lostWrite(() => useAddFinanceEntry())({
    route: 'addFinanceEntry',
    path: '/v1/admin/finance/entries',
    account: 'admin',
    prepare: async () => ({}),
    body: (_made, shown) => ({
      kind: 'expense',
      name: `Kayıp sunucu faturası ${numbered(shown.entries, 'name', 'Kayıp sunucu faturası') + 1}`,
      amount: 99_000,
      currency: 'TRY',
      day: '2026-03-14',
    }),
    useShown: () => useFinance('2026-03'),
    booked: (data) => numbered(data.entries, 'name', 'Kayıp sunucu faturası') === 1,
  }),
};

/** What the clerk entered: the same at every press of a row. */
const ENTERED = { typed: 'the same as before' };

function Counter({ shopId, write, made }: { shopId: string; write: LostWrite<unknown>; made: Made }) {
  const mutation = write.useWrite(shopId, made);
  const shown = write.useShown(shopId, made);
  const shop = useReadyShop();
  const failure = mutation.error as { code?: string } | null;
  return (
    <>
      <output>{shown.data === undefined ? 'loading' : write.booked(shown.data, made) ? 'booked' : 'not booked'}</output>
      <p data-testid="body">{shown.data === undefined ? '' : JSON.stringify(write.body(made, shown.data))}</p>
      <p data-testid="write">{mutation.isPending ? 'sending' : 'idle'}</p>
      <button onClick={() => mutation.mutate(write.body(made, shown.data), { entry: ENTERED })}>write</button>
      <button onClick={() => shop.pickBranch(DEMO_BESIKTAS)}>Beşiktaş</button>
      <button onClick={() => shop.pickBranch(null)}>all branches</button>
      {failure ? <p role="alert">{failure.code}</p> : null}
    </>
  );
}

/** Only what the row's screen shows, read afresh. */
function Shown({ shopId, write, made }: { shopId: string; write: LostWrite<unknown>; made: Made }) {
  const shown = write.useShown(shopId, made);
  return (
    <output>{shown.data === undefined ? 'loading' : write.booked(shown.data, made) ? 'booked' : 'not booked'}</output>
  );
}

const keyed = Object.entries(writes).filter(([, write]) => write.route in keyedWrites);
/** The keyed writes that work in a branch of the shop, which the sidebar's branch header names. */
const inShop = keyed.filter(([, write]) => write.path.startsWith('/v1/shops/*/'));

describe('a write whose answer is lost after the API booked it', () => {
  it('covers every keyed route that the program sends and that a screen shows', () => {
    const shown = Object.entries(keyedWrites)
      .filter(([, rule]) => 'mayChange' in rule && (rule as WriteRule).mayChange.length > 0)
      .map(([route]) => route);
    const covered = new Set(Object.values(writes).map((write) => write.route));
    expect(shown.filter((route) => !covered.has(route as never))).toEqual([]);
  });

  /** Renders the row, loses the answer of its first press and waits until the screen shows the booking. */
  async function loseFirstAnswer(write: LostWrite<unknown>) {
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
    expect(posts()).toHaveLength(1);
    return made;
  }

  const posts = () => sent.filter((r) => r.method === 'POST');

  /** Presses again, with nothing entered anew, and checks that the lost attempt went again as it went. */
  async function pressAgain() {
    fireEvent.click(screen.getByRole('button', { name: 'write' }));
    await waitFor(() => expect(posts()).toHaveLength(2));
    await waitFor(() => expect(screen.getByTestId('write').textContent).toBe('idle'));
    expect(screen.queryByRole('alert')).toBeNull();
    const [first, retry] = posts();
    expect(retry!.url.pathname).toBe(first!.url.pathname);
    expect(retry!.headers[IDEMPOTENCY_KEY_HEADER]).toBe(first!.headers[IDEMPOTENCY_KEY_HEADER]);
    expect(retry!.body).toEqual(first!.body);
    expect(retry!.headers['x-branch-id']).toBe(first!.headers['x-branch-id']);
  }

  /** What the API holds, read afresh by a new screen in all branches: booked once. */
  async function bookedOnce(write: LostWrite<unknown>, made: Made) {
    cleanup();
    renderInShop((shopId) => <Shown shopId={shopId} write={write} made={made} />);
    expect((await screen.findByText(/^(not )?booked$/)).textContent).toBe('booked');
  }

  it.each(Object.entries(writes))(
    '%s: two quick presses send once, the booking is shown at once, and a retry finds it',
    async (_name, write) => {
      const made = await loseFirstAnswer(write);
      if (!(write.route in keyedWrites)) return;

      // The refresh replaced what the body is built from: built now, it is another body.
      expect(JSON.parse(screen.getByTestId('body').textContent!)).not.toEqual(posts()[0]!.body);
      // Pressed again unchanged: the lost attempt under its key, which the API answers with what it booked.
      await pressAgain();
      expect(screen.getByText('booked')).toBeTruthy();
      await bookedOnce(write, made);
    },
  );

  it.each(inShop)(
    '%s: pressed again unchanged after the sidebar moved to another branch, goes where it went and is booked once',
    async (_name, write) => {
      const made = await loseFirstAnswer(write);
      expect(posts()[0]!.headers['x-branch-id']).toBeUndefined();
      fireEvent.click(screen.getByRole('button', { name: 'Beşiktaş' }));
      await pressAgain();
      fireEvent.click(screen.getByRole('button', { name: 'all branches' }));
      await bookedOnce(write, made);
    },
  );
});
