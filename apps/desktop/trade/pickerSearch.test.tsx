// @vitest-environment jsdom
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { productListQuerySchema, searchLimit, stockListQuerySchema } from '../domain';
import { sent } from '../shell/records/testing/api';
import { renderInShop } from '../shell/records/testing/render';
import { DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../shell/records/testing/standIn';
import { ProductPicker } from './purchase/ProductPicker';
import { StockPicker } from './sale/StockPicker';

vi.mock('../shell/api/api', () => import('../shell/records/testing/api'));

const api = standInForEachTest();

const LIMIT = Math.min(searchLimit(productListQuerySchema), searchLimit(stockListQuerySchema));
const LONG_NAME = 'Hızlı Şarj Destekli Örgülü Kablo Type-C Lightning İki Metre Siyah Kutulu Orijinal';
// Some labels carry more than a short EAN: the API keeps barcodes of up to 64 characters.
const LONG_BARCODE = '0108699999999999172812311025A1B2C3D4E5F6G7H8J9K0L1M2N3P4Q5R6S7';

/** A product whose name and barcode are longer than a search may be, in stock at Merkez. */
async function longProduct() {
  const created = await api.call('POST', `/v1/shops/${DEMO_SHOP}/products`, {
    name: LONG_NAME,
    barcode: LONG_BARCODE,
    listPrice: 25_000,
    opening: [{ branchId: DEMO_MERKEZ, quantity: 3, unitCost: 10_000 }],
  });
  expect(created.status).toBeLessThan(300);
  return created.body.product as { id: string; name: string };
}

const searches = (path: string) =>
  sent.filter((r) => r.url.pathname.endsWith(path)).map((r) => r.url.searchParams.get('q') ?? '');

const pickers = [
  {
    picker: 'the sale’s stock picker',
    box: 'IMEI, seri no, barkod veya ad',
    paths: ['/products', '/stock'],
    render: (onProduct: (product: { id: string }) => void) => (
      <StockPicker shopId={DEMO_SHOP} branchId={DEMO_MERKEZ} onDevice={() => {}} onProduct={onProduct} />
    ),
  },
  {
    picker: 'the purchase’s product picker',
    box: 'Ürün adı veya barkod',
    paths: ['/products'],
    render: (onProduct: (product: { id: string }) => void) => <ProductPicker shopId={DEMO_SHOP} onPick={onProduct} />,
  },
];

describe('a trade picker’s search box with more than the search takes', () => {
  it.each(pickers)('$picker searches the beginning of a long paste and lists it', async (c) => {
    const product = await longProduct();
    expect(LONG_NAME.length).toBeGreaterThan(LIMIT);
    renderInShop(() => c.render(() => {}));
    const box = (await screen.findByRole('combobox', { name: c.box })) as HTMLInputElement;
    fireEvent.change(box, { target: { value: LONG_NAME } });

    await waitFor(() => expect(searches('/products').at(-1)).toBe(LONG_NAME.slice(0, LIMIT).trimEnd()));
    for (const path of c.paths) for (const q of searches(path)) expect(q.length).toBeLessThanOrEqual(LIMIT);
    await waitFor(() =>
      expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual([expect.stringContaining(product.name)]),
    );
    expect(box.value).toBe(LONG_NAME);
  });

  it.each(pickers)('$picker takes a product scanned by a barcode longer than a search', async (c) => {
    const product = await longProduct();
    expect(LONG_BARCODE.length).toBeGreaterThan(LIMIT);
    const onProduct = vi.fn();
    renderInShop(() => c.render(onProduct));
    const box = await screen.findByRole('combobox', { name: c.box });
    fireEvent.change(box, { target: { value: LONG_BARCODE } });
    fireEvent.keyDown(box, { key: 'Enter' });
    await waitFor(() => expect(onProduct).toHaveBeenCalledWith(expect.objectContaining({ id: product.id })));
    expect(screen.queryByRole('alert')).toBeNull();
    for (const path of c.paths) for (const q of searches(path)) expect(q.length).toBeLessThanOrEqual(LIMIT);
  });
});
