import type { Page, Response } from '@playwright/test';
import { demo, expect, sidebar, signInToShop, test } from '../support/standIn';

/**
 * Scans in a row at a counter: a scanner types a code a key every 10 ms and
 * Enter, and the next code follows 60 to 150 ms later, while the first one's
 * lookup is still out. Each code adds its own record, in the order scanned,
 * whatever order the answers come back in; a code that adds nothing says so
 * under the box, and the box ends empty.
 */

const MICRO_SD = { code: '8690000100169', name: 'microSD 64 GB' };
const MOUSE = { code: '8690000100176', name: 'Kablosuz Mouse' };
// A barcode no demo product carries.
const UNKNOWN_DIGITS = '8699999000017';

interface Screen {
  name: string;
  open(page: Page): Promise<void>;
  box: string;
  /** A code of no product that the screen answers with a line under the box, and that line's text. */
  unknown: { code: string; says: string };
  /** The lookups of one scan have answered: the page has the scan's outcome in hand. */
  lookedUp(page: Page, code: string): Promise<unknown>;
}

const isBarcodeLookup = (url: URL, code: string) =>
  url.pathname.includes('/products/by-barcode/') && decodeURIComponent(url.pathname.split('/').pop()!) === code;
const answered = (page: Page, match: (url: URL) => boolean) =>
  page.waitForResponse((response: Response) => match(new URL(response.url())));

const screens: Screen[] = [
  {
    name: 'sale',
    open: async (page) => {
      await sidebar(page).getByRole('combobox', { name: 'Şube' }).selectOption({ label: 'Merkez' });
      await page.goto('/deals/sale/new');
    },
    box: 'IMEI, seri no, barkod veya ad',
    unknown: { code: UNKNOWN_DIGITS, says: 'Eşleşen ürün yok.' },
    // The barcode, then the branch's devices and products searched with the code.
    lookedUp: (page, code) =>
      Promise.all([
        answered(page, (url) => url.pathname.endsWith('/stock') && url.searchParams.get('q') === code),
        answered(page, (url) => url.pathname.endsWith('/products') && url.searchParams.get('q') === code),
      ]),
  },
  {
    name: 'product purchase',
    open: (page) => page.goto('/deals/purchase/products').then(() => undefined),
    box: 'Ürün adı veya barkod',
    // An unknown code of digits opens the new-product form (below); a label's code of letters and digits is only named.
    unknown: { code: 'ACC-0001999', says: 'Bu barkodla kayıtlı ürün yok.' },
    lookedUp: (page, code) => answered(page, (url) => isBarcodeLookup(url, code)),
  },
];

/**
 * Holds the first barcode lookup of `code` at the page's edge until
 * `letThrough`: the first scan's lookup begins with it, so the scan's answer
 * waits with it. Every later request passes.
 */
async function holdFirstLookup(page: Page, code: string) {
  let letThrough!: () => void;
  const gate = new Promise<void>((resolve) => (letThrough = resolve));
  let held = false;
  await page.route(
    (url) => isBarcodeLookup(url, code),
    async (route) => {
      if (held) return route.fallback();
      held = true;
      await gate;
      await route.fallback();
    },
  );
  return letThrough;
}

/** Types a code as a scanner does: a key every 10 ms, then Enter. */
async function scan(page: Page, code: string) {
  await page.keyboard.type(code, { delay: 10 });
  await page.keyboard.press('Enter');
}

/** The lines of the basket or the purchase. */
const lines = (page: Page) => page.locator('table.trade-lines > tbody > tr:not(.trade-line-notes)');
const lineNames = (page: Page) => lines(page).locator('td:first-child strong');
const namedCodes = (page: Page) => page.locator('.trade-picker-message');

/** What scans in a row leave: the lines in order with their quantities, and the codes named under the box. */
async function expectOutcome(page: Page, box: string, want: Array<[string, number]>, named: string[]) {
  // The box is emptied by the last scan's product, which is added after every scan before it.
  await expect(page.getByRole('combobox', { name: box })).toHaveValue('');
  await expect(lineNames(page)).toHaveText(want.map(([name]) => name));
  for (const [at, [, qty]] of want.entries())
    await expect(lines(page).nth(at).getByRole('textbox', { name: 'Adet' })).toHaveValue(String(qty));
  await expect(namedCodes(page)).toHaveText(named);
}

/** A scanned code and the product it adds, or null for a code of no product. */
interface Scanned {
  code: string;
  adds: string | null;
}
const known = (product: { code: string; name: string }): Scanned => ({ code: product.code, adds: product.name });

