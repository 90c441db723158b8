import type { Page } from '@playwright/test';
import { callApi, demo, DEMO_MERKEZ, DEMO_SHOP, expect, sidebar, signInToShop, test } from '../support/standIn';

/**
 * A barcode scanner types into whatever has the focus and ends with Enter.
 * In the sale and the product purchase that must be the stock search, so a
 * scan fills the basket instead of searching for a customer.
 */

/** A product with a barcode that the branch Merkez holds. */
async function productInMerkez() {
  const answer = await callApi(
    demo.owner,
    'GET',
    `/v1/shops/${DEMO_SHOP}/products?inStock=1&branchId=${DEMO_MERKEZ}&sort=nameAsc`,
  );
  return (answer.body.products as { name: string; barcode: string | null }[]).find((p) => p.barcode)!;
}

/** Scans into whatever has the focus, as a scanner does, and waits for the product's line. */
async function scanInto(page: Page, box: string, product: { name: string; barcode: string | null }) {
  await expect(page.getByRole('combobox', { name: box })).toBeFocused();
  await page.keyboard.type(product.barcode!);
  await page.keyboard.press('Enter');
  await expect(page.locator('tr', { hasText: product.name })).toBeVisible();
  await expect(page.getByRole('searchbox', { name: 'İsim veya telefonla ara' })).toHaveValue('');
}

test('a scan right after the sale’s branch is picked with the keyboard lands in the basket', async ({ page }) => {
  const product = await productInMerkez();
  await signInToShop(page, demo.owner);
  await page.goto('/deals/sale/new');
  const merkez = page.getByRole('radiogroup', { name: 'Hangi şube?' }).getByRole('radio', { name: 'Merkez' });
  await merkez.focus();
  await page.keyboard.press('Space');
  await expect(merkez).toBeChecked();
  await scanInto(page, 'IMEI, seri no, barkod veya ad', product);
});

test('the sale opened in the branch chosen in the sidebar takes a scan at once', async ({ page }) => {
  const product = await productInMerkez();
  await signInToShop(page, demo.owner);
  await sidebar(page).getByRole('combobox', { name: 'Şube' }).selectOption({ label: 'Merkez' });
  await page.goto('/deals/sale/new');
  await scanInto(page, 'IMEI, seri no, barkod veya ad', product);
});

test('the product purchase takes a scan as it opens', async ({ page }) => {
  const product = await productInMerkez();
  await signInToShop(page, demo.owner);
  await page.goto('/deals/purchase/products');
  await scanInto(page, 'Ürün adı veya barkod', product);
});

test('a scan that matches nothing adds nothing, though the drop-down still shows one hit of the text before', async ({
  page,
}) => {
  await signInToShop(page, demo.owner);
  await sidebar(page).getByRole('combobox', { name: 'Şube' }).selectOption({ label: 'Merkez' });
  await page.goto('/deals/sale/new');
  const box = page.getByRole('combobox', { name: 'IMEI, seri no, barkod veya ad' });
  const list = page.locator(`[id="${await box.getAttribute('aria-controls')}"]`);
  const typed = async (text: string) => {
    await box.fill(text);
    await expect(list).not.toHaveAttribute('aria-busy', 'true');
    await expect(list.getByRole('option')).toHaveCount(1);
  };
  await typed('kablosuz');
  // A scanner types over the text faster than the search's pause, then Enter.
  await box.press('Control+A');
  const scanned = page.waitForResponse((r) => new URL(r.url()).searchParams.get('q') === '8699999000017');
  await page.keyboard.type('8699999000017');
  await page.keyboard.press('Enter');
  await scanned;
  await expect(list.getByText('Eşleşen ürün yok.')).toBeVisible();
  await expect(page.getByRole('textbox', { name: 'Satış fiyatı' })).toHaveCount(0);

  // A known barcode scanned the same way adds its product.
  await typed('kablosuz');
  await box.press('Control+A');
  await page.keyboard.type('8690000100169');
  await page.keyboard.press('Enter');
  await expect(page.locator('tr', { hasText: 'microSD 64 GB' })).toBeVisible();
  await expect(page.locator('tr', { hasText: 'Kablosuz Mouse' })).toHaveCount(0);
});
