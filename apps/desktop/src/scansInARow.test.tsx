// @vitest-environment jsdom
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { repairQrPayload } from '../domain';
import { renderRepairs } from '../repairs/testing';
import { ModelPicker } from '../shell/records/DevicePicker';
import { answered, holdAnswers, sent } from '../shell/records/testing/api';
import { ContactPickerHarness, renderInShop } from '../shell/records/testing/render';
import { DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../shell/records/testing/standIn';
import { ProductPicker } from '../trade/purchase/ProductPicker';
import { StockPicker } from '../trade/sale/StockPicker';
import { renderTradeRoute } from '../trade/testing';

vi.mock('../shell/api/api', () => import('../shell/records/testing/api'));

const api = standInForEachTest();

/**
 * A barcode scanner at a counter: each code is typed at about 10 ms a key
 * and ended with Enter, and the next one follows 60 to 200 ms later, while
 * the answers of the first may still be out. Every box a scanner types into
 * runs the same sequences: the sale and the purchase add each scanned record
 * in the order scanned; the other boxes open (or pick, or search) the latest
 * scan's record, never an earlier one once a later scan was made.
 */

const KEY_MS = 10;
const pause = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** The codes of a sequence: three known ones and one that matches nothing. */
type Code = 'k1' | 'k2' | 'k3' | 'u';

interface Codes {
  /** The text scanned for each code. */
  text: Record<Code, string>;
  /** What the box picks or opens for a known code. */
  record: Record<Exclude<Code, 'u'>, string>;
}

/** What the clerk sees of a box's work while and after the scans are made. */
interface Seen {
  /** Records added or opened, each with how many scans had been made when it happened. */
  records: Array<{ record: string; made: number }>;
  /** Scans made so far (their Enter pressed). */
  made: number;
}

interface Box {
  box: string;
  /** Adds each scan's record (the sale, the purchase), else opens one. */
  adds?: boolean;
  /** Enter acts at once: no answer to hold. */
  sync?: boolean;
  /** Picking takes the box away, so a later scan can only have been made while the earlier was looked up. */
  closes?: boolean;
  /** An unknown code opens the new-product form, with the code as its barcode. */
  formFor?: boolean;
  data(): Promise<Codes>;
  /** Mounts the box; records what it adds or opens into `seen`. */
  mount(seen: Seen): Promise<HTMLInputElement>;
  /** What the box shows once the last scan matched nothing. */
  unknownShown(box: HTMLInputElement, code: string): Promise<void>;
}

type Json = Record<string, any>;
const get = async (path: string): Promise<Json> => (await api.call('GET', `/v1/shops/${DEMO_SHOP}${path}`)).body;

async function productCodes(): Promise<Codes> {
  const products: Json[] = (await get(`/products?inStock=1&branchId=${DEMO_MERKEZ}&sort=nameAsc`)).products;
  const byBarcode = (barcode: string) => products.find((p) => p.barcode === barcode)!;
  // The mouse's barcode ends in digits that the iPhone 15 Pro's second IMEI holds: a fragment of it adds the phone.
  const [k1, k2, k3] = ['8690000100169', '8690000100176', '8690000100183'].map(byBarcode) as [Json, Json, Json];
  return {
    text: { k1: k1.barcode, k2: k2.barcode, k3: k3.barcode, u: '8699999000017' },
    record: { k1: k1.name, k2: k2.name, k3: k3.name },
  };
}

/** An IMEI that passes its check digit and that no demo unit has. */
const UNKNOWN_IMEI = '490154203237518';

async function unitCodes(filter: 'stock' | 'all', branch?: string): Promise<{ codes: Codes; units: Json[] }> {
  const query = (of: string) => `/stock?filter=${of}${branch ? `&branchId=${branch}` : ''}`;
  const units: Json[] = (await get(query(filter))).items;
  const unique: Json[] = [];
  for (const unit of units) {
    const imei = unit.identifiers.find((i: Json) => i.kind === 'imei')?.value as string | undefined;
    if (!imei) continue;
    const found: Json[] = (await get(`${query('all')}&q=${imei}`)).items;
    if (found.length === 1) unique.push({ ...unit, imei });
    if (unique.length === 3) break;
  }
  expect((await get(`/stock?filter=all&q=${UNKNOWN_IMEI}`)).items).toEqual([]);
  const [k1, k2, k3] = unique as [Json, Json, Json];
  return {
    units: unique,
    codes: {
      text: { k1: k1.imei, k2: k2.imei, k3: k3.imei, u: UNKNOWN_IMEI },
      record: { k1: k1.id, k2: k2.id, k3: k3.id },
    },
  };
}

/** The codes with each known one's record turned into what the box opens for it. */
const recordsAs = (codes: Codes, as: (record: string) => string): Codes => ({
  ...codes,
  record: { k1: as(codes.record.k1), k2: as(codes.record.k2), k3: as(codes.record.k3) },
});

type Router = { subscribe(f: (state: { location: { pathname: string } }) => void): unknown };

/**
 * A list screen at `path` whose box is named `label`: every place its router
 * goes to is recorded as opened, with the scans made by then.
 */
const listAt =
  (path: string, label: string, render: (path: string) => { router: Router } = renderTradeRoute) =>
  async (seen: Seen) => {
    const { router } = render(path);
    router.subscribe((state) => seen.records.push({ record: state.location.pathname, made: seen.made }));
    return (await screen.findByRole('searchbox', { name: label })) as HTMLInputElement;
  };

/** A picker's own line that its search found nothing, with the unknown code kept in its box. */
const pickerNone = (none: string) => async (box: HTMLInputElement, code: string) => {
  expect(await screen.findByText(none)).toBeTruthy();
  expect(box.value).toBe(code);
};

/** The line under the sale's box that says a scanned code matched nothing. */
async function noMatchLine(code: string) {
  const line = await screen.findByText(code, { selector: '.trade-picker-message .mono' });
  expect(line.closest('[role="alert"]')).toBeTruthy();
  expect(line.nextElementSibling?.textContent).toBe('Eşleşen ürün yok.');
}

const boxes: Box[] = [
  {
    box: 'the sale’s stock search',
    adds: true,
    data: async () => {
      const codes = await productCodes();
      // A unit in stock at Merkez, scanned by its IMEI, in place of the third product.
      const { units } = await unitCodes('stock', DEMO_MERKEZ);
      const unit = units[0]!;
      return { text: { ...codes.text, k3: unit.imei }, record: { ...codes.record, k3: unit.device } };
    },
    mount: async (seen) => {
      renderInShop(() => (
        <StockPicker
          shopId={DEMO_SHOP}
          branchId={DEMO_MERKEZ}
          onDevice={(unit) => seen.records.push({ record: unit.device, made: seen.made })}
          onProduct={(product) => seen.records.push({ record: product.name, made: seen.made })}
        />
      ));
      return (await screen.findByRole('combobox', { name: 'IMEI, seri no, barkod veya ad' })) as HTMLInputElement;
    },
    unknownShown: async (box, code) => {
      await noMatchLine(code);
      expect(box.value).toBe(code);
    },
  },
  {
    box: 'the purchase’s product search',
    adds: true,
    formFor: true,
    data: productCodes,
    mount: async (seen) => {
      renderInShop(() => (
        <ProductPicker
          shopId={DEMO_SHOP}
          onPick={(product) => seen.records.push({ record: product.name, made: seen.made })}
        />
      ));
      return (await screen.findByRole('combobox', { name: 'Ürün adı veya barkod' })) as HTMLInputElement;
    },
    // An unknown barcode opens the new-product form instead (`formFor` below).
    unknownShown: async () => {},
  },
  {
    box: 'the product list',
    data: async () => {
      const codes = await productCodes();
      const products: Json[] = (await get('/products?sort=nameAsc')).products;
      return recordsAs(codes, (name) => `/stock/products/${products.find((p) => p.name === name)!.id}`);
    },
    mount: listAt('/stock/products', 'Ürün adı veya barkod'),
    unknownShown: async (box, code) => expect(box.value).toBe(code),
  },
  {
    box: 'the device list',
    data: async () => {
      const { codes } = await unitCodes('all');
      return recordsAs(codes, (unit) => `/stock/devices/${unit}`);
    },
    mount: listAt('/stock/devices', 'Model, IMEI veya not ara'),
    unknownShown: async (box, code) => expect(box.value).toBe(code),
  },
  {
    box: 'the intake’s customer picker',
    closes: true,
    data: async () => {
      const contacts: Json[] = (await get('/contacts')).contacts;
      const unique: Json[] = [];
      for (const contact of contacts) {
        if (!contact.phone?.startsWith('+90')) continue;
        const phone = `0${contact.phone.slice(3)}`;
        if ((await get(`/contacts?q=${phone}`)).contacts.length === 1) unique.push({ ...contact, phone });
        if (unique.length === 3) break;
      }
      const [k1, k2, k3] = unique as [Json, Json, Json];
      expect((await get('/contacts?q=05009998877')).contacts).toEqual([]);
      return {
        text: { k1: k1.phone, k2: k2.phone, k3: k3.phone, u: '05009998877' },
        record: { k1: k1.name, k2: k2.name, k3: k3.name },
      };
    },
    mount: async (seen) => {
      renderInShop(() => (
        <ContactPickerHarness
          shopId={DEMO_SHOP}
          onPicked={(contact) => contact && seen.records.push({ record: contact.name, made: seen.made })}
        />
      ));
      return (await screen.findByRole('searchbox', { name: 'İsim veya telefonla ara' })) as HTMLInputElement;
    },
    unknownShown: pickerNone('Bu aramada müşteri bulunamadı.'),
  },
  {
    box: 'the intake’s model picker',
    closes: true,
    data: async () => {
      const unique: string[] = [];
      for (const name of ['iPhone 13 mini', 'Galaxy S23 Ultra', 'Redmi Note 12', 'Pixel 7a', 'PlayStation 5']) {
        const models: Json[] = (await get(`/models?q=${encodeURIComponent(name)}`)).models;
        if (models.length === 1) unique.push(name);
        if (unique.length === 3) break;
      }
      const [k1, k2, k3] = unique as [string, string, string];
      return { text: { k1, k2, k3, u: 'Zzyzx 9000' }, record: { k1, k2, k3 } };
    },
    mount: async (seen) => {
      renderInShop(() => (
        <ModelPicker
          shopId={DEMO_SHOP}
          onPick={(model) => seen.records.push({ record: model.name, made: seen.made })}
        />
      ));
      return (await screen.findByRole('searchbox', { name: /Model ara/ })) as HTMLInputElement;
    },
    unknownShown: pickerNone('Bu aramada model bulunamadı.'),
  },
  {
    box: 'the repairs list',
    sync: true,
    data: async () => {
      const repairs: Json[] = (await get('/repairs?status=open')).repairs;
      const [k1, k2, k3] = repairs as [Json, Json, Json];
      return {
        text: { k1: repairQrPayload(k1.id), k2: repairQrPayload(k2.id), k3: repairQrPayload(k3.id), u: UNKNOWN_IMEI },
        record: { k1: `/repairs/${k1.id}`, k2: `/repairs/${k2.id}`, k3: `/repairs/${k3.id}` },
      };
    },
    mount: listAt('/repairs', 'Fiş no, IMEI, müşteri ara', renderRepairs),
    unknownShown: async (box, code) => expect(box.value).toBe(code),
  },
  {
    box: 'the deal list',
    sync: true,
    data: async () => {
      const { codes } = await unitCodes('all');
      // Enter makes the IMEI the search: the record is what the box then holds.
      return { ...codes, record: { k1: codes.text.k1, k2: codes.text.k2, k3: codes.text.k3 } };
    },
    mount: async (seen) => {
      renderTradeRoute('/deals/sales');
      const box = (await screen.findByRole('searchbox', {
        name: 'Müşteri, cihaz, ürün veya IMEI ara',
      })) as HTMLInputElement;
      // The search an Enter leaves in the box is what this list "opens"; read once the Enter's handler is done.
      box.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') queueMicrotask(() => seen.records.push({ record: box.value, made: seen.made }));
      });
      return box;
    },
    unknownShown: async (box, code) => expect(box.value).toBe(code),
  },
];

