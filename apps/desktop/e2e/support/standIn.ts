import { expect, test as base, type Locator, type Page } from '@playwright/test';

/** The stand-in API's address for this run. */
export const apiUrl = process.env.E2E_API_URL ?? 'http://127.0.0.1:8787';

/** Demo accounts of the stand-in (dev/README.md). */
export const demo = {
  owner: { email: 'sahip@ulmora.test', password: 'ulmora-sahip', shop: 'Tekno GSM' },
  manager: { email: 'mudur@ulmora.test', password: 'ulmora-mudur', shop: 'Tekno GSM' },
  staff: { email: 'calisan@ulmora.test', password: 'ulmora-calisan', shop: 'Tekno GSM' },
  admin: { email: 'admin@ulmora.test', password: 'ulmora-admin' },
  noShop: { email: 'yeni@ulmora.test', password: 'ulmora-yeni' },
  secondOwner: { email: 'bilgisayar@ulmora.test', password: 'ulmora-bilgisayar', shop: 'Bilgisayar Dünyası' },
} as const;

async function hook(method: 'POST' | 'GET', path: string, body?: unknown): Promise<unknown> {
  const response = await fetch(`${apiUrl}/__test${path}`, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!response.ok) throw new Error(`stand-in hook ${path} answered ${response.status}: ${await response.text()}`);
  return response.json();
}

/** The stand-in's test hooks: demo data, slow or failing requests, the last reset code. */
export const standIn = {
  reset: () => hook('POST', '/reset'),
  failNext: (rule: { path: string; method?: string; status?: number; code?: string; drop?: boolean; times?: number }) =>
    hook('POST', '/fail-next', rule),
  delayNext: (rule: { path: string; method?: string; ms: number; times?: number }) => hook('POST', '/delay-next', rule),
  resetCode: async (email: string) =>
    ((await hook('GET', `/reset-code?email=${encodeURIComponent(email)}`)) as { code: string }).code,
};

/** Every test starts from the demo data with no rules pending. */
export const test = base.extend<{ fresh: void }>({
  fresh: [
    async ({}, use) => {
      await standIn.reset();
      await use();
    },
    { auto: true },
  ],
});

export { expect };

/** Signs in through the sign-in screen as a clerk would. */
export async function signIn(page: Page, account: { email: string; password: string }) {
  await page.goto('/');
  await page.getByLabel('E-posta').fill(account.email);
  await page.getByLabel('Şifre').fill(account.password);
  await page.getByRole('button', { name: 'Giriş yap' }).click();
}

/**
 * The result rows under a picker's search box (`box`), once they answer the
 * text typed in it last: until then they are the previous text's, marked
 * busy, and a press would pick from an answer the test did not ask for.
 */
export async function settledResults(box: Locator): Promise<Locator> {
  const rows = box
    .locator('xpath=ancestor::div[contains(concat(" ", @class, " "), " rec-picker ")][1]')
    .locator('.rec-results');
  await expect(rows).not.toHaveAttribute('aria-busy', 'true');
  return rows;
}

/** Types `text` into a picker's search box and presses the first of its own result rows named `row`. */
export async function pickResult(box: Locator, text: string, row: string | RegExp): Promise<void> {
  await box.fill(text);
  await (await settledResults(box)).getByRole('button', { name: row }).first().click();
}

/** The same for a drop-down picker (a combobox with its listbox of hits). */
export async function pickOption(box: Locator, text: string, option: string | RegExp): Promise<void> {
  await box.fill(text);
  const list = box.page().locator(`[id="${await box.getAttribute('aria-controls')}"]`);
  await expect(list).not.toHaveAttribute('aria-busy', 'true');
  await list.getByRole('option', { name: option }).first().click();
}

/** The sidebar of the signed-in shell. */
export const sidebar = (page: Page) => page.locator('aside.sidebar');

/** Signs out from the sidebar and waits for the sign-in screen. */
export async function signOut(page: Page) {
  await sidebar(page).getByRole('button', { name: 'Çıkış yap' }).click();
  await expect(page.getByRole('button', { name: 'Giriş yap' })).toBeVisible();
}

