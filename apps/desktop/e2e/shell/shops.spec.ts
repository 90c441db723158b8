import {
  callApi,
  demo,
  DEMO_SHOP,
  expect,
  regainFocus,
  setBalance,
  sidebar,
  signIn,
  signInToShop,
  standIn,
  test,
} from '../support/standIn';

/**
 * Shops and branches as the owner and a newcomer meet them in Chromium
 * against the stand-in: a shop made while the network fails is made once,
 * and a closed branch is never where work is booked.
 */

const BESIKTAS = '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e83';
const network = 'Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.';

test('a shop made while its loading fails stays on the form, and the second press only loads it', async ({ page }) => {
  await signIn(page, demo.noShop);
  await expect(page.getByRole('heading', { name: 'İşletmenizi kuralım' })).toBeVisible();
  await page.getByRole('textbox', { name: 'İşletme adı' }).fill('Öz Telefon');
  // The shop is made, then both tries to load it fail (a server failure is tried twice).
  await standIn.failNext({ method: 'GET', path: '/v1/shops/*', status: 503, code: 'internal', times: 2 });
  await page.getByRole('button', { name: 'İşletme oluştur' }).click();

  await expect(page.getByRole('alert')).toHaveText(network);
  await expect(page.getByRole('heading', { name: 'İşletmenizi kuralım' })).toBeVisible();
  await expect(page.getByRole('textbox', { name: 'İşletme adı' })).toBeDisabled();

  await page.getByRole('button', { name: 'İşletme oluştur' }).click();
  const switcher = sidebar(page).getByRole('combobox', { name: 'İşletme değiştir' });
  await expect(switcher.locator('option:checked')).toHaveText('Öz Telefon');
  const me = await callApi(demo.noShop, 'GET', '/v1/me');
  expect(me.body.memberships.map((m: { shopName: string }) => m.shopName)).toEqual(['Öz Telefon']);
});

test('a closed branch is not offered in the sidebar, a stored choice of it falls back to all, and a refusal says why', async ({
  page,
}) => {
  const close = (how: 'close' | 'reopen') =>
    callApi(demo.owner, 'POST', `/v1/shops/${DEMO_SHOP}/branches/${BESIKTAS}/${how}`);
  await setBalance('Gizem Polat', 8_000);
  await signInToShop(page, demo.owner);
  const branch = sidebar(page).getByRole('combobox', { name: 'Şube' });
  await branch.selectOption({ label: 'Beşiktaş' });

  await close('close');
  await page.reload();
  await expect(branch).toHaveValue('all');
  await expect(branch.locator('option')).toHaveText(['Tüm şubeler', 'Merkez']);

  // Reopened, it is offered again, and the choice made before stands.
  await close('reopen');
  await regainFocus(page);
  await expect(branch.locator('option')).toHaveText(['Tüm şubeler', 'Merkez', 'Beşiktaş']);
  await expect(branch).toHaveValue(BESIKTAS);

  // The branch is closed on another computer while a payment is being taken here.
  await page.goto('/contacts');
  await page.getByRole('searchbox', { name: 'İsim veya telefon ara' }).fill('gizem');
  // The rows of this search, not those of the list before it.
  const contacts = page.locator('nav.acc-rows');
  await expect(contacts).not.toHaveAttribute('aria-busy', 'true');
  await contacts.getByRole('link', { name: /Gizem Polat/ }).click();
  await page.getByRole('button', { name: 'Ödeme al' }).click();
  const dialog = page.getByRole('dialog', { name: 'Ödeme al' });
  await close('close');
  await dialog.getByRole('button', { name: 'Ödeme al' }).click();
  await expect(dialog.getByText('Bu şube kapatılmış; burada yeni kayıt açılamaz. Başka bir şube seçin.')).toBeVisible();
  // The shop is loaded again at once: the sidebar falls back to all branches,
  // and the dialog stays with its message, now paying into the open branch's till.
  await expect(branch).toHaveValue('all');
  await expect(branch.locator('option')).toHaveText(['Tüm şubeler', 'Merkez']);
  await expect(page.getByTestId('balance')).toHaveText('₺80 borçlu');
  await expect(dialog.getByText('Bu şube kapatılmış; burada yeni kayıt açılamaz. Başka bir şube seçin.')).toBeVisible();
  await dialog.getByRole('button', { name: 'Ödeme al' }).click();
  await expect(dialog).toBeHidden();
  await expect(page.getByTestId('balance')).toHaveText('Borcu yok');
});

test("a reload keeps a platform administrator's view of a shop until he ends it", async ({ page }) => {
  await callApi(demo.admin, 'POST', '/v1/shops', { name: 'Yönetim', businessType: 'phone' });
  await signInToShop(page, { ...demo.admin, shop: 'Yönetim' });
  await page.goto(`/admin/shops/${DEMO_SHOP}`);
  await page.getByRole('button', { name: 'İşletmenin içini görüntüle' }).click();
  const stop = sidebar(page).getByRole('button', { name: 'Görüntülemeyi bitir' });
  await expect(stop).toBeVisible();
  await page.goto('/contacts');
  await page.reload();
  await expect(stop).toBeVisible();
  await expect(sidebar(page)).toContainText('Tekno GSM');
  await expect(page.getByRole('heading', { name: 'Kişiler' })).toBeVisible();

  await stop.click();
  await expect(page).toHaveURL(new RegExp(`/admin/shops/${DEMO_SHOP}$`));
  await page.reload();
  await expect(sidebar(page).getByRole('combobox', { name: 'İşletme değiştir' }).locator('option:checked')).toHaveText(
    'Yönetim',
  );
});