const sequences: Array<{ sequence: string; codes: Code[] }> = [
  { sequence: 'two known codes', codes: ['k1', 'k2'] },
  { sequence: 'three known codes', codes: ['k1', 'k2', 'k3'] },
  { sequence: 'an unknown code, then a known one', codes: ['u', 'k1'] },
  { sequence: 'a known code, then an unknown one', codes: ['k1', 'u'] },
  { sequence: 'the same code twice', codes: ['k1', 'k1'] },
];

/**
 * How the first scan's answers come back: as they come; held and let
 * through while the next code is being typed; or held until the next scan
 * has been answered (out of order).
 */
type Answers = 'as they come' | 'during the next code' | 'after the next scan';
const timings: Array<{ answers: Answers; gap: number }> = [
  { answers: 'as they come', gap: 60 },
  { answers: 'during the next code', gap: 150 },
  { answers: 'after the next scan', gap: 200 },
];

const cases = boxes.flatMap((box) =>
  sequences.flatMap((sequence) =>
    timings
      .filter((timing) => (box.sync ? timing.answers === 'as they come' : true))
      // A box that goes with its pick takes a further scan only while the one before is still looked up (and
      // only the first scan's answers are held); so does a purchase's unknown barcode followed by another,
      // since its form takes the focus once it is answered.
      .filter(() => !(box.closes && sequence.codes.length > 2))
      .filter(
        (timing) =>
          timing.answers !== 'as they come' || !(box.closes || (box.formFor && sequence.codes.indexOf('u') === 0)),
      )
      .map((timing) => ({ ...box, ...sequence, ...timing })),
  ),
);

