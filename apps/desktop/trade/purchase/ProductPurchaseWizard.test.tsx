// @vitest-environment jsdom
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { sent } from '../../shell/records/testing/api';
import { DEMO_BESIKTAS, DEMO_SHOP, standInForEachTest } from '../../shell/records/testing/standIn';
import { findLineRow, renderTradeRoute } from '../testing';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

const api = standInForEachTest();

const saveButton = () => screen.getByRole('button', { name: /^Kaydet/ }) as HTMLButtonElement;
const summary = () => screen.getByRole('heading', { name: 'Özet' }).closest('aside') as HTMLElement;

async function scan(code: string) {
  const picker = (await screen.findByRole('combobox', { name: 'Ürün adı veya barkod' })) as HTMLInputElement;
  fireEvent.change(picker, { target: { value: code } });
  fireEvent.keyDown(picker, { key: 'Enter' });
  return picker;
}

describe('product purchase', () => {
  it('counts a barcode scanned twice on one line and asks for a seller when part stays unpaid', async () => {
    const products = (await api.call('GET', `/v1/shops/${DEMO_SHOP}/products?sort=nameAsc`)).body.products as Array<{
      id: string;
      name: string;
      barcode: string;
    }>;
    const product = products[0]!;
    const view = renderTradeRoute('/deals/purchase/products');
    fireEvent.click(await screen.findByRole('radio', { name: 'Beşiktaş' }));
    const picker = await scan(product.barcode);
    await waitFor(() => expect(picker.value).toBe(''));
    await scan(product.barcode);
    const row = await findLineRow(product.name);
    await waitFor(() =>
      expect((within(row).getByRole('textbox', { name: 'Adet' }) as HTMLInputElement).value).toBe('2'),
    );

    fireEvent.change(within(row).getByRole('textbox', { name: 'Birim maliyet' }), { target: { value: '12,50' } });
    expect(within(row).getByText('₺25')).toBeTruthy();
    expect(within(summary()).getByText('1 çeşit · 2 adet')).toBeTruthy();

    fireEvent.change(screen.getByRole('textbox', { name: 'Ödenen' }), { target: { value: '10' } });
    expect(within(summary()).getByText('Borç kalacaksa satıcı seçin.')).toBeTruthy();
    expect(saveButton().disabled).toBe(true);
    fireEvent.change(screen.getByRole('textbox', { name: 'Ödenen' }), { target: { value: '25' } });
    expect(saveButton().disabled).toBe(false);
    expect(saveButton().textContent).toBe('Kaydet · ₺25');
    fireEvent.click(saveButton());
    await waitFor(() => expect(view.path()).toMatch(/^\/deals\/purchase\/[0-9a-f-]{36}$/));

    const post = sent.find((r) => r.method === 'POST' && r.url.pathname.endsWith('/purchases/products'))!;
    expect(post.headers['Idempotency-Key']).toMatch(/^[0-9a-f-]{36}$/);
    expect(post.body).toEqual({
      branchId: DEMO_BESIKTAS,
      lines: [{ productId: product.id, quantity: 2, unitCost: 1250 }],
      payments: [{ method: 'cash', amount: 2500 }],
    });
  });

  it('says at the field why a paid amount or a unit cost cannot be sent', async () => {
    const products = (await api.call('GET', `/v1/shops/${DEMO_SHOP}/products?sort=nameAsc`)).body.products as Array<{
      name: string;
      barcode: string;
    }>;
    renderTradeRoute('/deals/purchase/products');
    fireEvent.click(await screen.findByRole('radio', { name: 'Beşiktaş' }));
    await scan(products[0]!.barcode);
    const row = await findLineRow(products[0]!.name);
    fireEvent.change(within(row).getByRole('textbox', { name: 'Birim maliyet' }), { target: { value: '12,50' } });

    const paid = screen.getByRole('textbox', { name: 'Ödenen' });
    fireEvent.change(paid, { target: { value: '12,5,0' } });
    expect(paid.getAttribute('aria-invalid')).toBe('true');
    expect(document.getElementById(paid.getAttribute('aria-describedby')!)!.textContent).toBe(
      'Geçerli bir tutar girin.',
    );
    expect(saveButton().disabled).toBe(true);

    fireEvent.change(within(row).getByRole('textbox', { name: 'Birim maliyet' }), {
      target: { value: '100.000.001' },
    });
    expect(within(row).getByText('Tutar en fazla ₺100.000.000 olabilir.')).toBeTruthy();
    expect(within(summary()).getByText('Tutar en fazla ₺100.000.000 olabilir.')).toBeTruthy();
    expect(saveButton().disabled).toBe(true);
    expect(sent.some((r) => r.method === 'POST' && r.url.pathname.endsWith('/purchases/products'))).toBe(false);
  });

  it('offers a new product for an unknown barcode of 13 digits and buys it once saved', async () => {
    renderTradeRoute('/deals/purchase/products');
    fireEvent.click(await screen.findByRole('radio', { name: 'Beşiktaş' }));
    await scan('8691234567895');
    const dialog = await screen.findByRole('dialog', { name: 'Yeni ürün' });
    expect((within(dialog).getByLabelText('Barkod') as HTMLInputElement).value).toBe('8691234567895');
    expect((within(dialog).getByLabelText('Ürün adı') as HTMLInputElement).value).toBe('');
    fireEvent.change(within(dialog).getByLabelText('Ürün adı'), { target: { value: 'Type-C Adaptör' } });
    fireEvent.change(within(dialog).getByLabelText('Satış fiyatı'), { target: { value: '150' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Kaydet' }));

    // The picker's list, refreshed by the save, may show the product for a
    // moment before it becomes a line: wait for the line itself.
    const row = await screen.findByRole('row', { name: /Type-C Adaptör/ });
    expect(screen.queryByRole('dialog')).toBeNull();
    // A product never bought has no last cost: the line waits for one.
    expect((within(row).getByRole('textbox', { name: 'Birim maliyet' }) as HTMLInputElement).value).toBe('');
    expect(within(summary()).getByText('Geçerli bir tutar girin.')).toBeTruthy();

    const qty = within(row).getByRole('textbox', { name: 'Adet' });
    fireEvent.change(qty, { target: { value: '' } });
    expect((within(row).getByRole('button', { name: '−' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(within(row).getByRole('button', { name: '+' }));
    expect((qty as HTMLInputElement).value).toBe('1');
  });
});
