// @vitest-environment jsdom
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { sent } from '../../shell/records/testing/api';
import { DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../../shell/records/testing/standIn';
import { renderTradeRoute } from '../testing';
import { dealsView } from './DealsScreen';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

const api = standInForEachTest();

const SHOP = `/v1/shops/${DEMO_SHOP}`;

describe('dealsView', () => {
  it.each([
    [undefined, undefined, { view: 'history', kind: 'sale', dealId: null }],
    ['anything', undefined, { view: 'history', kind: 'sale', dealId: null }],
    ['purchase', undefined, { view: 'history', kind: 'purchase', dealId: null }],
    ['sale', 'new', { view: 'sale' }],
    ['purchase', 'new', { view: 'devicePurchase' }],
    ['purchase', 'products', { view: 'productPurchase' }],
    ['sale', 'products', { view: 'history', kind: 'sale', dealId: 'products' }],
    ['purchase', 'abc', { view: 'history', kind: 'purchase', dealId: 'abc' }],
  ])('/deals/%s/%s', (id, mode, view) => expect(dealsView(id, mode)).toEqual(view));
});

/** Sells, for cash and to no one, a unit in stock at Merkez; answers the sale's id. */
async function sellUnitInMerkez(key: string): Promise<string> {
  const unit = (
    (await api.call('GET', `${SHOP}/stock?filter=stock`)).body.items as Array<{ id: string; branchId: string }>
  ).find((item) => item.branchId === DEMO_MERKEZ)!;
  const sale = await api.call(
    'POST',
    `${SHOP}/sales`,
    {
      branchId: DEMO_MERKEZ,
      lines: [{ itemId: unit.id, price: 150000 }],
      payments: [{ method: 'cash', amount: 150000 }],
    },
    { 'Idempotency-Key': key },
  );
  return sale.body.saleId as string;
}

describe('deals screen', () => {
  it('searches the first IMEI of a scanned text alone', async () => {
    renderTradeRoute('/deals');
    expect(await screen.findByRole('tab', { name: 'Satışlar', selected: true })).toBeTruthy();
    const box = (await screen.findByRole('searchbox', {
      name: 'Müşteri, cihaz, ürün veya IMEI ara',
    })) as HTMLInputElement;
    fireEvent.change(box, { target: { value: 'satış 353322111000023 ve 490154203237518' } });
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(box.value).toBe('353322111000023');
    await waitFor(() =>
      expect(
        sent.some((r) => r.url.pathname.endsWith('/deals') && r.url.searchParams.get('q') === '353322111000023'),
      ).toBe(true),
    );
  });

  it('shows a sale without a buyer as retail, voids it with a reason and then offers no void', async () => {
    renderTradeRoute(`/deals/sale/${await sellUnitInMerkez('test-sale-0001')}`);
    const detail = (await screen.findByRole('heading', { name: 'Satış' })).closest('article') as HTMLElement;
    expect(within(detail).getByText('Perakende (müşteri yok)')).toBeTruthy();
    fireEvent.click(within(detail).getByRole('button', { name: 'Satışı iptal et' }));
    const dialog = await screen.findByRole('dialog', { name: 'Satışı iptal et' });
    fireEvent.change(within(dialog).getByLabelText('İptal sebebi'), { target: { value: 'Yanlış fiyat' } });
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Satışı iptal et' })));
    expect(await within(detail).findByText('İptal edildi · Yanlış fiyat')).toBeTruthy();
    expect(within(detail).queryByRole('button', { name: 'Satışı iptal et' })).toBeNull();
    // The list row follows: struck through with its badge.
    const row = await screen.findByRole('link', { current: 'page' });
    expect(within(row).getByText('İptal edildi')).toBeTruthy();
  });

  it.each([
    ['sale', 'Satış', 'Satışı iptal et', () => sellUnitInMerkez('test-sale-lost-void')],
    [
      'purchase',
      'Alış',
      'Alışı iptal et',
      async () => {
        const products = (await api.call('GET', `${SHOP}/products?branchId=${DEMO_MERKEZ}`)).body.products as Array<{
          id: string;
        }>;
        const purchase = await api.call(
          'POST',
          `${SHOP}/purchases/products`,
          {
            branchId: DEMO_MERKEZ,
            lines: [{ productId: products[0]!.id, quantity: 2, unitCost: 1_000 }],
            payments: [{ amount: 2_000, method: 'cash' }],
          },
          { 'Idempotency-Key': 'test-purchase-lost-void' },
        );
        return purchase.body.purchaseId as string;
      },
    ],
  ])('closes the %s void whose answer was lost on the voided deal', async (kind, heading, action, make) => {
    const dealId = await make();
    renderTradeRoute(`/deals/${kind}/${dealId}`);
    const detail = (await screen.findByRole('heading', { name: heading })).closest('article') as HTMLElement;
    fireEvent.click(within(detail).getByRole('button', { name: action }));
    const dialog = await screen.findByRole('dialog', { name: action });
    fireEvent.change(within(dialog).getByLabelText('İptal sebebi'), { target: { value: 'Yanlış kayıt' } });
    await api.failNext({ path: `/v1/shops/*/${kind === 'sale' ? 'sales' : 'purchases'}/*/void`, loseAnswer: true });
    fireEvent.click(within(dialog).getByRole('button', { name: action }));

    // The deal, read again, reads voided: the dialog closes on it instead of keeping the network sentence.
    expect(await within(detail).findByText('İptal edildi · Yanlış kayıt')).toBeTruthy();
    await waitFor(() => expect(screen.queryByRole('dialog', { name: action })).toBeNull());
    expect(screen.queryByText(/Sunucuya ulaşılamadı/)).toBeNull();
    expect(sent.filter((r) => r.method === 'POST' && r.url.pathname.endsWith('/void'))).toHaveLength(1);
  });

  it('words a purchase void refused for units gone since, from the line and what is left', async () => {
    const product = (await api.call('POST', `${SHOP}/products`, { name: 'Toplu kablo', listPrice: 5000 })).body.product;
    const purchase = await api.call(
      'POST',
      `${SHOP}/purchases/products`,
      {
        branchId: DEMO_MERKEZ,
        lines: [{ productId: product.id, quantity: 10, unitCost: 1000 }],
        payments: [{ method: 'cash', amount: 10000 }],
      },
      { 'Idempotency-Key': 'test-purchase-0001' },
    );
    await api.call('POST', `${SHOP}/products/${product.id}/adjust`, {
      branchId: DEMO_MERKEZ,
      mode: 'delta',
      value: -3,
      reason: 'lost',
    });

    renderTradeRoute(`/deals/purchase/${purchase.body.purchaseId}`);
    fireEvent.click(await screen.findByRole('button', { name: 'Alışı iptal et' }));
    const dialog = await screen.findByRole('dialog', { name: 'Alışı iptal et' });
    fireEvent.change(within(dialog).getByLabelText('İptal sebebi'), { target: { value: 'iade' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Alışı iptal et' }));
    expect(
      await within(dialog).findByText(
        'Toplu kablo: bu alıştaki 3 adet artık stokta yok (satılmış ya da düzeltilmiş). Önce stoğu düzeltin.',
      ),
    ).toBeTruthy();
    expect((within(dialog).getByLabelText('İptal sebebi') as HTMLInputElement).value).toBe('iade');
  });

  it('opens a new sale on Ctrl+N from the device purchase, after the guard asks when something was entered', async () => {
    const view = renderTradeRoute('/deals/purchase/new');
    expect(await screen.findByRole('heading', { name: 'Cihaz al' })).toBeTruthy();
    expect(screen.queryByRole('heading', { name: 'Alış / satış geçmişi' })).toBeNull();
    fireEvent.change(screen.getByRole('textbox', { name: 'Alış fiyatı' }), { target: { value: '100' } });
    fireEvent.keyDown(window, { key: 'n', ctrlKey: true });
    const ask = await screen.findByRole('dialog');
    expect(view.path()).toBe('/deals/purchase/new');
    fireEvent.click(within(ask).getAllByRole('button').at(-1)!);
    await waitFor(() => expect(view.path()).toBe('/deals/sale/new'));
    expect(await screen.findByRole('heading', { name: 'Satış' })).toBeTruthy();
  });
});