/** Whether a request of the page carries the scanned text (as its search or its barcode). */
const carries = (url: URL, text: string) =>
  url.searchParams.get('q') === text || decodeURIComponent(url.pathname).endsWith(`/${text}`);

/** Types `text` and Enter as a scanner does: each key lands where the caret or the selection is. */
async function scanInto(box: HTMLInputElement, text: string, { halfway, enter }: { halfway?(): void; enter(): void }) {
  for (const [at, key] of [...text].entries()) {
    if (at === Math.floor(text.length / 2)) halfway?.();
    // A form that took the focus would take this key.
    expect(screen.queryByRole('dialog')).toBeNull();
    const from = box.selectionStart ?? box.value.length;
    const to = box.selectionEnd ?? box.value.length;
    fireEvent.change(box, { target: { value: box.value.slice(0, from) + key + box.value.slice(to) } });
    await act(() => pause(KEY_MS));
  }
  enter();
  fireEvent.keyDown(box, { key: 'Enter' });
}

/**
 * Every request sent so far has had its answer (but those `held`), and what
 * the answers started has run: whatever an answer would add or open has been
 * added or opened by then.
 */
async function allAnswered(held: (url: URL) => boolean = () => false) {
  await waitFor(() =>
    expect(sent.filter((request) => !answered.has(request) && !held(request.url)).map((r) => String(r.url))).toEqual(
      [],
    ),
  );
  await act(() => pause(0));
}

