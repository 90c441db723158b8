import type { Locator, Page, Request } from '@playwright/test';
import {
  callApi,
  demo,
  DEMO_MERKEZ,
  DEMO_SHOP,
  expect,
  loseNextAnswer,
  pickOption,
  pickResult,
  sidebar,
  signInToShop,
  test,
} from './support/standIn';

/**
 * A clerk on a bad network, in Chromium against the stand-in: the API books
 * a purchase, a sale or a new ticket and the answer never reaches the page;
 * "Kaydet" pressed again with nothing changed, with or without the sidebar
 * moved to another branch in between, lands on what was booked, booked once.
 */

const shop = `/v1/shops/${DEMO_SHOP}`;
// A valid IMEI that no demo unit carries.
const IMEI = '356938035643809';

/** The POSTs of the page to paths that `path` matches, with the headers they went with. */
function postsTo(page: Page, path: RegExp): Request[] {
  const posts: Request[] = [];
  page.on('request', (request) => {
    if (request.method() === 'POST' && path.test(new URL(request.url()).pathname)) posts.push(request);
  });
  return posts;
}

/** The second press went as the first: the same key, body and branch header. */
async function expectSentAgainAsItWent(posts: Request[]) {
  expect(posts).toHaveLength(2);
  const [first, again] = await Promise.all(posts.map((post) => post.allHeaders()));
  expect(again!['idempotency-key']).toBe(first!['idempotency-key']);
  expect(again!['x-branch-id']).toBe(first!['x-branch-id']);
  expect(posts[1]!.postData()).toBe(posts[0]!.postData());
}

/** The sidebar moves to another branch while the form stays open. */
async function switchSidebarBranch(page: Page) {
  await sidebar(page).getByRole('combobox', { name: 'Şube' }).selectOption({ label: 'Beşiktaş' });
}

const networkText = 'Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.';

/** How many of a product the API holds in Merkez. */
async function merkezUnitsOf(productId: string): Promise<number> {
  const { body } = await callApi(demo.owner, 'GET', `${shop}/products/${productId}`);
  return body.levels.find((l: { branchId: string }) => l.branchId === DEMO_MERKEZ).qty as number;
}

/**
 * Saves with `press` while the API books the write to `path` and its answer
 * is lost; once the summary says so (and `afterLoss` has checked what the
 * refresh brought), moves the sidebar's branch when told, presses again with
 * nothing changed and waits for the page of what was booked. The second
 * press must have gone as the first.
 */
async function saveLosingTheAnswer(
  page: Page,
  write: {
    path: RegExp;
    summary: Locator;
    press(): Promise<void>;
    afterLoss?(): Promise<void>;
    switched: boolean;
    lands: RegExp;
  },
) {
  const posts = postsTo(page, write.path);
  await loseNextAnswer(page, write.path);
  await write.press();
  await expect(write.summary).toContainText(networkText);
  await write.afterLoss?.();
  if (write.switched) await switchSidebarBranch(page);
  await write.press();
  await expect(page).toHaveURL(write.lands);
  await expectSentAgainAsItWent(posts);
}

/** Presses a save button once it takes a press: the form is as the clerk left it. */
const pressWhenEnabled = (save: Locator) => async () => {
  await expect(save).toBeEnabled();
  await save.click();
};

/** The sale page's "Kaydet", as `saveLosingTheAnswer` presses it. */
function saveSaleLosingTheAnswer(page: Page, switched: boolean) {
  const summary = page.locator('aside.ui-summary');
  return saveLosingTheAnswer(page, {
    path: /\/sales$/,
    summary,
    press: pressWhenEnabled(summary.getByRole('button', { name: /^Kaydet/ })),
    switched,
    lands: /\/deals\/sale\/[0-9a-f-]{36}$/,
  });
}

