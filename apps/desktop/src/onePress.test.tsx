// @vitest-environment jsdom
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ContactListItem, Repair } from '../domain';
import { ContactsScreen as AccountsContacts } from '../accounts/contacts/ContactsScreen';
import { MoneyScreen } from '../accounts/money/MoneyScreen';
import { renderScreen } from '../accounts/testing/screen';
import { demoTicket, pickIntakeCustomerAndModel, renderRepairs } from '../repairs/testing';
import { AdminScreen } from '../settings/admin/AdminScreen';
import { SettingsScreen } from '../settings/SettingsScreen';
import { actAs, renderAt } from '../settings/testing';
import { answered, sent } from '../shell/records/testing/api';
import { renderAddModelDialog } from '../shell/records/testing/render';
import { settledResults } from '../shell/records/testing/results';
import { DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../shell/records/testing/standIn';
import { findLineRow, renderTradeRoute } from '../trade/testing';
import { patiently } from '../shell/testing/patience';

vi.mock('../shell/api/api', () => import('../shell/records/testing/api'));

/**
 * One press, one write: every form that writes, pressed twice before the
 * screen can show that the first press was taken (a double click, Enter or
 * Ctrl+Enter twice), while the API is slow to answer. Exactly one request
 * may reach the API.
 */

const api = standInForEachTest();

beforeEach(() => {
  // Plain browser: the device purchase's e-Devlet check fails at once and asks for nothing.
  vi.stubGlobal('open', vi.fn());
});
afterEach(() => vi.unstubAllGlobals());

/** Two presses inside one turn of the page: nothing renders between them. */
function twice(press: () => void) {
  act(() => {
    press();
    press();
  });
}
const clickTwice = (button: HTMLElement) => twice(() => button.click());
const keyTwice = (target: EventTarget, init: KeyboardEventInit) =>
  twice(() => target.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init })));
const ctrlEnterTwice = () => keyTwice(window, { key: 'Enter', ctrlKey: true });
const enterTwice = (field: HTMLElement) => keyTwice(field, { key: 'Enter' });

const button = (name: string | RegExp, within_: HTMLElement = document.body) =>
  within(within_).getByRole('button', { name }) as HTMLButtonElement;
const enabled = async (found: () => HTMLButtonElement) => {
  await waitFor(() => expect(found().disabled).toBe(false));
  return found();
};
const summary = () => screen.getByRole('heading', { name: 'Özet' }).closest('aside') as HTMLElement;

async function openTicket(ticket: Repair) {
  renderRepairs(`/repairs/${ticket.id}`);
  await screen.findByRole('heading', { name: `#${ticket.ticketNo} · ${ticket.device}` });
}

async function contactOwing(): Promise<ContactListItem> {
  const page = await api.call('GET', `/v1/shops/${DEMO_SHOP}/contacts?q=${encodeURIComponent('Gizem Polat')}`);
  const contact = (page.body.contacts as ContactListItem[])[0]!;
  const body = { amount: 10_000, method: 'cash', direction: 'out', branchId: DEMO_MERKEZ };
  const booked = await api.call('POST', `/v1/shops/${DEMO_SHOP}/contacts/${contact.id}/payments`, body);
  if (booked.status >= 300) throw new Error(`no debt for the payment: ${JSON.stringify(booked.body)}`);
  return contact;
}

interface Case {
  name: string;
  /** The write, as the stand-in's hooks name it ("*" for one segment). */
  write: { method: 'POST' | 'PATCH'; path: string };
  /** Opens and fills the form, then presses its submit twice. */
  run(): Promise<void>;
}