describe('scans in a row', () => {
  it.each(cases)('$box: $sequence, answers $answers', async (c) => {
    const codes = await c.data();
    const seen: Seen = { records: [], made: 0 };
    const box = await c.mount(seen);
    // The box's first answers, before any scan.
    await allAnswered();

    const first = codes.text[c.codes[0]!];
    let holding = c.answers !== 'as they come';
    const hold = holdAnswers((url) => holding && carries(url, first));
    let forms = 0;

    for (const [index, code] of c.codes.entries()) {
      const text = codes.text[code];
      const releaseHalfway = index === 1 && c.answers === 'during the next code' ? hold.release : undefined;
      await scanInto(box, text, { halfway: releaseHalfway, enter: () => (seen.made = index + 1) });
      if (index === 0 && holding) {
        if (!c.sync) await hold.requested;
        // Only the first scan's answers are held; a second scan of the same code goes through.
        holding = false;
      }
      if (index === 1 && c.answers === 'after the next scan') {
        await allAnswered((url) => carries(url, first));
        hold.release();
      }
      await act(() => pause(c.gap));
    }
    hold.release();

    // The purchase opens the new-product form for an unknown barcode once no code is being typed.
    if (c.formFor && c.codes.includes('u')) {
      const form = await screen.findByRole('dialog');
      expect((within(form).getByRole('textbox', { name: 'Barkod' }) as HTMLInputElement).value).toBe(codes.text.u);
      forms += 1;
      fireEvent.click(within(form).getByRole('button', { name: 'Vazgeç' }));
    }

    const known = c.codes.filter((code): code is Exclude<Code, 'u'> => code !== 'u');
    if (c.adds) {
      const expected = known.map((code) => codes.record[code]);
      await waitFor(() => expect(seen.records.map((r) => r.record)).toEqual(expected));
      await allAnswered();
      expect(seen.records.map((r) => r.record)).toEqual(expected);
      if (c.codes.at(-1) === 'u') await c.unknownShown(box, codes.text.u);
      else {
        if (c.box === 'the sale’s stock search' && c.codes.includes('u')) await noMatchLine(codes.text.u);
        await waitFor(() => expect(box.value).toBe(''));
      }
      expect(forms).toBe(c.formFor && c.codes.includes('u') ? 1 : 0);
      return;
    }

    // A box that opens one record opens the latest scan's, never an earlier one once a later was made.
    const last = c.codes.at(-1)!;
    if (last !== 'u') await waitFor(() => expect(seen.records.at(-1)?.record).toBe(codes.record[last]));
    else await c.unknownShown(box, codes.text.u);
    await allAnswered();
    const opened = seen.records.filter((r) => Object.values(codes.record).includes(r.record));
    for (const { record, made } of opened) expect(record).toBe(codes.record[c.codes[made - 1] as Exclude<Code, 'u'>]);
    if (last !== 'u') expect(opened.at(-1)?.record).toBe(codes.record[last]);
  });
});