for (const switched of [false, true]) {
  const moved = switched ? ', the sidebar moved to another branch in between' : '';

  test(`a device bought from a first-time seller, answer lost, pressed again unchanged${moved}: the unit, bought once`, async ({
    page,
    context,
  }) => {
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.addInitScript(() => {
      window.open = () => null;
    });
    const seller = await callApi(demo.owner, 'POST', `${shop}/contacts`, {
      name: 'İlk Kez Satan',
      phone: '05327776655',
    });
    const sellerId = seller.body.contact.id as string;
    await signInToShop(page, demo.owner);
    await page.goto(`/deals/purchase/new?contactId=${sellerId}`);
    await page.getByRole('radiogroup', { name: 'Hangi şube?' }).getByRole('radio', { name: 'Merkez' }).click();
    await page.getByRole('textbox', { name: 'TC kimlik no' }).fill('10000000146');
    await pickResult(page.getByRole('searchbox', { name: /Model ara/ }), 'iPhone 13', /^Apple iPhone 13\b/);
    await page.getByLabel('IMEI 1').fill(IMEI);
    const edevlet = page.locator('#step-edevlet');
    await expect(edevlet).toContainText('Sorgulanamadı');
    await edevlet.getByRole('button', { name: 'e-Devlet’i aç' }).click();
    await edevlet.getByRole('button', { name: 'Kayıtlı' }).click();
    await page.getByRole('radio', { name: 'İkinci el' }).click();
    await page.getByRole('radio', { name: /Kusursuz/ }).click();
    await page.getByRole('textbox', { name: 'Alış fiyatı' }).fill('8000');

    await saveLosingTheAnswer(page, {
      path: /\/purchases$/,
      summary: page.locator('aside.ui-summary'),
      press: pressWhenEnabled(page.locator('aside.ui-summary').getByRole('button', { name: 'Kaydet' })),
      // Read again, the seller has the number the purchase stored: it is no longer asked for.
      afterLoss: () => expect(page.getByRole('textbox', { name: 'TC kimlik no' })).toBeHidden(),
      switched,
      lands: /\/stock\/devices\/[0-9a-f-]{36}$/,
    });
    await expect(page.locator('article.trade-detail')).toContainText('Alış · İlk Kez Satan');
    const stored = await callApi(demo.owner, 'GET', `${shop}/contacts/${sellerId}`);
    expect(stored.body.purchases).toHaveLength(1);
  });

  test(`a sale, answer lost, pressed again unchanged${moved}: the sale, booked once`, async ({ page }) => {
    const list = await callApi(demo.owner, 'GET', `${shop}/products?branchId=${DEMO_MERKEZ}&inStock=1&sort=popular`);
    const product = (list.body.products as Array<{ id: string; name: string; units: number }>).find(
      (p) => p.units >= 2,
    )!;
    const unitsBefore = () => merkezUnitsOf(product.id);
    const before = await unitsBefore();

    await signInToShop(page, demo.owner);
    await page.goto('/deals/sale/new');
    await page.getByRole('radiogroup', { name: 'Hangi şube?' }).getByRole('radio', { name: 'Merkez' }).click();
    const named = new RegExp(`^${product.name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`);
    await pickOption(page.getByRole('combobox', { name: 'IMEI, seri no, barkod veya ad' }), product.name, named);
    await saveSaleLosingTheAnswer(page, switched);
    expect(await unitsBefore()).toBe(before - 1);
  });

  test(`a unit sold from its page, answer lost, pressed again unchanged${moved}: the sale, booked once`, async ({
    page,
  }) => {
    const stock = await callApi(demo.owner, 'GET', `${shop}/stock?filter=stock&branchId=${DEMO_MERKEZ}`);
    const unit = (stock.body.items as Array<{ id: string }>)[0]!;
    await signInToShop(page, demo.owner);
    await page.goto(`/deals/sale/new?itemId=${unit.id}`);
    const price = page.getByRole('textbox', { name: 'Satış fiyatı' });
    if ((await price.inputValue()) === '') await price.fill('9500');
    await saveSaleLosingTheAnswer(page, switched);
    const sold = await callApi(demo.owner, 'GET', `${shop}/items/${unit.id}`);
    expect(sold.body.item.ownership).toBe('sold');
    expect(sold.body.sales).toHaveLength(1);
    expect(page.url()).toContain(sold.body.sales[0].id);
  });

  test(`a new ticket, answer lost, pressed again unchanged${moved}: the ticket, opened once`, async ({ page }) => {
    const customer = await callApi(demo.owner, 'POST', `${shop}/contacts`, {
      name: 'Kayıp Fiş Müşterisi',
      phone: '05326665544',
    });
    const customerId = customer.body.contact.id as string;
    await signInToShop(page, demo.owner);
    await page.goto(`/repairs/new?contactId=${customerId}`);
    await expect(page.getByRole('heading', { name: 'Yeni servis kaydı' })).toBeVisible();
    await page.getByRole('radio', { name: 'Merkez' }).click();
    const summary = page.locator('.ui-summary');
    await expect(summary).toContainText('Kayıp Fiş Müşterisi');
    await pickResult(page.getByPlaceholder('Model ara (ör. iPhone 13, S23, PS5)'), 'iphone 13', /iPhone 13/);
    await page.getByRole('button', { name: 'Ekran kırık' }).click();

    await saveLosingTheAnswer(page, {
      path: /\/repairs$/,
      summary,
      press: () => page.keyboard.press('Control+Enter'),
      switched,
      lands: /\/repairs\/[0-9a-f-]{36}$/,
    });
    const stored = await callApi(demo.owner, 'GET', `${shop}/contacts/${customerId}`);
    expect(stored.body.repairs).toHaveLength(1);
    expect(page.url()).toContain(`/repairs/${stored.body.repairs[0].id}`);
  });
}

