// @vitest-environment jsdom
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { sent } from '../../shell/records/testing/api';
import { DEMO_BESIKTAS, DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../../shell/records/testing/standIn';
import { renderTradeRoute } from '../testing';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

const api = standInForEachTest();

const barcodeLookups = () => sent.filter((r) => r.url.pathname.includes('/products/by-barcode/'));

async function searchBox() {
  return (await screen.findByRole('searchbox', { name: 'Ürün adı veya barkod' })) as HTMLInputElement;
}

describe('product list', () => {
  it('looks up only a text of at least 4 characters without blanks, and opens a scanned product', async () => {
    const product = (await api.call('GET', `/v1/shops/${DEMO_SHOP}/products?sort=nameAsc`)).body.products[0] as {
      id: string;
      name: string;
      barcode: string;
    };
    const view = renderTradeRoute('/stock/products');
    const box = await searchBox();
    for (const text of ['869', '8690 0001']) {
      fireEvent.change(box, { target: { value: text } });
      fireEvent.keyDown(box, { key: 'Enter' });
    }
    fireEvent.change(box, { target: { value: product.barcode } });
    fireEvent.keyDown(box, { key: 'Enter' });
    await waitFor(() => expect(view.path()).toBe(`/stock/products/${product.id}`));
    expect(box.value).toBe('');
    expect(barcodeLookups().map((r) => decodeURIComponent(r.url.pathname.split('/').at(-1)!))).toEqual([
      product.barcode,
    ]);
    expect(await screen.findByRole('heading', { name: product.name })).toBeTruthy();
  });

  it.each([
    ['8699999999999', { barcode: '8699999999999', name: '' }],
    ['yeni kordon', { barcode: '', name: 'yeni kordon' }],
  ])('makes a new product from the query %j', async (query, fields) => {
    renderTradeRoute('/stock/products');
    const box = await searchBox();
    fireEvent.change(box, { target: { value: query } });
    const button = await screen.findByRole('button', { name: `+ "${query}" adıyla yeni ürün` });
    fireEvent.click(button);
    const dialog = await screen.findByRole('dialog', { name: 'Yeni ürün' });
    expect((within(dialog).getByLabelText('Barkod') as HTMLInputElement).value).toBe(fields.barcode);
    expect((within(dialog).getByLabelText('Ürün adı') as HTMLInputElement).value).toBe(fields.name);
  });

  it('makes the new product from what the box holds at the click, even before its search has run', async () => {
    renderTradeRoute('/stock/products');
    const box = await searchBox();
    fireEvent.change(box, { target: { value: 'yeni kordon' } });
    await screen.findByRole('button', { name: '+ "yeni kordon" adıyla yeni ürün' });
    // A scanner types the barcode and Enter; the clerk clicks at once.
    fireEvent.change(box, { target: { value: '8699999999999' } });
    fireEvent.keyDown(box, { key: 'Enter' });
    fireEvent.click(screen.getByRole('button', { name: /^\+ / }));
    const dialog = await screen.findByRole('dialog', { name: 'Yeni ürün' });
    expect((within(dialog).getByLabelText('Barkod') as HTMLInputElement).value).toBe('8699999999999');
    expect((within(dialog).getByLabelText('Ürün adı') as HTMLInputElement).value).toBe('');
  });

  it('with a branch chosen in the sidebar offers opening stock there alone, and creates the product with it', async () => {
    localStorage.setItem(`ulmora.activeBranch.${DEMO_SHOP}`, DEMO_MERKEZ);
    const view = renderTradeRoute('/stock/products');
    await searchBox();
    fireEvent.keyDown(window, { key: 'N', ctrlKey: true });
    const dialog = await screen.findByRole('dialog', { name: 'Yeni ürün' });
    expect(within(dialog).getAllByLabelText(/^Adet/)).toHaveLength(1);
    fireEvent.change(within(dialog).getByLabelText('Ürün adı'), { target: { value: 'Masa standı' } });
    fireEvent.change(within(dialog).getByLabelText('Satış fiyatı'), { target: { value: '250' } });
    fireEvent.change(within(dialog).getByLabelText('Adet · Merkez'), { target: { value: '5' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Kaydet' }));
    expect(await within(dialog).findByText('Açılış stoğu için birim maliyeti girin.')).toBeTruthy();
    fireEvent.change(within(dialog).getByLabelText('Birim maliyet'), { target: { value: '100' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Kaydet' }));
    await waitFor(() => expect(view.path()).toMatch(/^\/stock\/products\/[0-9a-f-]{36}$/));
    expect(sent.find((r) => r.method === 'POST' && r.url.pathname.endsWith('/products'))?.body).toEqual({
      name: 'Masa standı',
      description: null,
      category: 'other',
      barcode: null,
      listPrice: 25000,
      minPrice: null,
      opening: [{ branchId: DEMO_MERKEZ, quantity: 5, unitCost: 10000 }],
    });
    expect(await screen.findByText('5 adet', { selector: '.ui-kv-v' })).toBeTruthy();
  });

  it.each([
    ['nothing typed under Beşiktaş: no opening stock', '', []],
    [
      '2 typed under Beşiktaş: 2 there, nothing in Merkez',
      '2',
      [{ branchId: DEMO_BESIKTAS, quantity: 2, unitCost: 10000 }],
    ],
  ])('after the sidebar moves with the dialog open, books what the dialog shows: %s', async (_name, typed, opening) => {
    localStorage.setItem(`ulmora.activeBranch.${DEMO_SHOP}`, DEMO_MERKEZ);
    const view = renderTradeRoute('/stock/products');
    fireEvent.click(await screen.findByRole('button', { name: '+ Yeni ürün' }));
    const dialog = await screen.findByRole('dialog', { name: 'Yeni ürün' });
    fireEvent.change(within(dialog).getByLabelText('Ürün adı'), { target: { value: 'Şube kılıfı' } });
    fireEvent.change(within(dialog).getByLabelText('Satış fiyatı'), { target: { value: '250' } });
    fireEvent.change(within(dialog).getByLabelText('Adet · Merkez'), { target: { value: '5' } });
    fireEvent.change(within(dialog).getByLabelText('Birim maliyet'), { target: { value: '100' } });

    view.pickBranch(DEMO_BESIKTAS);
    const besiktas = (await within(dialog).findByLabelText('Adet · Beşiktaş')) as HTMLInputElement;
    expect(within(dialog).queryByLabelText('Adet · Merkez')).toBeNull();
    expect(besiktas.value).toBe('');
    fireEvent.change(besiktas, { target: { value: typed } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Kaydet' }));

    await waitFor(() => expect(view.path()).toMatch(/^\/stock\/products\/[0-9a-f-]{36}$/));
    const created = sent.filter((r) => r.method === 'POST' && r.url.pathname.endsWith('/products'));
    expect(created).toHaveLength(1);
    expect((created[0]!.body as { opening?: unknown }).opening ?? []).toEqual(opening);
    const productId = view.path().split('/').at(-1)!;
    const { levels } = (await api.call('GET', `/v1/shops/${DEMO_SHOP}/products/${productId}`)).body;
    expect(levels.filter((level: { qty: number }) => level.qty !== 0)).toEqual(
      opening.map((line) => expect.objectContaining({ branchId: line.branchId, qty: line.quantity })),
    );
  });
});

describe('product detail', () => {
  it('shows why a product with stock cannot be archived, and adjusts its stock', async () => {
    const product = (await api.call('GET', `/v1/shops/${DEMO_SHOP}/products?sort=nameAsc`)).body.products[0] as {
      id: string;
      name: string;
    };
    renderTradeRoute(`/stock/products/${product.id}`);
    fireEvent.click(await screen.findByRole('button', { name: 'Arşivle' }));
    expect(await screen.findByText('Stoğu olan ürün arşivlenemez. Önce stoğu sıfırlayın.')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Stok düzelt' }));
    const dialog = await screen.findByRole('dialog', { name: 'Stok düzelt' });
    fireEvent.click(within(dialog).getByRole('radio', { name: 'Merkez' }));
    const field = within(dialog).getByLabelText('Raftaki adet');
    fireEvent.change(field, { target: { value: '-1' } });
    expect(within(dialog).getByText('0 ile 100.000 arası bir tam sayı girin.')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('radio', { name: 'Fark' }));
    const delta = within(dialog).getByLabelText('Fark (ör. -2 veya 3)');
    fireEvent.change(delta, { target: { value: '-' } });
    expect(within(dialog).queryByText(/tam sayı girin/)).toBeNull();
    expect((within(dialog).getByRole('button', { name: 'Kaydet' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(delta, { target: { value: '-2' } });
    fireEvent.click(within(dialog).getByRole('radio', { name: 'Hasarlı / fire' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Kaydet' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(sent.find((r) => r.url.pathname.endsWith('/adjust'))?.body).toEqual({
      branchId: DEMO_MERKEZ,
      mode: 'delta',
      value: -2,
      reason: 'damaged',
    });
    expect(await screen.findByText('-2')).toBeTruthy();
  });
});
