// @vitest-environment jsdom
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import {
  contactListQuerySchema,
  modelSearchQuerySchema,
  productListQuerySchema,
  searchLimit,
  stockListQuerySchema,
} from '../domain';
import { ModelPicker } from '../shell/records/DevicePicker';
import { sent } from '../shell/records/testing/api';
import { ContactPickerHarness, renderInShop } from '../shell/records/testing/render';
import { DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../shell/records/testing/standIn';
import { ProductPicker } from '../trade/purchase/ProductPicker';
import { StockPicker } from '../trade/sale/StockPicker';

vi.mock('../shell/api/api', () => import('../shell/records/testing/api'));

const api = standInForEachTest();

/**
 * A record longer than a search may be, as the picker shows and picks it:
 * `typed` is pasted whole, `scanned` comes in as a scanner types it, and the
 * pick is `picked`. A clerk pastes a long name whole; some labels carry more
 * than a short EAN (the API keeps barcodes of up to 64 characters).
 */
interface LongRecord {
  typed: string;
  listed: string;
  scanned: string;
  picked: unknown;
}

async function longContact(): Promise<LongRecord> {
  const name = 'Anadolu Yakası Cep Telefonu Ve Bilgisayar Teknik Servis Hizmetleri Limited Şirketi';
  const created = await api.call('POST', `/v1/shops/${DEMO_SHOP}/contacts`, { name, phone: '', email: '' });
  expect(created.status).toBeLessThan(300);
  return { typed: name, listed: name, scanned: name, picked: name };
}

async function longModel(): Promise<LongRecord> {
  const name = 'Galaxy Tab Profesyonel Sürüm Klavyeli Kalemli Uzun Ömürlü Bataryalı';
  const created = await api.call('POST', `/v1/shops/${DEMO_SHOP}/models`, {
    brand: 'Samsung',
    name,
    category: 'tablet',
  });
  expect(created.status).toBeLessThan(300);
  const shown = `Samsung ${name}`;
  return { typed: shown, listed: shown, scanned: shown, picked: shown };
}

/** A product whose name and barcode are longer than a search may be, in stock at Merkez. */
async function longProduct(): Promise<LongRecord> {
  const name = 'Hızlı Şarj Destekli Örgülü Kablo Type-C Lightning İki Metre Siyah Kutulu Orijinal';
  const barcode = '0108699999999999172812311025A1B2C3D4E5F6G7H8J9K0L1M2N3P4Q5R6S7';
  const created = await api.call('POST', `/v1/shops/${DEMO_SHOP}/products`, {
    name,
    barcode,
    listPrice: 25_000,
    opening: [{ branchId: DEMO_MERKEZ, quantity: 3, unitCost: 10_000 }],
  });
  expect(created.status).toBeLessThan(300);
  const product = created.body.product as { id: string; name: string };
  return { typed: name, listed: product.name, scanned: barcode, picked: expect.objectContaining({ id: product.id }) };
}

function ContactHarness({ onPick }: { onPick(row: string): void }) {
  return <ContactPickerHarness shopId={DEMO_SHOP} onPicked={(contact) => contact && onPick(contact.name)} />;
}

const resultButtons = () =>
  screen
    .queryAllByRole('button')
    .filter((b) => b.classList.contains('rec-result'))
    .map((b) => b.textContent);
const options = () => screen.queryAllByRole('option').map((o) => o.textContent);

const TRADE_LIMIT = Math.min(searchLimit(productListQuerySchema), searchLimit(stockListQuerySchema));

const pickers = [
  {
    picker: 'the contact picker',
    limit: searchLimit(contactListQuerySchema),
    // The box trims what is pasted around the text; the first path is the search whose query is checked.
    paste: (typed: string) => `  ${typed}  `,
    paths: ['/contacts'],
    role: 'searchbox',
    box: 'İsim veya telefonla ara' as string | RegExp,
    rows: resultButtons,
    record: longContact,
    render: (onPick: (picked: unknown) => void) => <ContactHarness onPick={onPick} />,
  },
  {
    picker: 'the model picker',
    limit: searchLimit(modelSearchQuerySchema),
    paste: (typed: string) => `  ${typed}  `,
    paths: ['/models'],
    role: 'searchbox',
    box: /Model ara/,
    rows: resultButtons,
    record: longModel,
    render: (onPick: (picked: unknown) => void) => (
      <ModelPicker shopId={DEMO_SHOP} onPick={(model) => onPick(`${model.brand} ${model.name}`)} />
    ),
  },
  {
    picker: 'the sale’s stock picker',
    limit: TRADE_LIMIT,
    paste: (typed: string) => typed,
    paths: ['/products', '/stock'],
    role: 'combobox',
    box: 'IMEI, seri no, barkod veya ad',
    rows: options,
    record: longProduct,
    render: (onPick: (picked: unknown) => void) => (
      <StockPicker shopId={DEMO_SHOP} branchId={DEMO_MERKEZ} onDevice={() => {}} onProduct={onPick} />
    ),
  },
  {
    picker: 'the purchase’s product picker',
    limit: TRADE_LIMIT,
    paste: (typed: string) => typed,
    paths: ['/products'],
    role: 'combobox',
    box: 'Ürün adı veya barkod',
    rows: options,
    record: longProduct,
    render: (onPick: (picked: unknown) => void) => <ProductPicker shopId={DEMO_SHOP} onPick={onPick} />,
  },
];

const searches = (path: string) =>
  sent.filter((r) => r.url.pathname.endsWith(path)).map((r) => r.url.searchParams.get('q') ?? '');

describe('a picker’s search box with more than the search takes', () => {
  it.each(pickers)('$picker searches the beginning of a long paste and lists it', async (c) => {
    const record = await c.record();
    expect(record.typed.length).toBeGreaterThan(c.limit);
    renderInShop(() => c.render(() => {}));
    const box = (await screen.findByRole(c.role, { name: c.box })) as HTMLInputElement;
    fireEvent.change(box, { target: { value: c.paste(record.typed) } });

    await waitFor(() => expect(searches(c.paths[0]!).at(-1)).toBe(record.typed.slice(0, c.limit).trimEnd()));
    for (const path of c.paths) for (const q of searches(path)) expect(q.length).toBeLessThanOrEqual(c.limit);
    // The answer lists the record alone, not an error and not the rows of an empty search.
    await waitFor(() => expect(c.rows()).toEqual([expect.stringContaining(record.listed)]));
    expect(screen.queryByRole('alert')).toBeNull();
    // The box keeps what was pasted.
    expect(box.value).toBe(c.paste(record.typed));
  });

  it.each(pickers)('$picker takes the single match of a long scan at once', async (c) => {
    const record = await c.record();
    expect(record.scanned.length).toBeGreaterThan(c.limit);
    const onPick = vi.fn();
    renderInShop(() => c.render(onPick));
    const box = await screen.findByRole(c.role, { name: c.box });
    fireEvent.change(box, { target: { value: record.scanned } });
    fireEvent.keyDown(box, { key: 'Enter' });
    await waitFor(() => expect(onPick).toHaveBeenCalledWith(record.picked));
    expect(screen.queryByRole('alert')).toBeNull();
    for (const path of c.paths) for (const q of searches(path)) expect(q.length).toBeLessThanOrEqual(c.limit);
  });
});
