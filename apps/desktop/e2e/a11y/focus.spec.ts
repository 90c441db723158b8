import type { Locator, Page } from '@playwright/test';
import { DEMO_SHOP, callApi, demo, expect, settledResults, sidebar, signInToShop, test } from '../support/standIn';

/**
 * A clerk at the counter works with the keyboard and a scanner: where the
 * focus goes when dialogs close, tickets open and picks are made, what a
 * focused field looks like, radio-like choices under the arrow keys, the
 * contact detail in the smallest window, and the headings' levels.
 */

/** The repairs list's rows, once it has answered. */
async function repairRows(page: Page): Promise<Locator> {
  const rows = page.locator('a.repair-row');
  await expect(rows.first()).toBeVisible();
  return rows;
}

/** Opens the first ticket of the list that is still open, by keyboard, and waits for its pane. */
async function openFirstTicket(page: Page): Promise<Locator> {
  await page.goto('/repairs');
  const row = (await repairRows(page)).first();
  const ticketNo = (await row.locator('.repair-row-no').textContent())!;
  await row.focus();
  await page.keyboard.press('Enter');
  const heading = page.getByRole('heading', { level: 2, name: new RegExp(`^${ticketNo} · `) });
  await expect(heading).toBeVisible();
  return heading;
}

/** Presses the button with Enter, closes its dialog with Escape and expects the focus back on the button. */
async function escapeReturnsFocus(page: Page, button: Locator, dialogName: string) {
  await button.focus();
  await page.keyboard.press('Enter');
  const dialog = page.getByRole('dialog', { name: dialogName });
  await expect(dialog).toBeVisible();
  await expect(button).not.toBeFocused();
  await page.keyboard.press('Escape');
  await expect(dialog).toBeHidden();
  await expect(button).toBeFocused();
}

test('a dialog closed with Escape gives the focus back to the button that opened it', async ({ page }) => {
  await signInToShop(page, demo.owner);
  await openFirstTicket(page);
  await escapeReturnsFocus(
    page,
    page.locator('.rp-money').getByRole('button', { name: 'Ödeme al' }).first(),
    'Ödeme al',
  );
  await escapeReturnsFocus(page, page.getByRole('button', { name: '+ Parça ekle' }), 'Parça ekle');

  await sidebar(page).getByRole('link', { name: 'Ayarlar' }).click();
  await page.getByRole('button', { name: 'Bu bilgisayar' }).click();
  const printer = page.getByRole('button', { name: 'Yazıcı ayarları' });
  await escapeReturnsFocus(page, printer, 'Yazıcı ayarları (bu bilgisayar)');
});

test('a ticket opened from the list or by a scan takes the focus, so the next Tab reaches its controls', async ({
  page,
}) => {
  await signInToShop(page, demo.owner);
  const heading = await openFirstTicket(page);
  await expect(heading).toBeFocused();
  await page.keyboard.press('Tab');
  await expect(page.locator('.rp-detail :focus')).toHaveCount(1);

  // A scan of another ticket's label from the search box opens that ticket and moves the focus there too.
  const other = (await repairRows(page)).nth(1);
  const ticketNo = (await other.locator('.repair-row-no').textContent())!;
  const id = (await other.getAttribute('href'))!.split('/').at(-1)!;
  const search = page.getByRole('searchbox', { name: 'Fiş no, IMEI, müşteri ara' });
  await search.focus();
  await page.keyboard.type(`ULMORA:R:${id}`);
  await page.keyboard.press('Enter');
  const scanned = page.getByRole('heading', { level: 2, name: new RegExp(`^${ticketNo} · `) });
  await expect(scanned).toBeFocused();

  // Typing in the search box while the ticket stays open leaves the focus in the box.
  await search.focus();
  await page.keyboard.type('ayşe');
  await expect(page.locator('a.repair-row').first()).toContainText(/Ayşe/i);
  await expect(search).toBeFocused();
  await expect(search).toHaveValue('ayşe');
});

