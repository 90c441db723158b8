// @vitest-environment jsdom
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { sent } from '../../shell/records/testing/api';
import { DEMO_SHOP, standInForEachTest } from '../../shell/records/testing/standIn';
import { renderTradeRoute } from '../testing';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

const api = standInForEachTest();

interface Row {
  id: string;
  device: string;
  ownership: string;
  identifiers: Array<{ kind: string; value: string }>;
}

async function units(filter: string): Promise<Row[]> {
  return (await api.call('GET', `/v1/shops/${DEMO_SHOP}/stock?filter=${filter}`)).body.items;
}

const stockRequests = () => sent.filter((r) => r.method === 'GET' && r.url.pathname.endsWith('/stock'));

async function searchBox() {
  return (await screen.findByRole('searchbox', { name: 'Model, IMEI veya not ara' })) as HTMLInputElement;
}

function scan(box: HTMLInputElement, text: string) {
  fireEvent.change(box, { target: { value: text } });
  fireEvent.keyDown(box, { key: 'Enter' });
}

describe('device list scanner search', () => {
  it('opens the unit of a scanned IMEI at once, a sold one too, and empties the box', async () => {
    const sold = (await units('sold'))[0]!;
    const imei = sold.identifiers[0]!.value;
    const view = renderTradeRoute('/stock/devices');
    const box = await searchBox();
    await screen.findAllByRole('link', { name: /Apple|Samsung|Xiaomi/ });

    scan(box, `IMEI:${imei}`);
    await waitFor(() => expect(view.path()).toBe(`/stock/devices/${sold.id}`));
    expect(box.value).toBe('');
    const lookup = stockRequests().find((r) => r.url.searchParams.get('filter') === 'all');
    expect(lookup?.url.searchParams.get('q')).toBe(imei);
    expect(await screen.findByRole('heading', { name: sold.device })).toBeTruthy();
  });

  it('searches only the first IMEI of a text and leaves it in the box when it does not open one unit', async () => {
    const view = renderTradeRoute('/stock/devices');
    const box = await searchBox();
    scan(box, 'müşteri 356938035643809 ve 490154203237518');
    await waitFor(() => expect(box.value).toBe('356938035643809'));
    expect(view.path()).toBe('/stock/devices');
    expect(
      stockRequests()
        .filter((r) => r.url.searchParams.get('filter') === 'all')
        .map((r) => r.url.searchParams.get('q')),
    ).toEqual(['356938035643809']);
  });

  it('sends no sort with the SIM filter and the default order, and the chosen sort otherwise', async () => {
    renderTradeRoute('/stock/devices');
    await searchBox();
    fireEvent.change(screen.getByRole('combobox', { name: 'Durum' }), { target: { value: 'sim' } });
    await waitFor(() => expect(stockRequests().at(-1)?.url.searchParams.get('filter')).toBe('sim'));
    expect(stockRequests().at(-1)!.url.searchParams.has('sort')).toBe(false);

    fireEvent.change(screen.getByRole('combobox', { name: 'Sırala' }), { target: { value: 'priceAsc' } });
    await waitFor(() => expect(stockRequests().at(-1)?.url.searchParams.get('sort')).toBe('priceAsc'));
    // No branch goes in the query: the sidebar's branch travels in the client's header.
    expect(stockRequests().every((r) => !r.url.searchParams.has('branchId'))).toBe(true);
  });
});

describe('device detail', () => {
  it('offers the sale void of a sold unit only, and voids it with a reason', async () => {
    const sold = (await units('sold'))[0]!;
    renderTradeRoute(`/stock/devices/${sold.id}`);
    await screen.findByRole('heading', { name: sold.device });
    expect(screen.queryByRole('button', { name: 'Alışı iptal et' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Düzenle' })).toBeNull();
    fireEvent.click(await screen.findByRole('button', { name: 'Satışı iptal et' }));

    const dialog = await screen.findByRole('dialog', { name: 'Satışı iptal et' });
    const submit = within(dialog).getByRole('button', { name: 'Satışı iptal et' }) as HTMLButtonElement;
    expect(submit.disabled).toBe(true);
    fireEvent.change(within(dialog).getByLabelText('İptal sebebi'), { target: { value: '  müşteri vazgeçti  ' } });
    fireEvent.click(submit);

    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    const voided = sent.find((r) => r.method === 'POST' && /\/sales\/[^/]+\/void$/.test(r.url.pathname));
    expect(voided?.body).toEqual({ reason: 'müşteri vazgeçti' });
    // The unit is back in stock: it can be sold again and its purchase voided.
    expect(await screen.findByRole('button', { name: 'Sat' })).toBeTruthy();
    expect(await screen.findByText(/İptal edildi · müşteri vazgeçti/)).toBeTruthy();
  });

  it('refuses an unreadable price in the edit and sends nothing', async () => {
    const unit = (await units('stock'))[0]!;
    renderTradeRoute(`/stock/devices/${unit.id}`);
    fireEvent.click(await screen.findByRole('button', { name: 'Düzenle' }));
    const dialog = await screen.findByRole('dialog', { name: 'Düzenle' });
    fireEvent.change(within(dialog).getByLabelText('Minimum satış fiyatı'), { target: { value: 'abc' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Kaydet' }));
    const listPrice = within(dialog).getByLabelText('Satış (etiket) fiyatı');
    expect(listPrice.getAttribute('aria-invalid')).toBe('true');
    expect(within(dialog).getByText('Geçerli bir tutar girin.')).toBeTruthy();
    expect(sent.some((r) => r.method === 'PATCH')).toBe(false);

    // A price above the bound is named under its own field.
    const minPrice = within(dialog).getByLabelText('Minimum satış fiyatı');
    fireEvent.change(minPrice, { target: { value: '100.000.000,01' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Kaydet' }));
    expect(minPrice.getAttribute('aria-invalid')).toBe('true');
    expect(listPrice.getAttribute('aria-invalid')).toBeNull();
    expect(within(dialog).getByText('Tutar en fazla ₺100.000.000 olabilir.')).toBeTruthy();
    expect(sent.some((r) => r.method === 'PATCH')).toBe(false);

    fireEvent.change(within(dialog).getByLabelText('Minimum satış fiyatı'), { target: { value: '' } });
    fireEvent.change(listPrice, { target: { value: '25.000,50' } });
    fireEvent.change(within(dialog).getByLabelText('Not'), { target: { value: '   ' } });
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Kaydet' })));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(sent.find((r) => r.method === 'PATCH')?.body).toMatchObject({
      listPrice: 2500050,
      minPrice: null,
      note: null,
    });
  });
});
