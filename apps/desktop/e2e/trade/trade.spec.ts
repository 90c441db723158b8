import { demo, expect, pickResult, sidebar, signInToShop, test } from '../support/standIn';

/**
 * Trade as a clerk does it in Chromium, against the stand-in over real HTTP:
 * a device bought with the e-Devlet result marked by hand, then sold from the
 * basket with a split payment, and the sale voided.
 */

// A valid IMEI that no demo unit carries.
const IMEI = '356938035643809';

test('a device bought with a hand-marked e-Devlet result is sold with a split payment and the sale is voided', async ({
  page,
  context,
}) => {
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  // The portal's public page would open in a new window; the test keeps the address instead of leaving loopback.
  await page.addInitScript(() => {
    window.open = (url?: string | URL) => {
      (window as unknown as { openedUrl: string }).openedUrl = String(url);
      return null;
    };
  });
  await signInToShop(page, demo.owner);

  // Buy: stock → "Cihaz al".
  await sidebar(page).getByRole('link', { name: 'Stok' }).click();
  await page.getByRole('button', { name: 'Cihaz al' }).click();
  await expect(page).toHaveURL(/\/deals\/purchase\/new$/);
  await page.getByRole('radiogroup', { name: 'Hangi şube?' }).getByRole('radio', { name: 'Merkez' }).click();

  await pickResult(page.getByRole('searchbox', { name: 'İsim veya telefonla ara' }).first(), 'Ayşe', /^Ayşe Çelik/);
  await expect(page.getByText('••••••••028')).toBeVisible();

  // A result of the model search, not one of the seller's earlier devices
  // above it: the demo gives her an iPhone 13 on some days.
  await pickResult(page.getByRole('searchbox', { name: /Model ara/ }), 'iPhone 13', /^Apple iPhone 13\b/);
  await page.getByLabel('IMEI 1').fill(IMEI);

  // A browser cannot reach the portal: the check fails and the clerk looks it up by hand.
  const edevlet = page.locator('#step-edevlet');
  await expect(edevlet).toContainText('Sorgulanamadı');
  await edevlet.getByRole('button', { name: 'e-Devlet’i aç' }).click();
  await expect(edevlet).toContainText('IMEI kopyalandı.');
  expect(await page.evaluate(() => (window as unknown as { openedUrl: string }).openedUrl)).toBe(
    'https://www.turkiye.gov.tr/imei-sorgulama',
  );
  expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(IMEI);
  await edevlet.getByRole('button', { name: 'Kayıtlı' }).click();

  await page.getByRole('radio', { name: 'İkinci el' }).click();
  await page.getByRole('radio', { name: /Kusursuz/ }).click();
  await page.getByRole('textbox', { name: 'Alış fiyatı' }).fill('8000');
  await page.getByRole('textbox', { name: 'Satış (etiket) fiyatı' }).fill('9500');
  const summary = page.locator('aside.ui-summary');
  await expect(summary).toContainText('Tahmini kâr₺1.500');
  await summary.getByRole('button', { name: 'Kaydet' }).click();

  // The new unit's page replaces the wizard.
  await expect(page).toHaveURL(/\/stock\/devices\/[0-9a-f-]{36}$/);
  const unitUrl = page.url();
  const unit = page.locator('article.trade-detail');
  await expect(unit.getByRole('heading', { name: /^Apple iPhone 13/ })).toBeVisible();
  await expect(unit).toContainText('Stokta');
  await expect(unit).toContainText('Alış · Ayşe Çelik');
  await expect(unit).toContainText('e-Devlet: Kayıtlı');
  await expect(unit).toContainText(IMEI);

  // Sell it from the basket: part in cash, part by card, the rest on the buyer's account.
  await unit.getByRole('button', { name: 'Sat' }).click();
  await expect(page).toHaveURL(/\/deals\/sale\/new\?itemId=/);
  await expect(page.getByRole('textbox', { name: 'Satış fiyatı' })).toHaveValue('9500');
  await page.getByRole('button', { name: 'Birden fazla yöntemle öde' }).click();
  await page.getByRole('textbox', { name: 'Nakit' }).fill('5000');
  await page.getByRole('textbox', { name: 'Kart' }).fill('3000');
  await expect(summary).toContainText('Borç kalacaksa müşteri seçin.');
  await expect(summary.getByRole('button', { name: 'Kaydet · ₺9.500' })).toBeDisabled();
  await page.getByRole('searchbox', { name: 'İsim veya telefonla ara' }).fill('Ali Aydın');
  await page.getByRole('button', { name: /^Ali Aydın/ }).click();
  await expect(summary).toContainText('₺1.500 borç');
  await summary.getByRole('button', { name: 'Kaydet · ₺9.500' }).click();

  // The sale's page: amounts and the rest on account.
  await expect(page).toHaveURL(/\/deals\/sale\/[0-9a-f-]{36}$/);
  const sale = page.locator('article.trade-detail');
  await expect(sale.getByRole('heading', { name: 'Satış' })).toBeVisible();
  await expect(sale.getByRole('link', { name: 'Ali Aydın' })).toBeVisible();
  await expect(sale).toContainText('Toplam₺9.500');
  await expect(sale).toContainText('Ödenen₺8.000');
  await expect(sale).toContainText('Kalan (cari)₺1.500');
  const row = page.locator('.trade-list-col a[aria-current="page"]');
  await expect(row).toContainText('Ali Aydın');

  // Void it with a reason: the deal stays, struck through, and the unit is back in stock.
  await sale.getByRole('button', { name: 'Satışı iptal et' }).click();
  const dialog = page.getByRole('dialog', { name: 'Satışı iptal et' });
  await expect(dialog.getByRole('button', { name: 'Satışı iptal et' })).toBeDisabled();
  await dialog.getByLabel('İptal sebebi').fill('Müşteri vazgeçti');
  await dialog.getByRole('button', { name: 'Satışı iptal et' }).click();
  await expect(dialog).toBeHidden();
  await expect(sale).toContainText('İptal edildi · Müşteri vazgeçti');
  await expect(sale.getByRole('button', { name: 'Satışı iptal et' })).toHaveCount(0);
  await expect(row).toContainText('İptal edildi');

  await page.goto(unitUrl);
  await expect(unit).toContainText('Stokta');
  await expect(unit).toContainText('İptal edildi · Müşteri vazgeçti');
});