const cases: Case[] = [
  {
    name: 'new contact',
    write: { method: 'POST', path: '/v1/shops/*/contacts' },
    async run() {
      renderScreen('/contacts/new?name=ali', AccountsContacts, { section: '/contacts' });
      await screen.findByLabelText('Ad soyad');
      clickTwice(await enabled(() => button('Kaydet')));
    },
  },
  {
    name: 'contact edit',
    write: { method: 'PATCH', path: '/v1/shops/*/contacts/*' },
    async run() {
      const contact = await contactOwing();
      renderScreen(`/contacts/${contact.id}/edit`, AccountsContacts, { section: '/contacts' });
      const name = (await screen.findByLabelText('Ad soyad')) as HTMLInputElement;
      await waitFor(() => expect(name.value).not.toBe(''));
      fireEvent.change(name, { target: { value: `${name.value} Yeni` } });
      clickTwice(await enabled(() => button('Kaydet')));
    },
  },
  {
    name: 'contact payment',
    write: { method: 'POST', path: '/v1/shops/*/contacts/*/payments' },
    async run() {
      const contact = await contactOwing();
      renderScreen(`/contacts/${contact.id}`, AccountsContacts, { section: '/contacts', branch: DEMO_MERKEZ });
      fireEvent.click(await screen.findByRole('button', { name: 'Ödeme al' }));
      const dialog = await screen.findByRole('dialog', { name: 'Ödeme al' });
      fireEvent.change(within(dialog).getByLabelText(/Tutar/), { target: { value: '50' } });
      clickTwice(button('Ödeme al', dialog));
    },
  },
  {
    name: 'money entry',
    write: { method: 'POST', path: '/v1/shops/*/money-entries' },
    async run() {
      renderScreen('/money?kind=income', MoneyScreen, { section: '/money', branch: DEMO_MERKEZ });
      fireEvent.click(await screen.findByRole('button', { name: '+ Gelir ekle' }));
      const dialog = await screen.findByRole('dialog', { name: 'Gelir / Gider' });
      fireEvent.change(within(dialog).getByLabelText('Tutar'), { target: { value: '1.234,50' } });
      fireEvent.click(within(dialog).getByRole('radio', { name: 'IMEI kayıt hizmeti' }));
      clickTwice(await enabled(() => button('Kaydet', dialog)));
    },
  },
  {
    name: 'stock adjustment',
    write: { method: 'POST', path: '/v1/shops/*/products/*/adjust' },
    async run() {
      const product = (await api.call('GET', `/v1/shops/${DEMO_SHOP}/products?sort=nameAsc`)).body.products[0];
      renderTradeRoute(`/stock/products/${product.id}`);
      fireEvent.click(await screen.findByRole('button', { name: 'Stok düzelt' }));
      const dialog = await screen.findByRole('dialog', { name: 'Stok düzelt' });
      fireEvent.click(within(dialog).getByRole('radio', { name: 'Merkez' }));
      fireEvent.click(within(dialog).getByRole('radio', { name: 'Fark' }));
      fireEvent.change(within(dialog).getByLabelText('Fark (ör. -2 veya 3)'), { target: { value: '3' } });
      clickTwice(await enabled(() => button('Kaydet', dialog)));
    },
  },
  {
    name: 'new product',
    write: { method: 'POST', path: '/v1/shops/*/products' },
    async run() {
      renderTradeRoute('/stock/products');
      await screen.findByRole('searchbox');
      fireEvent.keyDown(window, { key: 'N', ctrlKey: true });
      const dialog = await screen.findByRole('dialog', { name: 'Yeni ürün' });
      fireEvent.change(within(dialog).getByLabelText('Ürün adı'), { target: { value: 'Masa standı' } });
      fireEvent.change(within(dialog).getByLabelText('Satış fiyatı'), { target: { value: '250' } });
      clickTwice(await enabled(() => button('Kaydet', dialog)));
    },
  },
  {
    name: 'new device model',
    write: { method: 'POST', path: '/v1/shops/*/models' },
    async run() {
      renderAddModelDialog('Nova 12 Ultra');
      const dialog = await screen.findByRole('dialog', { name: 'Yeni model' });
      const brand = within(dialog).getByLabelText(/Marka/);
      fireEvent.change(brand, { target: { value: 'Huawei' } });
      await enabled(() => button('Modeli ekle', dialog));
      enterTwice(brand);
    },
  },
  {
    name: 'invitation code',
    write: { method: 'POST', path: '/v1/shops/*/invitations' },
    async run() {
      await actAs('owner');
      renderAt('/settings/team', '/settings', SettingsScreen);
      await screen.findByRole('button', { name: 'Davet kodu oluştur' });
      fireEvent.click(screen.getByRole('button', { name: 'Beşiktaş', pressed: false }));
      clickTwice(await enabled(() => button('Davet kodu oluştur')));
    },
  },
  {
    name: 'new branch',
    write: { method: 'POST', path: '/v1/shops/*/branches' },
    async run() {
      await actAs('owner');
      renderAt('/settings/branches', '/settings', SettingsScreen);
      fireEvent.change(await screen.findByLabelText('Yeni şube adı'), { target: { value: 'Kadıköy' } });
      clickTwice(await enabled(() => button('Şube ekle')));
    },
  },
  {
    name: 'profile',
    write: { method: 'PATCH', path: '/v1/me' },
    async run() {
      await actAs('owner');
      renderAt('/settings/profile', '/settings', SettingsScreen);
      const name = (await screen.findByLabelText('Ad soyad')) as HTMLInputElement;
      await waitFor(() => expect(name.value).not.toBe(''));
      fireEvent.change(name, { target: { value: 'Murat Yıldızlı' } });
      const form = name.closest('form')!;
      clickTwice(await enabled(() => button('Kaydet', form)));
    },
  },
  {
    name: 'finance book entry',
    write: { method: 'POST', path: '/v1/admin/finance/entries' },
    async run() {
      await actAs('admin');
      renderAt('/admin/manage/finance', '/admin', AdminScreen);
      fireEvent.click(await screen.findByRole('button', { name: '− Gider ekle' }));
      const dialog = await screen.findByRole('dialog', { name: 'Gider ekle' });
      fireEvent.change(within(dialog).getByLabelText('Açıklama'), { target: { value: 'Alan adı' } });
      fireEvent.change(within(dialog).getByLabelText('Tutar'), { target: { value: '1.250,50' } });
      clickTwice(await enabled(() => button('Kaydet', dialog)));
    },
  },
  {
    name: 'repair intake (Ctrl+Enter)',
    write: { method: 'POST', path: '/v1/shops/*/repairs' },
    async run() {
      renderRepairs('/repairs/new');
      await pickIntakeCustomerAndModel();
      await screen.findByRole('radiogroup', { name: 'Hafıza' });
      fireEvent.click(screen.getByRole('button', { name: 'Ekran kırık' }));
      fireEvent.click(screen.getByRole('radio', { name: 'Merkez' }));
      ctrlEnterTwice();
    },
  },
  {
    name: 'repair edit (Ctrl+Enter)',
    write: { method: 'PATCH', path: '/v1/shops/*/repairs/*' },
    async run() {
      const ticket = await demoTicket(api, 'open ticket', (r) => !r.deliveredAt);
      renderRepairs(`/repairs/${ticket.id}/edit`);
      await screen.findByRole('heading', { name: `#${ticket.ticketNo} düzenle` });
      ctrlEnterTwice();
    },
  },
  {
    name: 'repair status change',
    write: { method: 'POST', path: '/v1/shops/*/repairs/*/status' },
    async run() {
      const ticket = await demoTicket(api, 'ticket in repair', (r) => r.status === 'in_repair' && !r.deliveredAt);
      await openTicket(ticket);
      clickTwice(button('Tamir bitti, hazır'));
    },
  },
  {
    name: 'repair part',
    write: { method: 'POST', path: '/v1/shops/*/repairs/*/parts' },
    async run() {
      const ticket = await demoTicket(api, 'open ticket without parts', (r) => !r.deliveredAt && r.parts.length === 0);
      await openTicket(ticket);
      fireEvent.click(button('+ Parça ekle'));
      const dialog = await screen.findByRole('dialog', { name: 'Parça ekle' });
      fireEvent.change(within(dialog).getByRole('textbox', { name: 'Parça adı' }), { target: { value: 'Ekran' } });
      clickTwice(await enabled(() => button('Parça ekle', dialog)));
    },
  },
  {
    name: 'repair payment (Enter)',
    write: { method: 'POST', path: '/v1/shops/*/repairs/*/payments' },
    async run() {
      const ticket = await demoTicket(api, 'open ticket with nothing paid', (r) => !r.deliveredAt && r.paid === 0);
      await openTicket(ticket);
      fireEvent.click(
        within(document.querySelector('.rp-money') as HTMLElement).getByRole('button', { name: 'Ödeme al' }),
      );
      const dialog = await screen.findByRole('dialog', { name: 'Ödeme al' });
      const amount = within(dialog).getByRole('textbox', { name: 'Tutar (₺)' });
      fireEvent.change(amount, { target: { value: '100' } });
      enterTwice(amount);
    },
  },
  {
    name: 'delivery',
    write: { method: 'POST', path: '/v1/shops/*/repairs/*/deliver' },
    async run() {
      const ticket = await demoTicket(api, 'ready ticket', (r) => r.status === 'ready' && !r.deliveredAt);
      await openTicket(ticket);
      fireEvent.click(button('Teslim et'));
      const dialog = await screen.findByRole('dialog', { name: 'Teslim et' });
      fireEvent.change(within(dialog).getByRole('textbox', { name: 'Son fiyat (₺)' }), {
        target: { value: String((ticket.paid + 100_000) / 100) },
      });
      clickTwice(await enabled(() => button('Teslimi tamamla', dialog)));
    },
  },
  {
    name: 'sale',
    write: { method: 'POST', path: '/v1/shops/*/sales' },
    async run() {
      const items = (await api.call('GET', `/v1/shops/${DEMO_SHOP}/stock?filter=stock`)).body.items as Array<{
        id: string;
        device: string;
        branchId: string;
      }>;
      const unit = items.find((item) => item.branchId === DEMO_MERKEZ)!;
      renderTradeRoute(`/deals/sale/new?itemId=${unit.id}`);
      fireEvent.change(await screen.findByRole('textbox', { name: 'Satış fiyatı' }), { target: { value: '1000' } });
      fireEvent.change(screen.getByRole('textbox', { name: 'Alınan tutar (₺)' }), { target: { value: '1000' } });
      clickTwice(await enabled(() => button(/^Kaydet/, summary())));
    },
  },
  {
    name: 'device purchase',
    write: { method: 'POST', path: '/v1/shops/*/purchases' },
    async run() {
      localStorage.setItem(`ulmora.formBranch.${DEMO_SHOP}`, DEMO_MERKEZ);
      renderTradeRoute('/deals/purchase/new');
      fireEvent.click(await screen.findByRole('button', { name: 'Satıcısız devam et' }));
      const ask = await screen.findByRole('dialog', { name: 'Satıcı seçilmedi' });
      fireEvent.click(within(ask).getByRole('button', { name: 'Yine de devam et' }));
      fireEvent.change(await screen.findByRole('searchbox', { name: /Model ara/ }), { target: { value: 'iPhone 13' } });
      fireEvent.click((await settledResults(/^Apple iPhone 13/))[0]!);
      fireEvent.change(await screen.findByLabelText('IMEI 1'), { target: { value: '356938035643809' } });
      await screen.findByText(/e-Devlet cevap vermedi/);
      fireEvent.click(screen.getByRole('radio', { name: 'İkinci el' }));
      fireEvent.click(screen.getByRole('radio', { name: /Kusursuz/ }));
      fireEvent.change(screen.getByRole('textbox', { name: 'Alış fiyatı' }), { target: { value: '8000' } });
      clickTwice(await enabled(() => button(/^Kaydet/, summary())));
    },
  },
  {
    name: 'product purchase',
    write: { method: 'POST', path: '/v1/shops/*/purchases/products' },
    async run() {
      const products = (await api.call('GET', `/v1/shops/${DEMO_SHOP}/products?sort=nameAsc`)).body.products;
      renderTradeRoute('/deals/purchase/products');
      fireEvent.click(await screen.findByRole('radio', { name: 'Merkez' }));
      const picker = await screen.findByRole('combobox', { name: 'Ürün adı veya barkod' });
      fireEvent.change(picker, { target: { value: products[0].barcode } });
      fireEvent.keyDown(picker, { key: 'Enter' });
      const row = await findLineRow(products[0].name);
      fireEvent.change(within(row).getByRole('textbox', { name: 'Birim maliyet' }), { target: { value: '12,50' } });
      fireEvent.change(screen.getByRole('textbox', { name: 'Ödenen' }), { target: { value: '12,50' } });
      clickTwice(await enabled(() => button(/^Kaydet/, summary())));
    },
  },
];

/** The stand-in's pattern as a test of a request's path. */
const matches = (pattern: string) =>
  new RegExp(`^${pattern.replace(/[.+?^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '[^/]+')}$`);

describe('one press, one write', () => {
  it.each(cases)('$name: two quick presses send one request', async ({ write, run }) => {
    const path = matches(write.path);
    const writes = () => sent.filter((r) => r.method === write.method && path.test(r.url.pathname));
    await api.delayNext({ ...write, ms: 1_000, times: 2 });
    await run();
    await waitFor(() => expect(writes().length).toBeGreaterThan(0));
    // A second request would have left at the presses, long before the slow answer came.
    await waitFor(() => expect(writes().every((r) => answered.has(r))).toBe(true), patiently);
    expect(writes().map((r) => r.body)).toHaveLength(1);
  });
});