test('a stock adjustment, answer lost, the sidebar moved to another branch and back, the same entered again: the open dialog stays and the stock is corrected once', async ({
  page,
}) => {
  const list = await callApi(demo.owner, 'GET', `${shop}/products?branchId=${DEMO_MERKEZ}&inStock=1`);
  const product = (list.body.products as Array<{ id: string; units: number }>).find((p) => p.units >= 1)!;
  const merkezUnits = () => merkezUnitsOf(product.id);
  const before = await merkezUnits();

  await signInToShop(page, demo.owner);
  const branch = sidebar(page).getByRole('combobox', { name: 'Şube' });
  await branch.selectOption({ label: 'Merkez' });
  await page.goto(`/stock/products/${product.id}`);
  await page.getByRole('button', { name: 'Stok düzelt' }).click();
  const dialog = page.getByRole('dialog', { name: 'Stok düzelt' });
  const enter = async () => {
    // The branch is chosen only when the product has stock levels in more than one.
    const merkez = dialog.getByRole('radio', { name: 'Merkez', exact: true });
    if ((await merkez.count()) > 0) await merkez.click();
    await dialog.getByRole('radio', { name: 'Fark', exact: true }).click();
    await dialog.getByRole('textbox', { name: 'Fark (ör. -2 veya 3)' }).fill('3');
  };
  await enter();

  const posts = postsTo(page, /\/adjust$/);
  await loseNextAnswer(page, /\/adjust$/);
  await dialog.getByRole('button', { name: 'Kaydet' }).click();
  await expect(dialog).toContainText(networkText);
  await switchSidebarBranch(page);
  const readBack = page.waitForResponse(
    (response) =>
      new URL(response.url()).pathname === `${shop}/products/${product.id}` &&
      response.request().headers()['x-branch-id'] === DEMO_MERKEZ,
  );
  await branch.selectOption({ label: 'Merkez' });
  await readBack;
  // Read again for the branch, the page kept its dialog with the lost attempt's sentence.
  await expect(dialog).toContainText(networkText);

  await enter();
  await dialog.getByRole('button', { name: 'Kaydet' }).click();
  await expect(dialog).toBeHidden();
  await expectSentAgainAsItWent(posts);
  expect(await merkezUnits()).toBe(before + 3);
});