/**
 * When the first scan's answer is let through: while the second code is
 * being typed, so that it is on the page with the last digits of the second
 * still to come (they alone are a part of another record's number: `0176`
 * of the mouse's barcode is in an iPhone's IMEI); or once the second scan's
 * own lookups have answered, so that the answers come back in the other order.
 */
type Release = 'while the second is typed' | 'after the second is answered';

const sequences: Array<{ name: string; scans(screen: Screen): [Scanned, Scanned]; release: Release; gapMs: number }> = [
  {
    name: 'two known codes, the first answered while the second is typed',
    scans: () => [known(MICRO_SD), known(MOUSE)],
    release: 'while the second is typed',
    gapMs: 60,
  },
  {
    name: 'two known codes answered out of order',
    scans: () => [known(MICRO_SD), known(MOUSE)],
    release: 'after the second is answered',
    gapMs: 150,
  },
  {
    name: 'an unknown code, then a known one',
    scans: (screen) => [{ code: screen.unknown.code, adds: null }, known(MOUSE)],
    release: 'while the second is typed',
    gapMs: 100,
  },
  {
    name: 'the same code twice',
    scans: () => [known(MICRO_SD), known(MICRO_SD)],
    release: 'after the second is answered',
    gapMs: 80,
  },
];

for (const screen of screens) {
  for (const sequence of sequences) {
    test(`${screen.name}: ${sequence.name}`, async ({ page }) => {
      const [first, second] = sequence.scans(screen);
      await signInToShop(page, demo.owner);
      await screen.open(page);
      await expect(page.getByRole('combobox', { name: screen.box })).toBeFocused();
      const letThrough = await holdFirstLookup(page, first.code);

      await scan(page, first.code);
      // The scanner's own pace between two codes.
      await page.waitForTimeout(sequence.gapMs);
      if (sequence.release === 'while the second is typed') {
        const rest = second.code.length - 4;
        await page.keyboard.type(second.code.slice(0, rest), { delay: 10 });
        letThrough();
        if (first.adds) await expect(lineNames(page).filter({ hasText: first.adds })).toHaveCount(1);
        else await expect(namedCodes(page).filter({ hasText: first.code })).toHaveCount(1);
        await scan(page, second.code.slice(rest));
      } else {
        const secondAnswered = screen.lookedUp(page, second.code);
        await scan(page, second.code);
        await secondAnswered;
        letThrough();
      }

      // Each product once, in the order first scanned, with as many as were scanned.
      const want = new Map<string, number>();
      for (const { adds } of [first, second]) if (adds) want.set(adds, (want.get(adds) ?? 0) + 1);
      const named = [first, second].filter(({ adds }) => !adds).map(({ code }) => `${code} ${screen.unknown.says}`);
      await expectOutcome(page, screen.box, [...want], named);
    });
  }
}

test('product purchase: an unknown code of digits opens the new-product form after the next code, which follows the new product', async ({
  page,
}) => {
  await signInToShop(page, demo.owner);
  await page.goto('/deals/purchase/products');
  const box = 'Ürün adı veya barkod';
  await expect(page.getByRole('combobox', { name: box })).toBeFocused();
  const letThrough = await holdFirstLookup(page, UNKNOWN_DIGITS);

  await scan(page, UNKNOWN_DIGITS);
  await page.waitForTimeout(120);
  const half = Math.floor(MOUSE.code.length / 2);
  await page.keyboard.type(MOUSE.code.slice(0, half), { delay: 10 });
  letThrough();
  await page.keyboard.type(MOUSE.code.slice(half), { delay: 10 });
  await page.keyboard.press('Enter');

  // The form opens with the unknown code once the mouse's code is typed: none of its keys went into the form.
  const form = page.getByRole('dialog', { name: 'Yeni ürün' });
  const name = form.getByRole('textbox', { name: 'Ürün adı' });
  await expect(form.getByRole('textbox', { name: 'Barkod' })).toHaveValue(UNKNOWN_DIGITS);
  await expect(name).toBeFocused();
  await expect(name).toHaveValue('');
  await name.fill('Type-C Kablo 2 m');
  await form.getByRole('textbox', { name: 'Satış fiyatı', exact: true }).fill('150');
  await form.getByRole('button', { name: 'Kaydet' }).click();
  await expect(form).toBeHidden();

  await expectOutcome(
    page,
    box,
    [
      ['Type-C Kablo 2 m', 1],
      [MOUSE.name, 1],
    ],
    [],
  );
});
