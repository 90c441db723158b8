// @vitest-environment jsdom
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ContactsScreen } from '../accounts/contacts/ContactsScreen';
import { MoneyScreen } from '../accounts/money/MoneyScreen';
import { renderScreen } from '../accounts/testing/screen';
import {
  apiErrorMessage,
  IDEMPOTENCY_KEY_HEADER,
  type ContactAnswer,
  type ContactListItem,
  type Repair,
} from '../domain';
import { demoTicket, pickIntakeCustomerAndModel, renderRepairs } from '../repairs/testing';
import { AdminScreen } from '../settings/admin/AdminScreen';
import { SettingsScreen } from '../settings/SettingsScreen';
import { actAs, callAs, renderAt, testAuth, type Account } from '../settings/testing';
import { keyedWrites, type SentRoute, type WriteRule } from '../shell';
import { AuthProvider } from '../shell/auth/AuthContext';
import { ContactPicker } from '../shell/records/ContactPicker';
import { sent } from '../shell/records/testing/api';
import { settledResult } from '../shell/records/testing/results';
import { renderAddModelDialog, renderInShop } from '../shell/records/testing/render';
import { DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../shell/records/testing/standIn';
import { ShopOnboardingForm } from '../shell/shop/ShopOnboardingForm';
import { findLineRow, renderTradeRoute, settledResults } from '../trade/testing';

vi.mock('../shell/api/api', () => import('../shell/records/testing/api'));

/**
 * What each press entered, as the form passed it, and every state that a
 * form keeps with `useEntry`: the keyed writes' own hooks, watched.
 */
const watched = vi.hoisted(() => ({
  presses: [] as Array<{ route: string; entry: unknown }>,
  states: new WeakSet<object>(),
}));
vi.mock('../shell/api/keyedWrites', async (importOriginal) => {
  const { useCallback } = await import('react');
  const actual = await importOriginal<typeof import('../shell/api/keyedWrites')>();
  return {
    ...actual,
    useEntry: ((initial) => {
      const state = actual.useEntry(initial);
      watched.states.add(state.entry);
      return state;
    }) as typeof actual.useEntry,
    useKeyedWrite: ((route, options) => {
      const write = actual.useKeyedWrite(route, options);
      const { mutate, mutateAsync } = write;
      const watchedMutate = useCallback(
        (...[body, press]: Parameters<typeof mutate>) => {
          watched.presses.push({ route, entry: press.entry });
          return mutate(body, press);
        },
        [mutate, route],
      );
      const watchedMutateAsync = useCallback(
        (...[body, press]: Parameters<typeof mutateAsync>) => {
          watched.presses.push({ route, entry: press.entry });
          return mutateAsync(body, press);
        },
        [mutateAsync, route],
      );
      return { ...write, mutate: watchedMutate, mutateAsync: watchedMutateAsync };
    }) as typeof actual.useKeyedWrite,
  };
});

/**
 * Every keyed form as a clerk uses it, against the stand-in: the first press
 * is booked and its answer lost; then the clerk changes one field and
 * presses again. What goes is the changed write, never the lost attempt
 * sent again: with the opening's key the API refuses it (the clerk sees
 * why), under the `change` policy it goes with a key of its own. Pressed
 * again with nothing changed, it is the lost attempt, as it went.
 *
 * The fields are the members of what each form enters, read from the entry
 * its press passes: every member has its change here, or the reason why the
 * clerk cannot change it, and a member that a form gains fails the table
 * until it has one.
 */

const api = standInForEachTest();
const SHOP = `/v1/shops/${DEMO_SHOP}`;
const NETWORK = 'Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.';

interface KeyedForm {
  route: SentRoute;
  /** The write's path, as the stand-in's rules match it. */
  path: string;
  /** Who fills the form, when not the shop's owner. */
  account?: Account;
  /**
   * `request`: the first press never reaches the API, for a form that
   * closes itself once it sees the lost write booked (the delivery).
   */
  lose?: 'request';
  /** Renders the screen and fills the form so that a press sends. */
  open(): Promise<void>;
  press(): void;
  /**
   * A change of each member of what the form enters, by its name (a member
   * of a wizard's state as `state.member`), so that what it sends differs;
   * a member that takes several kinds of change has a change of each kind.
   */
  changes: Record<string, Change | Record<string, Change>>;
  /** The members that the clerk has no way to change on this form, and why. */
  fixed?: Record<string, string>;
}

type Change = () => unknown;

const type = (field: HTMLElement, value: string) => fireEvent.change(field, { target: { value } });
const inDialog = () => within(screen.getByRole('dialog'));
const click = (name: string | RegExp, role: 'radio' | 'button' | 'checkbox' = 'radio') =>
  fireEvent.click(screen.getByRole(role, { name }));
const summary = () => screen.getByRole('heading', { name: 'Özet' }).closest('aside') as HTMLElement;
const saveButton = () => within(summary()).getByRole('button', { name: /^Kaydet/ }) as HTMLButtonElement;
const saveEnabled = () => waitFor(() => expect(saveButton().disabled).toBe(false));
const step = (id: string) => document.getElementById(id) as HTMLElement;

/** Picks a chip of the group other than the one chosen. */
function otherChip(group: string) {
  const chips = within(screen.getByRole('radiogroup', { name: group })).getAllByRole('radio');
  fireEvent.click(chips.find((chip) => chip.getAttribute('aria-checked') !== 'true')!);
}

/** Moves a date field to a day of the month before. */
async function earlierDay(label: string) {
  const field = screen.getByRole('group', { name: new RegExp(`^${label}`) });
  fireEvent.click(field.querySelector('.date-field-button') as HTMLElement);
  const calendar = await screen.findByRole('dialog', { name: new RegExp(`^${label}`) });
  fireEvent.click(within(calendar).getByRole('button', { name: 'Önceki ay' }));
  fireEvent.click(calendar.querySelector('button.cal-day:not([disabled])') as HTMLElement);
  await waitFor(() => expect(calendar.isConnected && (calendar as HTMLDialogElement).open).toBe(false));
}

/** In the device purchase, Mehmet Şahin as the seller in place of the one chosen. */
async function chooseAnotherSeller() {
  fireEvent.click(within(step('step-seller')).getByRole('button', { name: 'Değiştir' }));
  type(await within(step('step-seller')).findByRole('searchbox', { name: 'İsim veya telefonla ara' }), 'mehmet');
  fireEvent.click(await settledResult(/Mehmet Şahin/, /mehmet/i));
}

async function contactNamed(name: string) {
  const page = await api.call('GET', `${SHOP}/contacts?q=${encodeURIComponent(name)}`);
  return (page.body.contacts as Array<{ id: string; name: string }>).find((c) => c.name === name)!;
}

const escaped = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** A demo customer who brought a device whose repair warranty still runs. */
async function customerWithWarranty(): Promise<ContactAnswer> {
  const list = await api.call('GET', `${SHOP}/contacts?sort=nameAsc`);
  for (const row of list.body.contacts as ContactListItem[]) {
    const { body } = await api.call('GET', `${SHOP}/contacts/${row.id}`);
    if ((body as ContactAnswer).items.some((item) => item.warranty)) return body as ContactAnswer;
  }
  throw new Error('the demo has no device under repair warranty');
}

/** A new contact who owes the shop ₺200. */
async function debtor() {
  const { body } = await api.call('POST', `${SHOP}/contacts`, { name: 'Borçlu Müşteri' });
  const id = body.contact.id as string;
  await api.call(
    'POST',
    `${SHOP}/contacts/${id}/payments`,
    { amount: 20_000, method: 'cash', direction: 'out', branchId: DEMO_MERKEZ },
    { 'Idempotency-Key': `debt-${id}` },
  );
  return id;
}

async function unitInStock() {
  const items = (await api.call('GET', `${SHOP}/stock?filter=stock`)).body.items as Array<{
    id: string;
    branchId: string;
  }>;
  return items.find((item) => item.branchId === DEMO_MERKEZ)!.id;
}

const firstProduct = async () =>
  (await api.call('GET', `${SHOP}/products?sort=nameAsc`)).body.products[0] as {
    id: string;
    name: string;
    barcode: string;
  };

async function openTicket(ticket: Repair) {
  renderRepairs(`/repairs/${ticket.id}`);
  await screen.findByRole('heading', { name: `#${ticket.ticketNo} · ${ticket.device}` });
}

// One sign-in client for the file: several on one storage key make the library warn.
let auth: ReturnType<typeof testAuth> | null = null;
function renderOnboarding() {
  auth ??= testAuth();
  const shared = auth;
  renderInShop(() => (
    <AuthProvider auth={shared}>
      <ShopOnboardingForm adding={{ done: () => undefined }} />
    </AuthProvider>
  ));
}

/** A new invitation code of the demo shop. */
async function invitationCode(): Promise<string> {
  return (await callAs('owner', 'POST', `${SHOP}/invitations`, { role: 'staff', branchIds: [DEMO_MERKEZ] })).body.code;
}
let secondCode = '';

const forms: Record<string, KeyedForm> = {
  'the account payment': {
    route: 'addAccountPayment',
    path: '/v1/shops/*/contacts/*/payments',
    async open() {
      // All branches in the sidebar: the dialog asks which till takes the money.
      renderScreen(`/contacts/${await debtor()}`, ContactsScreen, { section: '/contacts' });
      fireEvent.click(await screen.findByRole('button', { name: 'Ödeme al' }));
      await screen.findByRole('dialog', { name: 'Ödeme al' });
      fireEvent.click(inDialog().getByRole('radio', { name: 'Merkez' }));
    },
    press: () => fireEvent.click(inDialog().getByRole('button', { name: 'Ödeme al' })),
    changes: {
      amount: () => type(inDialog().getByLabelText(/Tutar/), '150'),
      method: () => fireEvent.click(inDialog().getByRole('radio', { name: 'Kart' })),
      branchId: () => fireEvent.click(inDialog().getByRole('radio', { name: 'Beşiktaş' })),
    },
  },
  'the ticket payment': {
    route: 'addRepairPayment',
    path: '/v1/shops/*/repairs/*/payments',
    async open() {
      await openTicket(await demoTicket(api, 'open ticket with nothing paid', (r) => !r.deliveredAt && r.paid === 0));
      const card = document.querySelector('.rp-money') as HTMLElement;
      fireEvent.click(within(card).getByRole('button', { name: 'Ödeme al' }));
      await screen.findByRole('dialog', { name: 'Ödeme al' });
      type(inDialog().getByRole('textbox', { name: 'Tutar (₺)' }), '200');
    },
    press: () => fireEvent.click(inDialog().getByRole('button', { name: 'Ödeme al' })),
    changes: {
      amount: () => type(inDialog().getByRole('textbox', { name: 'Tutar (₺)' }), '150'),
      method: () => fireEvent.click(inDialog().getByRole('radio', { name: 'Kart' })),
    },
    fixed: { branchId: "a ticket's payment goes to the ticket's own till: the dialog asks none" },
  },
  'the delivery': {
    route: 'deliverRepair',
    path: '/v1/shops/*/repairs/*/deliver',
    lose: 'request',
    async open() {
      const ready = await demoTicket(api, 'ready ticket', (r) => r.status === 'ready' && !r.deliveredAt);
      // Something paid already, so that a lower final price leaves money to settle.
      await api.call(
        'POST',
        `${SHOP}/repairs/${ready.id}/payments`,
        { amount: 10_000, method: 'cash' },
        { 'Idempotency-Key': `deposit-${ready.id}` },
      );
      const ticket = (await api.call('GET', `${SHOP}/repairs/${ready.id}`)).body.repair as Repair;
      await openTicket(ticket);
      fireEvent.click(screen.getByRole('button', { name: 'Teslim et' }));
      await screen.findByRole('dialog', { name: 'Teslim et' });
      type(inDialog().getByRole('textbox', { name: 'Son fiyat (₺)' }), String((ticket.paid + 100_000) / 100));
    },
    press: () => fireEvent.click(inDialog().getByRole('button', { name: 'Teslimi tamamla' })),
    changes: {
      finalText: () =>
        type(
          inDialog().getByRole('textbox', { name: 'Son fiyat (₺)' }),
          inDialog().getByRole<HTMLInputElement>('textbox', { name: 'Son fiyat (₺)' }).value + '0',
        ),
      choice: { 'amount received': () => type(inDialog().getByRole('textbox', { name: 'Alınan tutar (₺)' }), '500') },
      warrantyText: () => type(inDialog().getByLabelText(/Garanti/), '30'),
      outcome: () => fireEvent.click(inDialog().getByRole('radio', { name: 'Tamir edilmedi' })),
      // A final price below what was paid leaves the deposit to give back or to keep on the account.
      overpay: () => {
        type(inDialog().getByRole('textbox', { name: 'Son fiyat (₺)' }), '50');
        fireEvent.click(inDialog().getByRole('radio', { name: 'Hesapta alacak bırak' }));
      },
      refundMethod: () => {
        type(inDialog().getByRole('textbox', { name: 'Son fiyat (₺)' }), '50');
        fireEvent.click(inDialog().getByRole('radio', { name: 'Kart' }));
      },
    },
  },
  'the part': {
    route: 'addRepairPart',
    path: '/v1/shops/*/repairs/*/parts',
    async open() {
      await openTicket(await demoTicket(api, 'open ticket', (r) => !r.deliveredAt));
      fireEvent.click(screen.getByRole('button', { name: '+ Parça ekle' }));
      await screen.findByRole('dialog', { name: 'Parça ekle' });
      type(inDialog().getByRole('textbox', { name: 'Parça adı' }), 'Ekran');
    },
    press: () => fireEvent.click(inDialog().getByRole('button', { name: 'Parça ekle' })),
    changes: {
      name: () => type(inDialog().getByRole('textbox', { name: 'Parça adı' }), 'Batarya'),
      qty: () => type(inDialog().getByRole('textbox', { name: 'Adet' }), '2'),
      cost: () => type(inDialog().getByRole('textbox', { name: 'Birim maliyet (₺)' }), '150'),
    },
  },
  'the repair intake': {
    route: 'createRepair',
    path: '/v1/shops/*/repairs',
    async open() {
      renderRepairs('/repairs/new');
      await screen.findByRole('heading', { name: 'Yeni servis kaydı' });
      click('Merkez');
      await pickIntakeCustomerAndModel();
      click('Ekran kırık', 'button');
    },
    press: () => fireEvent.keyDown(window, { key: 'Enter', ctrlKey: true }),
    changes: {
      'intake.form': {
        fault: () => click('Batarya', 'button'),
        note: () => type(screen.getByRole('textbox', { name: 'Not' }), 'Kılıfıyla geldi'),
      },
      branchId: () => click('Beşiktaş'),
      'intake.contact': async () => {
        fireEvent.click(within(step('step-customer')).getByRole('button', { name: 'Değiştir' }));
        type(await screen.findByRole('searchbox', { name: 'İsim veya telefonla ara' }), 'mehmet');
        fireEvent.click(await settledResult(/Mehmet Şahin/, /mehmet/i));
        // Another customer's device is picked again.
        type(await screen.findByRole('searchbox', { name: /Model ara/ }), 'iphone 13 pro');
        fireEvent.click(await settledResult(/Apple iPhone 13 Pro/, /iphone 13 pro/i));
      },
      'intake.pick': () => otherChip('Hafıza'),
      'intake.covered': async () => {
        // A device whose repair warranty still runs: the wizard asks whether the fault is covered.
        const { contact, items } = await customerWithWarranty();
        const unit = items.find((item) => item.warranty)!;
        fireEvent.click(within(step('step-customer')).getByRole('button', { name: 'Değiştir' }));
        type(await screen.findByRole('searchbox', { name: 'İsim veya telefonla ara' }), contact.name);
        fireEvent.click(await settledResult(new RegExp(escaped(contact.name))));
        const id = unit.identifiers[0];
        fireEvent.click(
          await screen.findByRole('button', {
            name: new RegExp(`${escaped(unit.device)}.*${id ? escaped(id.value) : ''}`),
          }),
        );
        fireEvent.click(await screen.findByRole('radio', { name: 'Evet, kapsamda' }));
        // Faults of another kind of device are not this one's: a note says what is wrong.
        type(screen.getByRole('textbox', { name: 'Not' }), 'Garantiden döndü');
      },
    },
  },
  'the new contact': {
    route: 'createContact',
    path: '/v1/shops/*/contacts',
    async open() {
      renderScreen('/contacts/new?name=ali', ContactsScreen, { section: '/contacts' });
      await screen.findByLabelText('Ad soyad');
    },
    press: () => fireEvent.click(screen.getByRole('button', { name: 'Kaydet' })),
    changes: {
      name: () => type(screen.getByLabelText('Ad soyad'), 'Veli'),
      phone: () => type(screen.getByLabelText('Telefon'), '0532 111 22 33'),
      email: () => type(screen.getByLabelText('E-posta'), 'ali@example.com'),
      nationalId: () => type(screen.getByLabelText('TC kimlik no'), '10000000146'),
    },
  },
  "a picker's new customer": {
    route: 'createContact',
    path: '/v1/shops/*/contacts',
    async open() {
      renderInShop((shopId) => <ContactPicker shopId={shopId} value={null} onChange={() => undefined} />);
      type(await screen.findByRole('searchbox', { name: 'İsim veya telefonla ara' }), 'Zeynep Yeni');
      fireEvent.click(await screen.findByRole('button', { name: '"Zeynep Yeni" adıyla yeni müşteri' }));
      await screen.findByRole('group', { name: 'Yeni müşteri' });
    },
    press: () => click('Müşteriyi kaydet', 'button'),
    changes: {
      name: () => type(screen.getByLabelText('Ad soyad'), 'Zeynep Eski'),
      phone: () => type(screen.getByLabelText('Telefon'), '0532 111 22 44'),
      email: () => type(screen.getByLabelText('E-posta'), 'zeynep@example.com'),
    },
  },
  'the money entry': {
    route: 'createMoneyEntry',
    path: '/v1/shops/*/money-entries',
    async open() {
      renderScreen('/money?kind=income', MoneyScreen, { section: '/money', branch: DEMO_MERKEZ });
      fireEvent.click(await screen.findByRole('button', { name: '+ Gelir ekle' }));
      await screen.findByRole('dialog', { name: 'Gelir / Gider' });
      type(inDialog().getByLabelText('Tutar'), '1.234,50');
      fireEvent.click(inDialog().getByRole('radio', { name: 'IMEI kayıt hizmeti' }));
    },
    press: () => fireEvent.click(inDialog().getByRole('button', { name: 'Kaydet' })),
    changes: {
      amount: () => type(inDialog().getByLabelText('Tutar'), '1.000'),
      category: () => fireEvent.click(inDialog().getByRole('radio', { name: 'Hurda satışı' })),
      method: () => fireEvent.click(inDialog().getByRole('radio', { name: 'Kart' })),
      note: () => type(inDialog().getByLabelText('Not'), 'Kasadan'),
      branchId: () => fireEvent.click(inDialog().getByRole('radio', { name: 'Beşiktaş' })),
      kind: () => {
        fireEvent.click(inDialog().getByRole('radio', { name: 'Gider' }));
        // Another kind has other categories: one of them is chosen.
        fireEvent.click(inDialog().getByRole('radio', { name: 'Kira' }));
      },
      day: () => earlierDay('Tarih'),
    },
  },
  'the sale': {
    route: 'createSale',
    path: '/v1/shops/*/sales',
    async open() {
      renderTradeRoute(`/deals/sale/new?itemId=${await unitInStock()}`);
      type(await screen.findByRole('textbox', { name: 'Satış fiyatı' }), '1000');
      await saveEnabled();
    },
    press: () => fireEvent.click(saveButton()),
    changes: {
      'sale.lines': { price: () => type(screen.getByRole('textbox', { name: 'Satış fiyatı' }), '900') },
      'sale.choice': () => click('Kart'),
      'sale.buyer': async () => {
        type(screen.getByRole('searchbox', { name: 'İsim veya telefonla ara' }), 'Ayşe');
        fireEvent.click((await settledResults(/^Ayşe Çelik/))[0]!);
      },
    },
    fixed: { branchId: "the branch of the basket's unit: the step is locked while the basket holds a line" },
  },
  'the device purchase': {
    route: 'createPurchase',
    path: '/v1/shops/*/purchases',
    async open() {
      localStorage.setItem(`ulmora.formBranch.${DEMO_SHOP}`, DEMO_MERKEZ);
      renderTradeRoute(`/deals/purchase/new?contactId=${(await contactNamed('Ayşe Çelik')).id}`);
      type(await screen.findByRole('searchbox', { name: /Model ara/ }), 'iPhone 13');
      fireEvent.click((await settledResults(/^Apple iPhone 13/))[0]!);
      type(await screen.findByLabelText('IMEI 1'), '356938035643809');
      fireEvent.click(await screen.findByRole('button', { name: 'e-Devlet’i aç' }));
      click('Kayıtlı', 'button');
      click('İkinci el');
      click(/Kusursuz/);
      type(screen.getByRole('textbox', { name: 'Alış fiyatı' }), '1000');
      await saveEnabled();
    },
    press: () => fireEvent.click(saveButton()),
    changes: {
      'purchase.price': {
        price: () => type(screen.getByRole('textbox', { name: 'Alış fiyatı' }), '900'),
        'list price': () => type(screen.getByRole('textbox', { name: 'Satış (etiket) fiyatı' }), '1500'),
        'payment choice': () => click('Kart'),
      },
      'purchase.details': { condition: () => click(/Hafif çizik/) },
      'purchase.device': () => otherChip('Hafıza'),
      branchId: () => click('Beşiktaş'),
      'purchase.seller': () => chooseAnotherSeller(),
      'purchase.nationalId': async () => {
        // Mehmet Şahin has no national id on record: the wizard asks for it.
        await chooseAnotherSeller();
        type(await screen.findByRole('textbox', { name: 'TC kimlik no' }), '10000000146');
      },
      'purchase.noSeller': async () => {
        fireEvent.click(within(step('step-seller')).getByRole('button', { name: 'Değiştir' }));
        fireEvent.click(await screen.findByRole('button', { name: 'Satıcısız devam et' }));
        fireEvent.click(await screen.findByRole('button', { name: 'Yine de devam et' }));
      },
    },
  },
  'the product purchase': {
    route: 'createProductPurchase',
    path: '/v1/shops/*/purchases/products',
    async open() {
      const product = await firstProduct();
      renderTradeRoute('/deals/purchase/products');
      fireEvent.click(await screen.findByRole('radio', { name: 'Merkez' }));
      const picker = await screen.findByRole('combobox', { name: 'Ürün adı veya barkod' });
      type(picker, product.barcode);
      fireEvent.keyDown(picker, { key: 'Enter' });
      const row = await findLineRow(product.name);
      type(within(row).getByRole('textbox', { name: 'Birim maliyet' }), '12,50');
      type(screen.getByRole('textbox', { name: 'Ödenen' }), '12,50');
      await saveEnabled();
    },
    press: () => fireEvent.click(saveButton()),
    changes: {
      // Paid in full at each: a part left unpaid would need a seller first.
      'purchase.lines': {
        'unit cost': async () => {
          type(
            within(await findLineRow((await firstProduct()).name)).getByRole('textbox', { name: 'Birim maliyet' }),
            '10',
          );
          type(screen.getByRole('textbox', { name: 'Ödenen' }), '10');
        },
        quantity: async () => {
          type(within(await findLineRow((await firstProduct()).name)).getByRole('textbox', { name: 'Adet' }), '2');
          type(screen.getByRole('textbox', { name: 'Ödenen' }), '25');
        },
      },
      'purchase.choice': () => click('Kart'),
      'purchase.seller': async () => {
        type(screen.getByRole('searchbox', { name: 'İsim veya telefonla ara' }), 'Ayşe');
        fireEvent.click((await settledResults(/^Ayşe Çelik/))[0]!);
      },
      branchId: () => click('Beşiktaş'),
    },
  },
  'the new product': {
    route: 'createProduct',
    path: '/v1/shops/*/products',
    async open() {
      renderTradeRoute('/stock/products');
      fireEvent.click(await screen.findByRole('button', { name: '+ Yeni ürün' }));
      await screen.findByRole('dialog', { name: 'Yeni ürün' });
      type(inDialog().getByLabelText('Ürün adı'), 'Masa standı');
      type(inDialog().getByLabelText('Satış fiyatı'), '250');
      type(inDialog().getByLabelText('Birim maliyet'), '100');
      // Opening stock, which the unit cost is the cost of.
      type(inDialog().getByLabelText('Adet · Merkez'), '2');
    },
    press: () => fireEvent.click(inDialog().getByRole('button', { name: 'Kaydet' })),
    changes: {
      name: () => type(inDialog().getByLabelText('Ürün adı'), 'Telefon standı'),
      list: () => type(inDialog().getByLabelText('Satış fiyatı'), '300'),
      barcode: () => type(inDialog().getByLabelText('Barkod'), '8690000000001'),
      category: () => type(inDialog().getByLabelText('Kategori'), 'charger'),
      opening: () => type(inDialog().getByLabelText('Adet · Beşiktaş'), '3'),
      min: () => type(inDialog().getByLabelText('Minimum satış fiyatı'), '200'),
      description: () => type(inDialog().getByLabelText('Açıklama'), 'Ahşap'),
      unitCost: () => type(inDialog().getByLabelText('Birim maliyet'), '90'),
    },
  },
  'the stock adjustment': {
    route: 'adjustStock',
    path: '/v1/shops/*/products/*/adjust',
    async open() {
      renderTradeRoute(`/stock/products/${(await firstProduct()).id}`);
      fireEvent.click(await screen.findByRole('button', { name: 'Stok düzelt' }));
      await screen.findByRole('dialog', { name: 'Stok düzelt' });
      fireEvent.click(inDialog().getByRole('radio', { name: 'Merkez' }));
      fireEvent.click(inDialog().getByRole('radio', { name: 'Fark' }));
      type(inDialog().getByLabelText('Fark (ör. -2 veya 3)'), '3');
    },
    press: () => fireEvent.click(inDialog().getByRole('button', { name: 'Kaydet' })),
    changes: {
      text: () => type(inDialog().getByLabelText('Fark (ör. -2 veya 3)'), '2'),
      mode: () => {
        fireEvent.click(inDialog().getByRole('radio', { name: 'Yeni sayı' }));
        type(inDialog().getByLabelText('Raftaki adet'), '3');
      },
      branchId: () => fireEvent.click(inDialog().getByRole('radio', { name: 'Beşiktaş' })),
      reason: () => fireEvent.click(inDialog().getByRole('radio', { name: 'Hasarlı / fire' })),
      note: () => type(inDialog().getByLabelText('Not'), 'Rafta bulundu'),
    },
  },
  'the new device model': {
    route: 'createModel',
    path: '/v1/shops/*/models',
    async open() {
      renderAddModelDialog('Nova 12 Ultra');
      await screen.findByRole('dialog', { name: 'Yeni model' });
      type(inDialog().getByLabelText(/Marka/), 'Huawei');
    },
    press: () => fireEvent.click(inDialog().getByRole('button', { name: 'Modeli ekle' })),
    changes: {
      brand: () => type(inDialog().getByLabelText(/Marka/), 'Honor'),
      name: () => type(inDialog().getByLabelText(/^Model/), 'Nova 12 Pro'),
      category: () => type(inDialog().getByLabelText(/Kategori|Tür/), 'tablet'),
    },
  },
  "the operator's finance entry": {
    route: 'addFinanceEntry',
    path: '/v1/admin/finance/entries',
    account: 'admin',
    async open() {
      renderAt('/admin/manage/finance', '/admin', AdminScreen);
      fireEvent.click(await screen.findByRole('button', { name: '− Gider ekle' }));
      await screen.findByRole('dialog', { name: 'Gider ekle' });
      type(inDialog().getByLabelText('Açıklama'), 'Alan adı');
      type(inDialog().getByLabelText('Tutar'), '1.250,50');
    },
    press: () => fireEvent.click(inDialog().getByRole('button', { name: 'Kaydet' })),
    changes: {
      name: () => type(inDialog().getByLabelText('Açıklama'), 'Sunucu'),
      amountText: () => type(inDialog().getByLabelText('Tutar'), '1.000'),
      currency: () => fireEvent.click(inDialog().getByRole('radio', { name: '$' })),
      note: () => type(inDialog().getByLabelText('Not'), 'Yıllık'),
      day: () => earlierDay('Tarih'),
    },
  },
  'the new shop': {
    route: 'createShop',
    path: '/v1/shops',
    async open() {
      renderOnboarding();
      type(await screen.findByLabelText('İşletme adı'), 'Yeni Dükkan');
    },
    press: () => fireEvent.click(screen.getByRole('button', { name: 'İşletme oluştur' })),
    changes: {
      name: () => type(screen.getByLabelText('İşletme adı'), 'Başka Dükkan'),
      businessType: () => click('Bilgisayar'),
      modules: () => click(/^Teknik servis/, 'checkbox'),
    },
  },
  'the joined shop': {
    route: 'acceptInvitation',
    path: '/v1/invitations/accept',
    account: 'admin',
    async open() {
      const code = await invitationCode();
      secondCode = await invitationCode();
      renderOnboarding();
      fireEvent.click(await screen.findByRole('radio', { name: 'Davet kodum var' }));
      type(await screen.findByLabelText('Davet kodu'), code);
    },
    press: () => fireEvent.click(screen.getByRole('button', { name: 'Katıl' })),
    changes: {
      code: () => type(screen.getByLabelText('Davet kodu'), secondCode),
    },
  },
  'the new branch': {
    route: 'createBranch',
    path: '/v1/shops/*/branches',
    async open() {
      renderAt('/settings/branches', '/settings', SettingsScreen);
      type(await screen.findByLabelText('Yeni şube adı'), 'Kadıköy');
    },
    press: () => fireEvent.click(screen.getByRole('button', { name: 'Şube ekle' })),
    changes: {
      name: () => type(screen.getByLabelText('Yeni şube adı'), 'Üsküdar'),
    },
  },
  'the invitation code': {
    route: 'createInvitation',
    path: '/v1/shops/*/invitations',
    async open() {
      renderAt('/settings/team', '/settings', SettingsScreen);
      await screen.findByRole('button', { name: 'Davet kodu oluştur' });
      click('Beşiktaş', 'button');
    },
    press: () => fireEvent.click(screen.getByRole('button', { name: 'Davet kodu oluştur' })),
    changes: {
      role: () => click('Müdür'),
      chosen: () => click('Merkez', 'button'),
    },
  },
};

/**
 * Keyed writes that no form of this table sends, and why: the status card
 * sends its body as its entry, which it cannot copy wrong, and the IMEI
 * check's record is sent by the check itself, not by a clerk's press.
 */
const notAForm: ReadonlyArray<SentRoute> = ['changeRepairStatus', 'recordImeiCheck'];

const posts = (path: string) => {
  const pattern = new RegExp(`^${path.replace(/\*/g, '[^/]+')}$`);
  return sent.filter((r) => r.method === 'POST' && pattern.test(r.url.pathname));
};

/**
 * The one helper of the table: opens the form, loses the answer of its
 * first press, makes `change` and presses again; gives the two requests.
 */
async function pressAfterLoss(form: KeyedForm, change: (() => unknown) | null) {
  await actAs(form.account ?? 'owner');
  await form.open();
  sent.length = 0;
  watched.presses.length = 0;
  await api.failNext({
    path: form.path,
    method: 'POST',
    ...(form.lose === 'request' ? { drop: true } : { loseAnswer: true }),
  });
  form.press();
  expect((await screen.findAllByText(NETWORK)).length).toBeGreaterThan(0);
  expect(posts(form.path)).toHaveLength(1);
  await change?.();
  form.press();
  await waitFor(() => expect(posts(form.path)).toHaveLength(2));
  const [first, second] = posts(form.path) as [(typeof sent)[number], (typeof sent)[number]];
  const entries = watched.presses.filter((p) => p.route === form.route).map((p) => p.entry);
  expect(entries).toHaveLength(2);
  return { first, second, entries: entries as [unknown, unknown] };
}

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null;

/**
 * The members of what a press entered: each of its own, and in place of a
 * form's `useEntry` state passed inside it (a wizard's, beside its branch)
 * each member of that state, as `state.member`.
 */
function membersOf(entry: unknown): string[] {
  if (!isObject(entry)) throw new TypeError(`an entry is an object of members, not ${JSON.stringify(entry)}`);
  return Object.entries(entry).flatMap(([name, value]) =>
    isObject(value) && watched.states.has(value) ? Object.keys(value).map((inner) => `${name}.${inner}`) : [name],
  );
}

const memberOf = (entry: unknown, member: string) =>
  member.split('.').reduce<unknown>((value, name) => (isObject(value) ? value[name] : undefined), entry);

const cases = Object.entries(forms).flatMap(([name, form]) =>
  Object.entries(form.changes).flatMap(([member, changes]) =>
    typeof changes === 'function'
      ? [[name, member, member, form, changes] as const]
      : Object.entries(changes).map(([how, change]) => [name, `${member} (${how})`, member, form, change] as const),
  ),
);

describe('a keyed form after a lost answer', () => {
  it('covers every keyed route that a clerk sends', () => {
    const sentByForms = Object.entries(keyedWrites)
      .filter(([route, rule]) => 'mayChange' in rule && !notAForm.includes(route as SentRoute))
      .map(([route]) => route)
      .sort();
    expect([...new Set(Object.values(forms).map((form) => form.route))].sort()).toEqual(sentByForms);
  });

  it.each(Object.entries(forms))(
    '%s: pressed again unchanged, sends the lost attempt as it went; each member of its entry has its change',
    async (_, form) => {
      const { first, second, entries } = await pressAfterLoss(form, null);
      expect(second.body).toEqual(first.body);
      expect(second.headers[IDEMPOTENCY_KEY_HEADER]).toBe(first.headers[IDEMPOTENCY_KEY_HEADER]);
      // A member the table does not change would be a field whose change could send the lost attempt again.
      const members = membersOf(entries[0]).sort();
      const named = [...Object.keys(form.changes), ...Object.keys(form.fixed ?? {})].sort();
      expect(named, `the table's changes and fixed members against the entry's members ${members.join(', ')}`).toEqual(
        members,
      );
    },
  );

  it.each(cases)('%s: with its %s changed, the press is a change', async (_, _row, member, form, change) => {
    const { first, second, entries } = await pressAfterLoss(form, change);
    expect(memberOf(entries[1], member), `${member} changed`).not.toEqual(memberOf(entries[0], member));
    expect(second.body).not.toEqual(first.body);
    const sameKey = second.headers[IDEMPOTENCY_KEY_HEADER] === first.headers[IDEMPOTENCY_KEY_HEADER];
    if ((keyedWrites[form.route] as WriteRule).key === 'change') {
      expect(sameKey).toBe(false);
      return;
    }
    expect(sameKey).toBe(true);
    // The API booked the first body under that key: the changed one is refused, and the clerk is told why.
    if (form.lose !== 'request')
      expect((await screen.findAllByText(apiErrorMessage('idempotency_key_reused'))).length).toBeGreaterThan(0);
  });

  it('the invitation: the same branches chosen in another order are the same entry, and the lost code goes again', async () => {
    const form = forms['the invitation code']!;
    const both = {
      ...form,
      // Beşiktaş first, then Merkez.
      open: async () => {
        await form.open();
        click('Merkez', 'button');
      },
    };
    const { first, second } = await pressAfterLoss(both, () => {
      // Both taken back, then Merkez first and Beşiktaş after it.
      click('Beşiktaş', 'button');
      click('Merkez', 'button');
      click('Merkez', 'button');
      click('Beşiktaş', 'button');
    });
    expect((first.body as { branchIds: string[] }).branchIds).toHaveLength(2);
    expect(second.body).toEqual(first.body);
    expect(second.headers[IDEMPOTENCY_KEY_HEADER]).toBe(first.headers[IDEMPOTENCY_KEY_HEADER]);
  });
});
