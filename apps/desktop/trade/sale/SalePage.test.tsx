// @vitest-environment jsdom
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { answered, sent } from '../../shell/records/testing/api';
import { DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../../shell/records/testing/standIn';
import { findLineRow, renderTradeRoute, settledResults } from '../testing';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

const api = standInForEachTest();

async function unitIn(filter: 'stock' | 'sold', branchId = DEMO_MERKEZ) {
  const items = (await api.call('GET', `/v1/shops/${DEMO_SHOP}/stock?filter=${filter}`)).body.items as Array<{
    id: string;
    device: string;
    branchId: string;
  }>;
  const unit = items.find((item) => item.branchId === branchId);
  if (!unit) throw new Error(`the demo has no ${filter} unit in the branch`);
  return unit;
}

const saveButton = () => screen.getByRole('button', { name: /^Kaydet/ }) as HTMLButtonElement;
const summary = () => screen.getByRole('heading', { name: 'Özet' }).closest('aside') as HTMLElement;
const salePosts = () => sent.filter((r) => r.method === 'POST' && r.url.pathname.endsWith('/sales'));

async function setPrice(text: string) {
  fireEvent.change(await screen.findByRole('textbox', { name: 'Satış fiyatı' }), { target: { value: text } });
}

async function pickBuyer(name: string) {
  const box = screen.getByRole('searchbox', { name: 'İsim veya telefonla ara' });
  fireEvent.change(box, { target: { value: name } });
  fireEvent.click((await settledResults(new RegExp(`^${name}`)))[0]!);
}

describe('sale wizard: payments against the basket total', () => {
  it('asks for a buyer when part of the total stays unpaid, and sends one idempotency key for every attempt', async () => {
    const unit = await unitIn('stock');
    const view = renderTradeRoute(`/deals/sale/new?itemId=${unit.id}`);
    expect(await screen.findByText(unit.device)).toBeTruthy();
    // A fixed branch shows no branch choice, only its summary line.
    expect(screen.queryByRole('radiogroup', { name: 'Hangi şube?' })).toBeNull();
    await setPrice('1000');

    fireEvent.click(screen.getByRole('button', { name: 'Birden fazla yöntemle öde' }));
    fireEvent.change(screen.getByRole('textbox', { name: 'Nakit' }), { target: { value: '500' } });
    fireEvent.change(screen.getByRole('textbox', { name: 'Kart' }), { target: { value: '300' } });
    expect(within(summary()).getByText('Borç kalacaksa müşteri seçin.')).toBeTruthy();
    expect(within(summary()).getByRole('button', { name: /Alıcı/ }).querySelector('.ui-step-bad')).toBeTruthy();
    expect(saveButton().disabled).toBe(true);
    expect(saveButton().textContent).toBe('Kaydet · ₺1.000');

    await pickBuyer('Ayşe Çelik');
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    expect(within(summary()).getByText('₺200 borç')).toBeTruthy();

    await api.failNext({ path: '/v1/shops/*/sales', method: 'POST', status: 500 });
    fireEvent.click(saveButton());
    expect(await within(summary()).findByRole('alert')).toBeTruthy();
    fireEvent.click(saveButton());
    await waitFor(() => expect(view.path()).toMatch(/^\/deals\/sale\/[0-9a-f-]{36}$/));

    const attempts = salePosts();
    expect(attempts).toHaveLength(2);
    const keys = attempts.map((r) => r.headers['Idempotency-Key']);
    expect(keys[0]).toMatch(/^[0-9a-f-]{36}$/);
    expect(keys[1]).toBe(keys[0]);
    expect(attempts[1]!.body).toMatchObject({
      branchId: DEMO_MERKEZ,
      lines: [{ itemId: unit.id, price: 100000, warrantyDays: 0 }],
      payments: [
        { method: 'cash', amount: 50000 },
        { method: 'card', amount: 30000 },
      ],
    });
    expect(localStorage.getItem('ulmora.saleWarrantyDays')).toBe('0');
  });

  it('refuses payments above the total', async () => {
    const unit = await unitIn('stock');
    renderTradeRoute(`/deals/sale/new?itemId=${unit.id}`);
    await setPrice('1000');
    fireEvent.change(screen.getByRole('textbox', { name: 'Alınan tutar (₺)' }), { target: { value: '1200' } });
    expect(within(summary()).getByText('Girilen ödeme toplamdan ₺200 fazla. Tutarı düzeltin.')).toBeTruthy();
    expect(saveButton().disabled).toBe(true);
    fireEvent.change(screen.getByRole('textbox', { name: 'Alınan tutar (₺)' }), { target: { value: '1000' } });
    expect(saveButton().disabled).toBe(false);
  });

  it('marks a price of 0 invalid and leaves the total empty; a price below cost warns and still saves', async () => {
    const unit = await unitIn('stock');
    renderTradeRoute(`/deals/sale/new?itemId=${unit.id}`);
    await setPrice('0');
    expect(screen.getByRole('textbox', { name: 'Satış fiyatı' }).getAttribute('aria-invalid')).toBe('true');
    expect(within(summary()).getAllByText('Geçerli bir tutar girin.')).toHaveLength(1);
    expect(saveButton().textContent).toBe('Kaydet');
    expect(saveButton().disabled).toBe(true);

    await setPrice('1');
    expect(screen.getByText('Maliyetin altında: bu satır zarar ediyor.')).toBeTruthy();
    expect(saveButton().disabled).toBe(false);
  });
});

describe('sale wizard: amounts that cannot be sent', () => {
  /** The error text that a field names as its description. */
  const errorOf = (field: HTMLElement) =>
    document.getElementById(field.getAttribute('aria-describedby') ?? '')?.textContent ?? null;
  const paymentStepBad = () =>
    within(summary()).getByRole('button', { name: /Ödeme/ }).querySelector('.ui-step-bad') !== null;

  it('says at the payment field why an amount cannot be paid, and at the line why a price is too large', async () => {
    const unit = await unitIn('stock');
    renderTradeRoute(`/deals/sale/new?itemId=${unit.id}`);
    await setPrice('1000');

    const received = screen.getByRole('textbox', { name: 'Alınan tutar (₺)' });
    fireEvent.change(received, { target: { value: '1,2,3' } });
    expect(received.getAttribute('aria-invalid')).toBe('true');
    expect(errorOf(received)).toBe('Geçerli bir tutar girin.');
    expect(paymentStepBad()).toBe(true);
    expect(saveButton().disabled).toBe(true);

    fireEvent.click(screen.getByRole('button', { name: 'Birden fazla yöntemle öde' }));
    const cash = screen.getByRole('textbox', { name: 'Nakit' });
    fireEvent.change(cash, { target: { value: '100.000.000,01' } });
    expect(errorOf(cash)).toBe('Tutar en fazla ₺100.000.000 olabilir.');
    expect(errorOf(screen.getByRole('textbox', { name: 'Kart' }))).toBeNull();
    expect(saveButton().disabled).toBe(true);
    fireEvent.change(cash, { target: { value: '1000' } });
    expect(errorOf(cash)).toBeNull();
    expect(paymentStepBad()).toBe(false);
    expect(saveButton().disabled).toBe(false);

    await setPrice('100.000.000,01');
    expect(screen.getByRole('textbox', { name: 'Satış fiyatı' }).getAttribute('aria-invalid')).toBe('true');
    expect(screen.getAllByText('Tutar en fazla ₺100.000.000 olabilir.')).toHaveLength(2); // the line and the summary
    expect(saveButton().disabled).toBe(true);
    expect(salePosts()).toHaveLength(0);
  });
});

describe('sale wizard: entry and basket', () => {
  it('opens a sold unit with its branch fixed and an empty basket', async () => {
    const unit = await unitIn('sold');
    renderTradeRoute(`/deals/sale/new?itemId=${unit.id}`);
    expect(await screen.findAllByText('Sepet boş. IMEI, barkod veya adla arayın.')).not.toHaveLength(0);
    expect(within(summary()).getByText('Merkez')).toBeTruthy();
    expect(screen.queryByRole('radiogroup', { name: 'Hangi şube?' })).toBeNull();
  });

  it('takes a scanned barcode three times as one line, never above the branch’s stock, and locks the branch', async () => {
    const products = (await api.call('GET', `/v1/shops/${DEMO_SHOP}/products?sort=nameAsc`)).body.products as Array<{
      id: string;
      name: string;
      barcode: string;
    }>;
    const product = products[0]!;
    const adjust = await api.call('POST', `/v1/shops/${DEMO_SHOP}/products/${product.id}/adjust`, {
      branchId: DEMO_MERKEZ,
      mode: 'count',
      value: 2,
      reason: 'count',
    });
    expect(adjust.status).toBeLessThan(300);

    renderTradeRoute('/deals/sale/new');
    fireEvent.click(await screen.findByRole('radio', { name: 'Merkez' }));
    const picker = await screen.findByRole('combobox', { name: 'IMEI, seri no, barkod veya ad' });
    for (let i = 0; i < 3; i++) {
      fireEvent.change(picker, { target: { value: product.barcode } });
      fireEvent.keyDown(picker, { key: 'Enter' });
      await waitFor(() => expect((picker as HTMLInputElement).value).toBe(''));
    }
    const row = await findLineRow(product.name);
    expect((within(row).getByRole('textbox', { name: 'Adet' }) as HTMLInputElement).value).toBe('2');
    expect(within(row).getByText('stokta 2')).toBeTruthy();
    expect((within(row).getByRole('button', { name: '+' }) as HTMLButtonElement).disabled).toBe(true);
    // With a line in the basket the branch can no longer change.
    expect(screen.queryByRole('radio', { name: 'Beşiktaş' })).toBeNull();
    expect(screen.getByText('Sepet doluyken şube değişmez; sepetteki ürünler bu şubenin stoğundan.')).toBeTruthy();
  });

  it('adds nothing for a scanned code that matches nothing, whatever the drop-down still shows of the text before', async () => {
    renderTradeRoute('/deals/sale/new');
    fireEvent.click(await screen.findByRole('radio', { name: 'Merkez' }));
    const picker = await screen.findByRole('combobox', { name: 'IMEI, seri no, barkod veya ad' });
    const list = () => document.getElementById(picker.getAttribute('aria-controls')!)!;
    const hits = () =>
      within(list())
        .queryAllByRole('option')
        .map((hit) => hit.querySelector('strong')?.textContent);
    const typeThenWait = async (text: string, shown: string[]) => {
      fireEvent.change(picker, { target: { value: text } });
      await waitFor(() => {
        expect(list().getAttribute('aria-busy')).toBeNull();
        expect(hits()).toEqual(shown);
      });
    };
    const scanned = (code: string) =>
      sent.filter((r) => r.url.pathname.endsWith(`/by-barcode/${code}`) || r.url.searchParams.get('q') === code);

    // One hit for the text typed; a scanner then types an unknown code faster than the search's pause, and Enter.
    await typeThenWait('kablosuz', ['Kablosuz Mouse']);
    fireEvent.change(picker, { target: { value: '8699999000017' } });
    fireEvent.keyDown(picker, { key: 'Enter' });
    await waitFor(() =>
      expect(scanned('8699999000017').filter((r) => answered.has(r)).length).toBeGreaterThanOrEqual(3),
    );
    expect(await within(list()).findByText('Eşleşen ürün yok.')).toBeTruthy();
    expect(screen.queryByRole('textbox', { name: 'Satış fiyatı' })).toBeNull();
    expect(screen.getAllByText('Sepet boş. IMEI, barkod veya adla arayın.').length).toBeGreaterThan(0);

    // A known barcode scanned the same way adds its product.
    await typeThenWait('kablosuz', ['Kablosuz Mouse']);
    fireEvent.change(picker, { target: { value: '8690000100169' } });
    fireEvent.keyDown(picker, { key: 'Enter' });
    expect(await findLineRow('microSD 64 GB')).toBeTruthy();
    expect(screen.queryByText('Kablosuz Mouse')).toBeNull();
  });

  it('refuses an archived product found by its barcode', async () => {
    const created = await api.call('POST', `/v1/shops/${DEMO_SHOP}/products`, {
      name: 'Eski kılıf',
      barcode: '8690000999991',
      listPrice: 1000,
    });
    await api.call('POST', `/v1/shops/${DEMO_SHOP}/products/${created.body.product.id}/archive`);
    renderTradeRoute('/deals/sale/new');
    fireEvent.click(await screen.findByRole('radio', { name: 'Merkez' }));
    const picker = await screen.findByRole('combobox', { name: 'IMEI, seri no, barkod veya ad' });
    fireEvent.change(picker, { target: { value: '8690000999991' } });
    fireEvent.keyDown(picker, { key: 'Enter' });
    expect(await screen.findByText('Bu ürün arşivde. Kullanmak için arşivden çıkarın.')).toBeTruthy();
    expect(screen.getAllByText('Sepet boş. IMEI, barkod veya adla arayın.').length).toBeGreaterThan(0);
  });
});
