// @vitest-environment jsdom
import type { QueryClient } from '@tanstack/react-query';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import { ContactsScreen } from '../accounts/contacts/ContactsScreen';
import { MoneyScreen } from '../accounts/money/MoneyScreen';
import { IDEMPOTENCY_KEY_HEADER } from '../domain';
import RepairsScreen from '../repairs/list/RepairsScreen';
import { SettingsScreen } from '../settings/SettingsScreen';
import { testAuth } from '../settings/testing';
import { AuthProvider } from '../shell/auth/AuthContext';
import { BranchSelect } from '../shell/layout/Sidebar';
import { answered, sent } from '../shell/records/testing/api';
import { renderInShop } from '../shell/records/testing/render';
import { DEMO_BESIKTAS, DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../shell/records/testing/standIn';
import { DealsScreen } from '../trade/deals/DealsScreen';
import { StockScreen } from '../trade/stock/StockScreen';

vi.mock('../shell/api/api', () => import('../shell/records/testing/api'));

/**
 * A form open on a page while the sidebar's branch moves: the clerk enters a
 * booking, the network loses the answer after the API booked it, the
 * sidebar goes to another branch (and back), and the clerk enters the same
 * again. The form is the one he opened, with his entry and the network
 * sentence, and the booking is made once, in the branch of the first press.
 */

const api = standInForEachTest();
const SHOP = `/v1/shops/${DEMO_SHOP}`;
const network = 'Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.';

async function call(method: string, path: string, body?: unknown, headers?: Record<string, string>) {
  const answer = await api.call(method, `${SHOP}${path}`, body, headers);
  expect(answer.status, `${method} ${path}: ${JSON.stringify(answer.body)}`).toBeLessThan(300);
  return answer.body;
}

/** What a row's set-up made through the API. */
type Made = Record<string, any>;

interface BookingForm {
  name: string;
  /** The booking's path, as the stand-in's rules match it. */
  path: string;
  prepare(): Promise<Made>;
  /** Where the page is. */
  at(made: Made): string;
  /** The path of what the page shows, which a switch reads again. */
  reads(made: Made): string;
  /** Opens the form on the page and gives it. */
  open(): Promise<HTMLElement>;
  /** Enters the booking, the same at every call: what the clerk types again. */
  enter(form: HTMLElement): Promise<void>;
  /** The button that books. */
  submit: string;
  /** Whether the form is done with once booked (a dialog closes; an inline form shows what it made). */
  done(form: HTMLElement): boolean;
  /** How many times the API booked the entry. */
  bookings(made: Made): Promise<number>;
}

const dialog = (name: string) => () => screen.findByRole('dialog', { name });
const closed = (form: HTMLElement) => !form.isConnected || !(form as HTMLDialogElement).open;
const setField = (form: HTMLElement, label: string | RegExp, value: string) =>
  fireEvent.change(within(form).getByLabelText(label), { target: { value } });
const pick = (form: HTMLElement, name: string) => {
  const radio = within(form).getByRole('radio', { name });
  if (radio.getAttribute('aria-checked') !== 'true') fireEvent.click(radio);
};
const openWith = (button: string, form: () => Promise<HTMLElement>) => async () => {
  fireEvent.click(await screen.findByRole('button', { name: button }));
  return form();
};

let customers = 0;
async function newTicket(estimate?: number) {
  customers += 1;
  const { contact } = await call('POST', '/contacts', { name: `Şube Değişen ${customers}` });
  const { repair } = await call('POST', '/repairs', {
    branchId: DEMO_MERKEZ,
    contactId: contact.id,
    item: { customName: 'Telefon', category: 'phone' },
    faults: ['screen_broken'],
    ...(estimate ? { estimate } : {}),
  });
  return { repairId: repair.id as string };
}

const ticket = async (made: Made) => (await call('GET', `/repairs/${made.repairId}`)).repair;
const merkezUnits = async (productId: string): Promise<number> =>
  (await call('GET', `/products/${productId}`)).levels.find((l: { branchId: string }) => l.branchId === DEMO_MERKEZ)
    ?.qty ?? 0;

const forms: BookingForm[] = [
  {
    name: "a stock adjustment, on the product's page",
    path: '/v1/shops/*/products/*/adjust',
    async prepare() {
      const list = await call('GET', `/products?branchId=${DEMO_MERKEZ}&inStock=1`);
      const product = list.products.find((p: { units: number }) => p.units >= 2);
      return { productId: product.id, units: await merkezUnits(product.id) };
    },
    at: (made) => `/stock/products/${made.productId}`,
    reads: (made) => `${SHOP}/products/${made.productId}`,
    open: openWith('Stok düzelt', dialog('Stok düzelt')),
    async enter(form) {
      pick(form, 'Merkez');
      pick(form, 'Fark');
      setField(form, 'Fark (ör. -2 veya 3)', '3');
    },
    submit: 'Kaydet',
    done: closed,
    bookings: async (made) => ((await merkezUnits(made.productId)) - made.units) / 3,
  },
  {
    name: 'a payment, on the ticket',
    path: '/v1/shops/*/repairs/*/payments',
    prepare: () => newTicket(20_000),
    at: (made) => `/repairs/${made.repairId}`,
    reads: (made) => `${SHOP}/repairs/${made.repairId}`,
    open: openWith('Ödeme al', dialog('Ödeme al')),
    async enter(form) {
      setField(form, /Tutar/, '200');
    },
    submit: 'Ödeme al',
    done: closed,
    bookings: async (made) => (await ticket(made)).paid / 20_000,
  },
  {
    name: 'a part, on the ticket',
    path: '/v1/shops/*/repairs/*/parts',
    prepare: () => newTicket(),
    at: (made) => `/repairs/${made.repairId}`,
    reads: (made) => `${SHOP}/repairs/${made.repairId}`,
    open: openWith('+ Parça ekle', dialog('Parça ekle')),
    async enter(form) {
      setField(form, 'Parça adı', 'Şubeden ekran');
    },
    submit: 'Parça ekle',
    done: closed,
    bookings: async (made) => (await ticket(made)).parts.length,
  },
  {
    name: 'an account payment, on the contact',
    path: '/v1/shops/*/contacts/*/payments',
    async prepare() {
      const { contact } = await call('POST', '/contacts', { name: 'Şube Değişen Hesap' });
      // Money paid out to the contact: a debt of ₺200, which the payment settles.
      await call(
        'POST',
        `/contacts/${contact.id}/payments`,
        { amount: 20_000, method: 'cash', direction: 'out', branchId: DEMO_MERKEZ },
        { [IDEMPOTENCY_KEY_HEADER]: `debt-${contact.id}` },
      );
      return { contactId: contact.id };
    },
    at: (made) => `/contacts/${made.contactId}`,
    reads: (made) => `${SHOP}/contacts/${made.contactId}`,
    open: openWith('Ödeme al', dialog('Ödeme al')),
    async enter(form) {
      setField(form, /Tutar/, '200');
    },
    submit: 'Ödeme al',
    done: closed,
    bookings: async (made) => 1 - (await call('GET', `/contacts/${made.contactId}`)).balance / 20_000,
  },
  {
    name: 'an income, in the cash book',
    path: '/v1/shops/*/money-entries',
    prepare: async () => ({}),
    at: () => '/money?kind=income',
    reads: () => `${SHOP}/money-entries`,
    open: openWith('+ Gelir ekle', dialog('Gelir / Gider')),
    async enter(form) {
      setField(form, 'Tutar', '4.321,09');
      pick(form, 'IMEI kayıt hizmeti');
      pick(form, 'Merkez');
    },
    submit: 'Kaydet',
    done: closed,
    async bookings() {
      const { entries } = await call('GET', '/money-entries?kind=income');
      return entries.filter((e: { amount: number }) => e.amount === 432_109).length;
    },
  },
  {
    name: 'a new product, in the stock',
    path: '/v1/shops/*/products',
    prepare: async () => ({}),
    at: () => '/stock/products',
    reads: () => `${SHOP}/products`,
    async open() {
      await screen.findByRole('searchbox', { name: 'Ürün adı veya barkod' });
      fireEvent.keyDown(window, { key: 'N', ctrlKey: true });
      return screen.findByRole('dialog', { name: 'Yeni ürün' });
    },
    async enter(form) {
      setField(form, 'Ürün adı', 'Şubeden masa standı');
      setField(form, 'Satış fiyatı', '250');
    },
    submit: 'Kaydet',
    done: closed,
    async bookings() {
      const { products } = await call('GET', `/products?q=${encodeURIComponent('Şubeden masa standı')}`);
      return products.length;
    },
  },
  {
    name: 'an invitation code, in the team',
    path: '/v1/shops/*/invitations',
    prepare: async () => ({ open: (await call('GET', '/invitations')).invitations.length }),
    at: () => '/settings/team',
    reads: () => `${SHOP}/members`,
    async open() {
      const create = await screen.findByRole('button', { name: 'Davet kodu oluştur' });
      return create.closest('.ui-card') as HTMLElement;
    },
    async enter(form) {
      const chip = within(form).getByRole('button', { name: 'Beşiktaş' });
      if (chip.getAttribute('aria-pressed') !== 'true') fireEvent.click(chip);
    },
    submit: 'Davet kodu oluştur',
    // The code made shows in place of the form's button.
    done: (form) => within(form).queryByRole('button', { name: 'Davet kodu oluştur' }) === null,
    bookings: async (made) => (await call('GET', '/invitations')).invitations.length - made.open,
  },
];

/** The program's screens of these pages, with the sidebar's branch choice beside them. */
function renderPages(path: string) {
  localStorage.setItem(`ulmora.activeBranch.${DEMO_SHOP}`, DEMO_MERKEZ);
  const router = createMemoryRouter(
    [
      { path: '/stock/:id?/:mode?', element: <StockScreen /> },
      { path: '/deals/:id?/:mode?', element: <DealsScreen /> },
      { path: '/repairs/:id?/:mode?', element: <RepairsScreen /> },
      { path: '/contacts/:id?/:mode?', element: <ContactsScreen /> },
      { path: '/money/:id?', element: <MoneyScreen /> },
      { path: '/settings/:id?/:mode?', element: <SettingsScreen /> },
    ],
    { initialEntries: [path] },
  );
  return renderInShop(() => (
    <AuthProvider auth={testAuth()}>
      <BranchSelect />
      <RouterProvider router={router} />
    </AuthProvider>
  ));
}

/**
 * Moves the sidebar's branch through `moves`, then waits until the page has
 * read `path` again in the last of them and nothing else is on its way.
 */
async function moveSidebar(queryClient: QueryClient, moves: readonly string[], path: string) {
  const before = sent.length;
  const branch = screen.getByRole('combobox', { name: 'Şube' });
  for (const to of moves) fireEvent.change(branch, { target: { value: to } });
  await waitFor(() => {
    const read = sent
      .slice(before)
      .find((r) => r.method === 'GET' && r.url.pathname === path && r.headers['x-branch-id'] === moves.at(-1));
    expect(read && answered.has(read)).toBe(true);
    expect(queryClient.isFetching()).toBe(0);
  });
}

const posts = (path: string) => {
  const tail = new RegExp(`^${path.replace(/\*/g, '[^/]+')}$`);
  return sent.filter((r) => r.method === 'POST' && tail.test(r.url.pathname));
};

describe('a form open through a switch of the sidebar’s branch', () => {
  const walks = [
    ['to Beşiktaş', [DEMO_BESIKTAS]],
    ['to Beşiktaş and back', [DEMO_BESIKTAS, DEMO_MERKEZ]],
  ] as const;
  const cases = forms.flatMap((form) => walks.map(([walk, moves]) => [form.name, walk, form, moves] as const));

  it.each(cases)(
    '%s: answer lost, the sidebar moved %s, the same entered again: the form stays, booked once where it was first sent',
    async (_name, _back, row, moves) => {
      const made = await row.prepare();
      const { queryClient } = renderPages(row.at(made));
      const form = await row.open();
      await row.enter(form);
      await api.failNext({ path: row.path, method: 'POST', loseAnswer: true });
      fireEvent.click(within(form).getByRole('button', { name: row.submit }));
      expect(await within(form).findByText(network)).toBeTruthy();
      // What the lost answer may have changed has been read again: the page shows the booking.
      await waitFor(() => expect(queryClient.isFetching()).toBe(0));

      await moveSidebar(queryClient, moves, row.reads(made));
      // The form the clerk opened, with the sentence of its lost attempt.
      expect(form.isConnected).toBe(true);
      expect(within(form).getByText(network)).toBeTruthy();

      await row.enter(form);
      fireEvent.click(within(form).getByRole('button', { name: row.submit }));
      await waitFor(() => expect(row.done(form)).toBe(true));
      const [first, again] = posts(row.path);
      expect(posts(row.path)).toHaveLength(2);
      expect(again!.headers[IDEMPOTENCY_KEY_HEADER]).toBe(first!.headers[IDEMPOTENCY_KEY_HEADER]);
      expect(again!.headers['x-branch-id']).toBe(DEMO_MERKEZ);
      expect(again!.body).toEqual(first!.body);
      expect(await row.bookings(made)).toBe(1);
    },
  );
});

describe('a record read again after a switch of the sidebar’s branch', () => {
  const closedForm = 'Bu yüzden kayıt üzerinde açık olan form kapatıldı.';
  /**
   * How the read after the switch fails, whether that refuses the record (it
   * is not there, not to be seen here, or gone), and the sentence shown.
   */
  const failures = [
    ['no answer', { drop: true }, false, network],
    ['400', { status: 400, code: 'validation_failed' }, false, 'Girilen bilgilerde hata var.'],
    // An ended session is not the record's refusal: the program signs out on its own.
    ['401', { status: 401, code: 'unauthorized' }, false, 'Oturumunuz sona erdi. Lütfen tekrar giriş yapın.'],
    ['403', { status: 403, code: 'forbidden' }, true, 'Bu işlem için yetkiniz yok.'],
    ['404', { status: 404, code: 'not_found' }, true, 'Kayıt bulunamadı.'],
    ['409', { status: 409, code: 'product_archived' }, false, 'Bu ürün arşivde. Kullanmak için arşivden çıkarın.'],
    ['410', { status: 410, code: 'shop_deleted' }, true, 'Bu işletme silindi.'],
    ['422', { status: 422, code: 'validation_failed' }, false, 'Girilen bilgilerde hata var.'],
    ['429', { status: 429, code: 'rate_limited' }, false, 'Çok fazla deneme yaptınız. Biraz bekleyip tekrar deneyin.'],
    ['500', { status: 500, code: 'internal' }, false, 'Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.'],
    [
      '503',
      { status: 503, code: 'rate_unavailable' },
      false,
      'Döviz kuru alınamadı. Biraz sonra tekrar deneyin ya da tutarı ₺ olarak girin.',
    ],
  ] as const;
  const cases = [
    ...failures.map(
      ([what, failure, refused, says]) =>
        [`${what}, ${refused ? 'refused' : 'kept'}, with the adjustment open`, failure, refused, true, says] as const,
    ),
    ['404, refused, with nothing open', failures[4][1], true, false, failures[4][3]] as const,
  ];

  it.each(cases)('%s', async (_name, failure, refused, opened, says) => {
    const list = await call('GET', `/products?branchId=${DEMO_MERKEZ}&inStock=1`);
    const productId = list.products[0].id as string;
    const { queryClient } = renderPages(`/stock/products/${productId}`);
    const adjust = await screen.findByRole('button', { name: 'Stok düzelt' });
    let form: HTMLElement | null = null;
    if (opened) {
      fireEvent.click(adjust);
      form = await screen.findByRole('dialog', { name: 'Stok düzelt' });
      pick(form, 'Fark');
      setField(form, 'Fark (ör. -2 veya 3)', '3');
    }
    await api.failNext({ path: '/v1/shops/*/products/*', method: 'GET', ...failure });
    await moveSidebar(queryClient, [DEMO_BESIKTAS], `${SHOP}/products/${productId}`);

    if (!refused) {
      // The page and the form stay as they were; the next read brings the new branch's figures.
      expect(form!.isConnected).toBe(true);
      expect((within(form!).getByLabelText('Fark (ör. -2 veya 3)') as HTMLInputElement).value).toBe('3');
      // The page says that it could not read again, and tries once more when asked.
      const line = screen.getAllByRole('alert').find((alert) => alert.textContent === says);
      expect(
        line,
        screen
          .getAllByRole('alert')
          .map((alert) => alert.textContent)
          .join(' | '),
      ).toBeDefined();
      expect(document.body.textContent).not.toContain(closedForm);
      // The stand-in's session went with its 401; the clerk's next one lets the retry through.
      if (failure === failures[2][1]) await api.signInAs('owner');
      fireEvent.click(within(line!.parentElement!).getByRole('button', { name: 'Tekrar dene', hidden: true }));
      await waitFor(() => expect(line!.isConnected).toBe(false));
      expect(form!.isConnected).toBe(true);
      return;
    }
    expect((await screen.findByRole('alert')).textContent).toBe(opened ? `${says} ${closedForm}` : says);
    expect(screen.queryByRole('dialog')).toBeNull();
    // Read again, the record shows with nothing open on it: the next form is one the clerk opens.
    fireEvent.click(screen.getByRole('button', { name: 'Tekrar dene' }));
    expect(await screen.findByRole('button', { name: 'Stok düzelt' })).toBeTruthy();
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

/** A form that writes without booking anything twice (an edit, a void): what the clerk typed stays through a switch. */
interface TypedForm {
  name: string;
  prepare(): Promise<Made>;
  at(made: Made): string;
  reads(made: Made): string;
  /** Opens the form on the page and gives the field typed into. */
  open(): Promise<HTMLElement>;
}

const field = (label: string | RegExp, form?: () => Promise<HTMLElement>) => async () =>
  within(form ? await form() : document.body).findByLabelText(label);

const typedForms: TypedForm[] = [
  {
    name: "a unit's edit, on its page",
    async prepare() {
      const { items } = await call('GET', `/stock?filter=stock&branchId=${DEMO_MERKEZ}`);
      return { itemId: items[0].id };
    },
    at: (made) => `/stock/devices/${made.itemId}`,
    reads: (made) => `${SHOP}/items/${made.itemId}`,
    open: field('Not', openWith('Düzenle', dialog('Düzenle'))),
  },
  {
    name: "a sale's void, on its page",
    async prepare() {
      const list = await call('GET', `/products?branchId=${DEMO_MERKEZ}&inStock=1`);
      const product = list.products.find((p: { units: number; listPrice: number | null }) => p.units >= 1);
      const price = product.listPrice ?? 10_000;
      const sale = { branchId: DEMO_MERKEZ, lines: [{ productId: product.id, quantity: 1, price }] };
      const payments = [{ amount: price, method: 'cash' }];
      const { saleId } = await call(
        'POST',
        '/sales',
        { ...sale, payments },
        { [IDEMPOTENCY_KEY_HEADER]: 'switch-sale' },
      );
      return { saleId };
    },
    at: (made) => `/deals/sale/${made.saleId}`,
    reads: (made) => `${SHOP}/sales/${made.saleId}`,
    open: field('İptal sebebi', openWith('Satışı iptal et', dialog('Satışı iptal et'))),
  },
  {
    name: "a contact's edit",
    prepare: async () => ({ contactId: (await call('POST', '/contacts', { name: 'Şube Değişen Kişi' })).contact.id }),
    at: (made) => `/contacts/${made.contactId}/edit`,
    reads: (made) => `${SHOP}/contacts/${made.contactId}`,
    open: field('Ad soyad'),
  },
  {
    name: "a ticket's edit",
    prepare: () => newTicket(),
    at: (made) => `/repairs/${made.repairId}/edit`,
    reads: (made) => `${SHOP}/repairs/${made.repairId}`,
    open: field('Tahmini ücret (₺)'),
  },
];

describe('what the clerk typed into a form, through a switch of the sidebar’s branch', () => {
  it.each(typedForms.map((form) => [form.name, form] as const))('%s', async (_name, row) => {
    const made = await row.prepare();
    const { queryClient } = renderPages(row.at(made));
    const typed = (await row.open()) as HTMLInputElement;
    fireEvent.change(typed, { target: { value: '1234' } });
    await moveSidebar(queryClient, [DEMO_BESIKTAS], row.reads(made));
    expect(typed.isConnected).toBe(true);
    expect(typed.value).toBe('1234');
  });
});