/** Signs in and waits for the shell of the shop. */
export async function signInToShop(page: Page, account: { email: string; password: string; shop: string }) {
  await signIn(page, account);
  await expect(sidebar(page).getByRole('combobox', { name: 'İşletme değiştir' })).toHaveValue(/.+/);
  await expect(sidebar(page).getByRole('combobox', { name: 'İşletme değiştir' }).locator('option:checked')).toHaveText(
    account.shop,
  );
}

/** The key of the stored sign-in in this build's local storage. */
export async function storedSessionKeys(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    Object.keys(window.localStorage).filter((key) => key.startsWith('sb-') && key.endsWith('-auth-token')),
  );
}

/**
 * The next POST to a path that `path` matches reaches the API, which books
 * it, and its answer is lost on the way back: the page sees the connection
 * reset. Later requests pass.
 */
export async function loseNextAnswer(page: Page, path: RegExp) {
  let lost = false;
  await page.route(path, async (route) => {
    if (route.request().method() !== 'POST' || lost) return route.fallback();
    lost = true;
    const booked = await route.fetch();
    expect(booked.ok()).toBe(true);
    await route.abort('connectionreset');
  });
}

/** Makes the page's shown queries fetch again, as when the window regains focus. */
export async function regainFocus(page: Page) {
  await page.evaluate(() => window.dispatchEvent(new Event('visibilitychange')));
}

/** The demo shop and its branches. */
export const DEMO_SHOP = '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e81';
export const DEMO_MERKEZ = '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e82';

/** Calls the stand-in's API directly as a demo account, to set up what a test starts from. */
export async function callApi(
  account: { email: string; password: string },
  method: string,
  path: string,
  body?: unknown,
): Promise<{ status: number; body: any }> {
  const signIn = await fetch(`${apiUrl}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', apikey: 'sb_publishable_ulmora_local_demo_key_notsecret' },
    body: JSON.stringify({ email: account.email, password: account.password }),
  });
  if (!signIn.ok) throw new Error(`stand-in sign-in answered ${signIn.status}: ${await signIn.text()}`);
  const { access_token: token } = (await signIn.json()) as { access_token: string };
  const response = await fetch(`${apiUrl}${path}`, {
    method,
    headers: {
      authorization: `Bearer ${token}`,
      'x-desktop-version': '0.1.2',
      ...(body === undefined ? {} : { 'content-type': 'application/json' }),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, body: text ? JSON.parse(text) : null };
}

/** The first ticket of the demo shop, read from the stand-in as the owner. */
export async function demoTicket(): Promise<{ id: string; ticketNo: number }> {
  const { body } = await callApi(demo.owner, 'GET', `/v1/shops/${DEMO_SHOP}/repairs`);
  return (body as { repairs: Array<{ id: string; ticketNo: number }> }).repairs[0]!;
}

/**
 * Brings a demo contact to the balance `kurus` with an account payment: the
 * demo draws its sales and payments anew for each day, so its balances
 * depend on the date.
 */
export async function setBalance(name: string, kurus: number): Promise<void> {
  const found = await callApi(demo.owner, 'GET', `/v1/shops/${DEMO_SHOP}/contacts?q=${encodeURIComponent(name)}`);
  const contact = (found.body.contacts as Array<{ id: string; name: string; balance: number }>).find(
    (c) => c.name === name,
  );
  if (!contact) throw new Error(`the demo has no contact ${name}`);
  const gap = kurus - contact.balance;
  if (gap === 0) return;
  // Money paid out to a contact adds to what the contact owes; money taken in lowers it.
  const body = { amount: Math.abs(gap), method: 'cash', direction: gap > 0 ? 'out' : 'in', branchId: DEMO_MERKEZ };
  const booked = await callApi(demo.owner, 'POST', `/v1/shops/${DEMO_SHOP}/contacts/${contact.id}/payments`, body);
  if (booked.status >= 300) throw new Error(`could not set the balance of ${name}: ${JSON.stringify(booked.body)}`);
}
