import { demo, expect, setBalance, sidebar, signInToShop, test } from '../support/standIn';

/**
 * The accounts screens as a clerk uses them in Chromium, against the
 * stand-in over real HTTP.
 */

test('a new customer is saved, and a debtor pays in the ledger, moving the balance, until the payment is voided', async ({
  page,
}) => {
  await signInToShop(page, demo.owner);
  await sidebar(page).getByRole('link', { name: 'Kişiler' }).click();
  await expect(page.getByRole('heading', { name: 'Kişiler' })).toBeVisible();

  // Ctrl+N opens the new-contact form; the name is capitalised as it is typed.
  await page.keyboard.press('Control+n');
  await expect(page.getByRole('heading', { name: 'Yeni kişi' })).toBeVisible();
  await page.getByLabel('Ad soyad').pressSequentially('deniz ıtır ak');
  await expect(page.getByLabel('Ad soyad')).toHaveValue('Deniz Itır Ak');
  await page.getByRole('textbox', { name: 'Telefon' }).fill('0532 765 43 21');
  await page.getByRole('button', { name: 'Kaydet' }).click();
  await expect(page.getByRole('heading', { name: 'Deniz Itır Ak' })).toBeVisible();
  await expect(page.getByTestId('balance')).toHaveText('Borcu yok');
  await expect(page.getByText('Henüz hesap hareketi yok.')).toBeVisible();
  // The saved form is gone from the history.
  await page.goBack();
  await expect(page).not.toHaveURL(/\/contacts\/new/);

  // A customer who owes the shop.
  await setBalance('Gizem Polat', 8_000);
  await page.goto('/contacts');
  const search = page.getByRole('searchbox', { name: 'İsim veya telefon ara' });
  await search.fill('gizem');
  const row = page.getByRole('link', { name: /Gizem Polat/ });
  await expect(row).toContainText('₺80 borçlu');
  await row.click();
  await expect(page.getByTestId('balance')).toHaveText('₺80 borçlu');

  await page.getByRole('button', { name: 'Ödeme al' }).click();
  const dialog = page.getByRole('dialog', { name: 'Ödeme al' });
  await expect(dialog.getByLabel(/Tutar/)).toHaveValue('80');
  await dialog.getByLabel(/Tutar/).fill('50');
  await dialog.getByRole('radio', { name: 'Merkez' }).click();
  await dialog.getByRole('button', { name: 'Ödeme al' }).click();
  await expect(dialog).toBeHidden();
  await expect(page.getByTestId('balance')).toHaveText('₺30 borçlu');
  await expect(row).toContainText('₺30 borçlu');

  const entry = page.getByTestId('ledger-entry').first();
  await expect(entry).toContainText('Tahsilat · Nakit');
  await expect(entry).toContainText('−₺50');
  await expect(entry).toContainText('Bakiye: ₺30 borçlu');
  await entry.getByRole('button', { name: 'İptal et' }).click();
  await expect(entry.getByLabel('İptal sebebi (isteğe bağlı)')).toBeFocused();
  await entry.getByLabel('İptal sebebi (isteğe bağlı)').fill('yanlış müşteri');
  await entry.getByRole('group').getByRole('button', { name: 'İptal et' }).click();

  await expect(page.getByTestId('balance')).toHaveText('₺80 borçlu');
  await expect(page.getByTestId('ledger-entry').first()).toContainText('Tahsilat iptali');
  const voided = page.getByTestId('ledger-entry').nth(1);
  await expect(voided).toContainText('İptal edildi: yanlış müşteri');
  await expect(voided.getByRole('button', { name: 'İptal et' })).toHaveCount(0);
  await expect(row).toContainText('₺80 borçlu');
});

test('an expense is recorded and shown in its month with the month’s totals', async ({ page }) => {
  await signInToShop(page, demo.owner);
  await sidebar(page).getByRole('link', { name: 'Gelir / gider' }).click();
  await page.getByRole('tab', { name: 'Gider' }).click();
  const monthHeader = page.locator('.acc-month').first();
  await expect(monthHeader).toBeVisible();
  const totalsBefore = await monthHeader.textContent();

  await page.getByRole('button', { name: '+ Gider ekle' }).click();
  const dialog = page.getByRole('dialog', { name: 'Gelir / Gider' });
  await dialog.getByLabel('Tutar').fill('1.234,50');
  await dialog.getByRole('radio', { name: 'Kargo' }).click();
  await dialog.getByRole('radio', { name: 'Beşiktaş' }).click();
  await dialog.getByLabel('Not').fill('iade kargosu');
  await dialog.getByRole('button', { name: 'Kaydet' }).click();
  await expect(dialog).toBeHidden();

  const detail = page.locator('.acc-pane');
  await expect(detail.getByRole('heading', { name: 'Kargo' })).toBeVisible();
  await expect(detail).toContainText('−₺1.234,50');
  await expect(detail).toContainText('iade kargosu');
  const listed = page.getByRole('navigation').getByRole('link', { name: /Kargo/ }).first();
  await expect(listed).toContainText('iade kargosu');
  await expect(listed).toHaveAttribute('aria-current', 'page');
  // This month's expense total grew by the entry.
  await expect(monthHeader).not.toHaveText(totalsBefore ?? '');
});
