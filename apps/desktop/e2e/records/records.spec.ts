import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Request } from '@playwright/test';
import { buildAndServe, type BuiltPage } from '../support/builtPage';
import { apiUrl, demo, expect, loseNextAnswer, test } from '../support/standIn';

/**
 * The shared pickers and the payment dialog in Chromium against the stand-in:
 * a clerk creates a customer from the contact picker and takes a payment
 * whose first answer is lost, so the repeated click must carry the same
 * idempotency key and the money must be booked once; a double click on the
 * retry sends it once.
 */

const benchDir = fileURLToPath(new URL('./bench/', import.meta.url));
let built: BuiltPage | undefined;
let benchUrl = '';

test.beforeAll(async () => {
  // The test page talks to the same stand-in as every browser test.
  built = await buildAndServe({
    name: 'records-bench',
    configFile: join(benchDir, 'vite.config.ts'),
    env: {
      VITE_API_URL: apiUrl,
      VITE_SUPABASE_URL: apiUrl,
      VITE_SUPABASE_KEY: 'sb_publishable_ulmora_local_demo_key_notsecret',
    },
  });
  benchUrl = built.url;
});

test.afterAll(async () => {
  await built?.close();
});

test('a new customer from the picker pays once although the first answer is lost and the clerk clicks again', async ({
  page,
}) => {
  await page.goto(benchUrl);
  await page.getByLabel('E-posta').fill(demo.owner.email);
  await page.getByLabel('Şifre').fill(demo.owner.password);
  await page.getByRole('button', { name: 'Giriş yap' }).click();
  await expect(page.locator('aside.sidebar')).toBeVisible();
  await page.goto(`${benchUrl}/contacts`);

  // The contact picker: nobody matches, so the clerk creates the customer in place.
  const search = page.getByRole('searchbox', { name: 'İsim veya telefonla ara' });
  await expect(search).toBeFocused();
  await search.fill('ayşe yıldırım');
  await expect(page.getByText('Bu aramada müşteri bulunamadı.')).toBeVisible();
  await page.getByRole('button', { name: '"ayşe yıldırım" adıyla yeni müşteri' }).click();
  await expect(page.getByLabel(/Ad soyad/)).toHaveValue('Ayşe Yıldırım');
  await page.getByLabel('Telefon').fill('0532 765 43 21');
  await page.getByRole('button', { name: 'Müşteriyi kaydet' }).click();
  await expect(page.getByText('0532 765 43 21 · İlk kez geliyor')).toBeVisible();
  await expect(page.getByTestId('balance')).toHaveText('Borcu yok');

  // The payment: the first answer never reaches the page although the API booked it.
  const keys: string[] = [];
  let settled = 0;
  const isPayment = (request: Request) =>
    request.method() === 'POST' && /\/contacts\/[^/]+\/payments$/.test(new URL(request.url()).pathname);
  page.on('request', (request) => {
    if (isPayment(request)) keys.push(request.headers()['idempotency-key'] ?? '');
  });
  const onSettled = (request: Request) => {
    if (isPayment(request)) settled += 1;
  };
  page.on('requestfinished', onSettled);
  page.on('requestfailed', onSettled);
  await loseNextAnswer(page, /\/contacts\/[^/]+\/payments$/);

  await page.getByRole('button', { name: 'Ödeme al' }).click();
  const dialog = page.getByRole('dialog', { name: 'Ödeme al' });
  await expect(dialog.getByLabel(/Tutar/)).toBeFocused();
  await dialog.getByLabel(/Tutar/).fill('150');
  await dialog.getByRole('radio', { name: 'Kart' }).click();
  const submit = dialog.getByRole('button', { name: 'Ödeme al' });
  await expect(submit).toBeDisabled(); // two tills: the clerk must choose one
  await dialog.getByRole('radio', { name: 'Merkez' }).click();
  await submit.click();
  await expect(dialog.getByRole('alert')).toHaveText('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.');

  // The clerk clicks again, twice in a hurry: the dialog holds the submit
  // from the first click until its request settles, so one request goes out.
  await submit.dblclick();
  await expect(dialog).toBeHidden();
  await expect(page.getByTestId('balance')).toHaveText('₺150 alacaklı');
  await expect.poll(() => settled).toBe(keys.length);
  expect(keys).toEqual([keys[0], keys[0]]);
  expect(keys[0]).toMatch(/^[0-9a-f-]{36}$/);
  await expect(page.getByText('Ödeme alındı')).toHaveCount(1);

  // A new opening of the dialog draws a new key.
  await page.getByRole('button', { name: 'Ödeme al' }).click();
  await dialog.getByLabel(/Tutar/).fill('10');
  await dialog.getByRole('radio', { name: 'Merkez' }).click();
  await dialog.getByRole('button', { name: 'Ödeme al' }).click();
  await expect(page.getByTestId('balance')).toHaveText('₺160 alacaklı');
  await expect.poll(() => settled).toBe(3);
  expect(keys).toHaveLength(3);
  expect(keys[2]).not.toBe(keys[0]);
});