test('closing a ticket gives the focus back to its row, or to the search box when the list does not show it', async ({
  page,
}) => {
  await signInToShop(page, demo.owner);
  const heading = await openFirstTicket(page);
  await expect(heading).toBeFocused();
  // From the heading: "Düzenle", then the pane's close button.
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  const close = page.locator('.rp-detail-actions').getByRole('button', { name: 'Kapat' });
  await expect(close).toBeFocused();
  await page.keyboard.press('Enter');
  await expect(heading).toBeHidden();
  await expect((await repairRows(page)).first()).toBeFocused();

  // A delivered ticket, scanned from the box, is not among the open tickets the list shows.
  const closed = await callApi(demo.owner, 'GET', `/v1/shops/${DEMO_SHOP}/repairs?status=closed`);
  const delivered = (closed.body.repairs as Array<{ id: string; ticketNo: number }>)[0]!;
  const search = page.getByRole('searchbox', { name: 'Fiş no, IMEI, müşteri ara' });
  await search.focus();
  await page.keyboard.type(`ULMORA:R:${delivered.id}`);
  await page.keyboard.press('Enter');
  const scanned = page.getByRole('heading', { level: 2, name: new RegExp(`^#${delivered.ticketNo} · `) });
  await expect(scanned).toBeFocused();
  await expect(page.locator(`a.repair-row[href$="/${delivered.id}"]`)).toHaveCount(0);
  await close.focus();
  await page.keyboard.press('Enter');
  await expect(scanned).toBeHidden();
  await expect(search).toBeFocused();
});

test('a dialog whose opener was replaced by the answer gives the focus to what took its place', async ({ page }) => {
  const open = await callApi(demo.owner, 'GET', `/v1/shops/${DEMO_SHOP}/repairs?status=open`);
  const received = (open.body.repairs as Array<{ id: string; status: string }>).find((r) => r.status === 'received');
  expect(received, 'a demo ticket just received').toBeTruthy();
  await signInToShop(page, demo.owner);
  await page.goto(`/repairs/${received!.id}`);
  const stage = page.getByRole('dialog', { name: 'Servis aşaması güncellendi' });

  // The step's button is disabled while its request runs, which drops its focus; the answer relabels it.
  await page.getByRole('button', { name: 'İncelemeye al' }).focus();
  await page.keyboard.press('Enter');
  await expect(stage).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(stage).toBeHidden();
  await expect(page.getByRole('button', { name: 'Onaya gönder' })).toBeFocused();

  // The quote's form is removed by the answer; the approval's buttons take its place.
  await page.keyboard.press('Enter');
  await expect(page.getByRole('textbox', { name: /Tamir ücreti/ })).toBeFocused();
  await page.keyboard.type('500');
  await page.keyboard.press('Enter');
  await expect(stage).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(stage).toBeHidden();
  await expect(page.getByRole('button', { name: 'Onaylanmadı' })).toBeFocused();
});

