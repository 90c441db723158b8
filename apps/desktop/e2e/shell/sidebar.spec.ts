import { demo, expect, sidebar, signInToShop, test } from '../support/standIn';

/**
 * The sidebar at the smallest window the program opens (960 x 600) and
 * smaller still, the way past it for the keyboard, its landmarks, and the
 * text size in a plain browser.
 */

const sections = [
  'Özet',
  'Servis',
  'Stok',
  'Kişiler',
  'Gelir / gider',
  'Alış-satış kayıtları',
  'Cihaz modelleri',
  'Analiz',
  'Ayarlar',
];

test.describe('at 960 x 600', () => {
  test.use({ viewport: { width: 960, height: 600 } });

  test('every section of the sidebar is in sight, with nothing hidden to scroll to', async ({ page }) => {
    await signInToShop(page, demo.owner);
    const links = sidebar(page).getByRole('navigation', { name: 'Bölümler' }).getByRole('link');
    await expect(links).toHaveText(sections);
    for (const name of sections) await expect(links.filter({ hasText: name }), name).toBeInViewport({ ratio: 1 });
    await expect(sidebar(page).locator('.sidebar-more')).toHaveCount(0);
    await expect(sidebar(page).getByRole('button', { name: 'Çıkış yap' })).toBeInViewport({ ratio: 1 });
  });
});

test.describe('on a window shorter still, or zoomed', () => {
  test.use({ viewport: { width: 960, height: 480 } });

  test('the sections scroll, and the edge says that more lie beyond it', async ({ page }) => {
    await signInToShop(page, demo.owner);
    const nav = sidebar(page).getByRole('navigation', { name: 'Bölümler' });
    const below = sidebar(page).locator('.sidebar-more-below');
    const above = sidebar(page).locator('.sidebar-more-above');
    await expect(below).toBeVisible();
    await expect(above).toHaveCount(0);
    await expect(nav.getByRole('link', { name: 'Ayarlar' })).not.toBeInViewport({ ratio: 1 });

    await nav.hover();
    await page.mouse.wheel(0, 600);
    await expect(nav.getByRole('link', { name: 'Ayarlar' })).toBeInViewport({ ratio: 1 });
    await expect(below).toHaveCount(0);
    await expect(above).toBeVisible();
  });
});

test('the keyboard skips the sidebar, and the landmarks have names', async ({ page }) => {
  await signInToShop(page, demo.owner);
  await page.goto('/contacts');
  await expect(page.getByRole('heading', { name: 'Kişiler' })).toBeVisible();
  await expect(page.getByRole('complementary', { name: 'Menü' })).toBeVisible();
  await expect(page.getByRole('complementary', { name: 'Kişiler' })).toBeVisible();

  await page.locator('body').focus();
  await page.keyboard.press('Tab');
  const skip = page.getByRole('link', { name: 'İçeriğe geç' });
  await expect(skip).toBeFocused();
  await expect(skip).toBeInViewport();
  await page.keyboard.press('Enter');
  await expect(page.getByRole('main')).toBeFocused();
  await expect(page).toHaveURL(/\/contacts$/);
  // The next Tab goes on inside the screen, not back into the sidebar.
  await page.keyboard.press('Tab');
  expect(await page.evaluate(() => document.activeElement?.closest('main') !== null)).toBe(true);
});

test('in a plain browser the text size is offered and kept, and the zoom keys change it', async ({ page }) => {
  await signInToShop(page, demo.owner);
  const size = sidebar(page).getByRole('combobox', { name: 'Yazı boyutu' });
  await expect(size).toHaveValue('1');
  await page.keyboard.press('Control+Equal');
  await expect(size).toHaveValue('1.1');
  await size.selectOption({ label: '%135' });
  await page.reload();
  await expect(size).toHaveValue('1.35');
  // Nothing is zoomed: at 135 % the page is drawn at its own scale.
  expect(
    await page.evaluate(() =>
      [document.documentElement, document.body].map((element) => getComputedStyle(element).zoom),
    ),
  ).toEqual(['1', '1']);
  await page.keyboard.press('Control+0');
  await expect(size).toHaveValue('1');
  expect(await page.evaluate(() => window.localStorage.getItem('ulmora.zoom'))).toBe('1');
});