test('a new repair by keyboard: each pick hands the focus on, and the opened ticket is read out', async ({ page }) => {
  // A customer without earlier devices, so the device step starts at the model search.
  const name = `Klavye Deneme ${Date.now()}`;
  const created = await callApi(demo.owner, 'POST', `/v1/shops/${DEMO_SHOP}/contacts`, { name });
  expect(created.status).toBeLessThan(300);
  await signInToShop(page, demo.owner);
  await sidebar(page).getByRole('link', { name: 'Servis' }).click();
  await expect(page.getByRole('heading', { name: 'Servis' })).toBeVisible();
  await page.keyboard.press('Control+n');
  await expect(page.getByRole('heading', { name: 'Yeni servis kaydı' })).toBeVisible();

  const customerSearch = page.getByRole('searchbox', { name: 'İsim veya telefonla ara' });
  await expect(customerSearch).toBeFocused();
  await page.keyboard.type('klavye deneme');
  await expect((await settledResults(customerSearch)).locator('button.rec-result').first()).toContainText(name);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  const modelSearch = page.getByRole('searchbox', { name: /Model ara/ });
  await expect(modelSearch).toBeFocused();

  await page.keyboard.type('iphone 13 pro');
  await expect((await settledResults(modelSearch)).locator('button.rec-result').first()).toContainText('iPhone 13 Pro');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  const storage = page.getByRole('radiogroup', { name: 'Hafıza' });
  await expect(storage.getByRole('radio', { name: '128 GB' })).toBeFocused();
  await page.keyboard.press('ArrowRight');
  await expect(storage.getByRole('radio', { name: '256 GB' })).toBeFocused();
  await expect(storage.getByRole('radio', { name: '256 GB' })).toHaveAttribute('aria-checked', 'true');

  // The branch is one Tab stop whose arrows choose; without one the summary says what to do.
  await page.getByRole('button', { name: 'Ekran kırık' }).click();
  await page.keyboard.press('Control+Enter');
  await expect(page.locator('.ui-summary')).toContainText('Şube seçin.');
  const branches = page.getByRole('radiogroup', { name: 'Hangi şube?' });
  await branches.getByRole('radio').first().focus();
  await page.keyboard.press('End');
  const last = branches.getByRole('radio').last();
  await expect(last).toBeFocused();
  await expect(last).toHaveAttribute('aria-checked', 'true');
  await page.keyboard.press('Control+Enter');

  const ticket = page.getByRole('heading', { level: 2, name: /^#\d+ · Apple iPhone 13 Pro · 256 GB/ });
  await expect(ticket).toBeFocused();
  const ticketNo = (await ticket.textContent())!.split(' · ')[0]!;
  await expect(page.getByRole('status')).toContainText(`Yeni servis kaydı${ticketNo} · Apple iPhone 13 Pro`);
});

test('text fields and drop-downs show the same 2 px focus ring as buttons', async ({ page }) => {
  await signInToShop(page, demo.owner);
  const ring = (locator: Locator) =>
    locator.evaluate((element) => {
      const style = getComputedStyle(element);
      return `${style.outlineStyle} ${style.outlineWidth}`;
    });
  const field = page.getByRole('searchbox', { name: 'Fiş no, IMEI, müşteri ara' });
  await sidebar(page).getByRole('link', { name: 'Servis' }).click();
  await field.focus();
  expect(await ring(field)).toBe('solid 2px');
  const dropDown = sidebar(page).getByRole('combobox', { name: 'İşletme değiştir' });
  await dropDown.focus();
  expect(await ring(dropDown)).toBe('solid 2px');
  await page.keyboard.press('Tab');
  expect(await ring(page.locator(':focus'))).toBe('solid 2px');
});

test('the appearance switch is one Tab stop whose arrow keys choose', async ({ page }) => {
  await signInToShop(page, demo.owner);
  const group = sidebar(page).getByRole('radiogroup', { name: 'Görünüm' });
  const system = group.getByRole('radio', { name: 'Sistem' });
  await expect(system).toHaveAttribute('aria-checked', 'true');
  await expect(group.locator('[tabindex="0"]')).toHaveCount(1);
  await system.focus();
  await page.keyboard.press('ArrowRight');
  await expect(group.getByRole('radio', { name: 'Açık' })).toBeFocused();
  await expect(page.locator('html')).toHaveAttribute('data-theme', 'light');
  await page.keyboard.press('End');
  await expect(group.getByRole('radio', { name: 'Koyu' })).toBeFocused();
  await expect(page.locator('html')).toHaveAttribute('data-theme', 'dark');
  // Tab leaves the group at once instead of visiting every option.
  await page.keyboard.press('Tab');
  await expect(group.locator(':focus')).toHaveCount(0);
  await page.keyboard.press('Shift+Tab');
  await expect(group.getByRole('radio', { name: 'Koyu' })).toBeFocused();
});

test('the contact detail fits the smallest window, 960 by 600', async ({ page }) => {
  await page.setViewportSize({ width: 960, height: 600 });
  const list = await callApi(demo.owner, 'GET', `/v1/shops/${DEMO_SHOP}/contacts?sort=nameAsc`);
  const rows = list.body.contacts as Array<{ id: string }>;
  let withEmail: string | null = null;
  for (const row of rows) {
    const answer = await callApi(demo.owner, 'GET', `/v1/shops/${DEMO_SHOP}/contacts/${row.id}`);
    if (answer.body.contact.email) {
      withEmail = row.id;
      break;
    }
  }
  expect(withEmail, 'a demo contact with an e-mail address').not.toBeNull();

  await signInToShop(page, demo.owner);
  await sidebar(page).getByRole('link', { name: 'Kişiler' }).click();
  await page.locator(`.acc-list a[href="/contacts/${withEmail}"]`).click();
  const pane = page.locator('.acc-pane');
  await expect(page.getByRole('tab', { name: 'Satışlar' })).toBeVisible();
  const paneBox = (await pane.boundingBox())!;
  for (const tab of await page.getByRole('tab').all()) {
    const box = (await tab.boundingBox())!;
    expect(box.x + box.width, `${await tab.textContent()} inside the pane`).toBeLessThanOrEqual(
      paneBox.x + paneBox.width + 0.5,
    );
  }
  const fact = page.locator('.acc-fact').first();
  const card = fact.locator('xpath=ancestor::*[contains(@class, "ui-card")][1]');
  const email = fact.locator('span').last();
  const cardBox = (await card.boundingBox())!;
  const emailBox = (await email.boundingBox())!;
  expect(emailBox.x + emailBox.width).toBeLessThanOrEqual(cardBox.x + cardBox.width + 0.5);
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  expect(overflow).toBeLessThanOrEqual(0);
});

test('every screen has one top-level heading and no heading skips a level', async ({ page }) => {
  /** The visible headings' levels, read in document order; a hidden heading for assistive technology counts. */
  const skips = () =>
    page.evaluate(() => {
      const levels = [...document.querySelectorAll('h1, h2, h3, h4, h5, h6')].map((h) => Number(h.tagName[1]));
      const found: string[] = [];
      levels.forEach((level, i) => {
        const before = i === 0 ? 0 : levels[i - 1]!;
        if (level > before + 1) found.push(`h${before} → h${level}`);
      });
      return { first: levels[0] ?? null, skips: found };
    });

  await page.goto('/');
  await expect(page.getByRole('heading', { level: 1, name: 'Giriş yap' })).toBeAttached();
  expect(await skips()).toEqual({ first: 1, skips: [] });

  await signInToShop(page, demo.owner);
  // Each screen with a heading that comes with its data, so its cards are there when the levels are read.
  const screens: Array<[path: string, title: string, loaded: Locator]> = [
    ['/', 'Özet', page.getByRole('heading', { name: 'Gecikenler' })],
    ['/money', 'Gelir / gider', page.locator('.acc-month').first()],
    ['/analytics', 'Analiz', page.getByRole('heading', { name: 'Net kâr' })],
    ['/settings/shop', 'Ayarlar', page.getByRole('heading', { name: 'Kullandığınız bölümler' })],
    ['/settings/branches', 'Ayarlar', page.getByRole('heading', { name: 'Şube ekle' })],
    ['/settings/profile', 'Ayarlar', page.getByRole('heading', { name: 'Şifre değiştir' })],
    ['/settings/computer', 'Ayarlar', page.getByRole('heading', { name: 'Yazıcı ayarları' })],
    ['/repairs', 'Servis', page.locator('a.repair-row').first()],
    ['/repairs/new', 'Yeni servis kaydı', page.getByRole('heading', { name: 'Özet' })],
  ];
  for (const [path, title, loaded] of screens) {
    await page.goto(path);
    await expect(page.getByRole('heading', { level: 1, name: title })).toBeVisible();
    await expect(loaded).toBeVisible();
    expect({ path, ...(await skips()) }).toEqual({ path, first: 1, skips: [] });
  }
  await openFirstTicket(page);
  expect({ path: 'ticket', ...(await skips()) }).toEqual({ path: 'ticket', first: 1, skips: [] });
});

for (const size of [
  { width: 960, height: 600 },
  { width: 1280, height: 800 },
]) {
  test(`a returning customer picked in the intake leaves the focused model search in a ${size.width} × ${size.height} window`, async ({
    page,
  }) => {
    await page.setViewportSize(size);
    await signInToShop(page, demo.owner);
    await page.goto('/repairs/new');
    const customerSearch = page.getByRole('searchbox', { name: 'İsim veya telefonla ara' });
    await customerSearch.fill('ayşe');
    const customer = (await settledResults(customerSearch)).locator('button.rec-result', { hasText: 'Ayşe Çelik' });
    await customer.focus();
    await page.keyboard.press('Enter');
    // Her earlier devices load above the search after it took the focus.
    await expect(page.getByText('Daha önce getirdiği cihazlar')).toBeVisible();
    const modelSearch = page.getByRole('searchbox', { name: /Model ara/ });
    await expect(modelSearch).toBeFocused();
    await expect(modelSearch).toBeInViewport({ ratio: 1 });
  });
}

test('a new invitation code takes the focus to its share button and is read out', async ({ page }) => {
  await signInToShop(page, demo.owner);
  await page.goto('/settings/team');
  const card = page.locator('.ui-card', { has: page.getByRole('heading', { name: 'Çalışan davet et' }) });
  const create = card.getByRole('button', { name: 'Davet kodu oluştur' });
  await card.getByRole('button', { name: 'Merkez', pressed: false }).click();
  await create.focus();
  await page.keyboard.press('Enter');
  const code = card.getByLabel('Davet kodu');
  await expect(code).toHaveText(/^[A-Z2-9]{8}$/);
  await expect(card.getByRole('status')).toContainText((await code.textContent())!);
  await expect(card.getByRole('button', { name: 'Kopyala' })).toBeFocused();
});

test('the sidebar’s width handle shows the focus ring when reached with Tab', async ({ page }) => {
  await signInToShop(page, demo.owner);
  await sidebar(page).getByRole('button', { name: 'Çıkış yap' }).focus();
  await page.keyboard.press('Tab');
  const handle = page.getByRole('separator', { name: /Menünün genişliği/ });
  await expect(handle).toBeFocused();
  const ring = await handle.evaluate((element) => {
    const style = getComputedStyle(element);
    return `${style.outlineStyle} ${style.outlineWidth}`;
  });
  expect(ring).toBe('solid 2px');
});
