import { apiUrl, demo, expect, sidebar, signIn, signInToShop, signOut, test } from '../support/standIn';

/**
 * The settings and the platform back-office in the browser, against the
 * stand-in: an owner opens a branch and invites a manager who joins with the
 * code, and a platform administrator looks into a shop that stays read-only.
 */

const VIEW_ONLY =
  'Platform yöneticisi olarak bu işletmeye bakıyorsunuz. Kayıtlar yalnızca görüntülenir; hiçbir şey değiştirilemez.';
const DEMO_KEY = 'sb_publishable_ulmora_local_demo_key_notsecret';

/** A platform user reaches the back-office from a shop of his own, as anyone reaches the program. */
async function giveOwnShop(account: { email: string; password: string }) {
  const session = await fetch(`${apiUrl}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: { apikey: DEMO_KEY, 'content-type': 'application/json' },
    body: JSON.stringify(account),
  }).then((r) => r.json() as Promise<{ access_token: string }>);
  const created = await fetch(`${apiUrl}/v1/shops`, {
    method: 'POST',
    headers: {
      authorization: `Bearer ${session.access_token}`,
      'x-desktop-version': '0.1.2',
      'content-type': 'application/json',
    },
    body: JSON.stringify({ name: 'Platform Ofisi', businessType: 'phone' }),
  });
  expect(created.status).toBe(200);
}

test('the owner opens a branch and invites a manager to it, who joins with the code', async ({ page, context }) => {
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await signInToShop(page, demo.owner);
  await sidebar(page).getByRole('link', { name: 'Ayarlar' }).click();
  const sections = page.getByRole('navigation', { name: 'Ayarlar' });
  await expect(sections.getByRole('button', { name: 'Dükkân' })).toHaveAttribute('aria-current', 'page');

  await sections.getByRole('button', { name: 'Şubeler' }).click();
  await expect(page).toHaveURL(/\/settings\/branches$/);
  await page.getByLabel('Yeni şube adı').fill('Kadıköy');
  await page.getByRole('button', { name: 'Şube ekle' }).click();
  await expect(
    page
      .locator('section', { has: page.locator('strong', { hasText: 'Kadıköy' }) })
      .getByRole('button', { name: 'Kapat' }),
  ).toBeVisible();
  await expect(page.getByLabel('Yeni şube adı')).toHaveValue('');
  // The whole program follows the new branch at once.
  await expect(
    sidebar(page).getByRole('combobox', { name: 'Şube' }).locator('option', { hasText: 'Kadıköy' }),
  ).toHaveCount(1);

  await sections.getByRole('button', { name: 'Ekip' }).click();
  await page.getByRole('radio', { name: 'Müdür' }).click();
  await page.getByRole('button', { name: 'Kadıköy', exact: true }).click();
  await page.getByRole('button', { name: 'Davet kodu oluştur' }).click();
  const code = (await page.getByLabel('Davet kodu').textContent())!;
  expect(code).toMatch(/^[A-Z2-9]{8}$/);
  const invitation = page.getByRole('heading', { name: 'Çalışan davet et' }).locator('..');
  await invitation.getByRole('button', { name: 'Kopyala' }).click();
  await expect(invitation.getByRole('button', { name: 'Kopyalandı' })).toBeVisible();
  expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(
    `Tekno GSM sizi Ulmora'ya davet ediyor. Uygulamayı açıp "Davet kodum var" deyin ve bu kodu girin: ${code}`,
  );
  const pending = page.getByRole('heading', { name: 'Bekleyen davetler' }).locator('..');
  await expect(pending.locator('li', { hasText: code })).toContainText('Müdür · Kadıköy · 7 gün kaldı');

  await signOut(page);
  await signIn(page, demo.noShop);
  await page.getByRole('radio', { name: 'Davet kodum var' }).click();
  await page.getByLabel('Davet kodu').fill(code.toLowerCase());
  await page.getByRole('button', { name: 'Katıl' }).click();
  await expect(sidebar(page).getByRole('combobox', { name: 'İşletme değiştir' }).locator('option:checked')).toHaveText(
    'Tekno GSM',
  );
  await expect(sidebar(page)).toContainText('Müdür');
  await sidebar(page).getByRole('link', { name: 'Ayarlar' }).click();
  await expect(sections.getByRole('button')).toHaveText(['Ekip', 'Profilim', 'Bu bilgisayar']);
  await expect(page.getByRole('button', { name: /Ahmet Yeni \(Siz\)/ })).toContainText('Kadıköy');
});

test('a platform administrator looks into a shop that stays read-only, then comes back', async ({ page }) => {
  await giveOwnShop(demo.admin);
  await signIn(page, demo.admin);
  await sidebar(page).getByRole('link', { name: 'Platform' }).click();
  await page.getByRole('link', { name: /Tekno GSM/ }).click();
  await page.getByRole('button', { name: 'İşletmenin içini görüntüle' }).click();
  await expect(page).toHaveURL(/\/$/);
  await expect(page.getByRole('alert').filter({ hasText: VIEW_ONLY })).toBeVisible();
  await expect(sidebar(page)).toContainText('Tekno GSM');
  await expect(sidebar(page)).toContainText('Salt okunur');

  const lockedIn = async (button: ReturnType<typeof page.getByRole>) => {
    await expect(button).toBeDisabled();
    await expect(button).toHaveAttribute('title', VIEW_ONLY);
  };

  // Each screen's way to a new record is closed, with the reason as its tooltip.
  const writes: Array<[string, RegExp]> = [
    ['Servis', /Yeni kayıt/],
    ['Stok', /Cihaz al/],
    ['Kişiler', /Yeni kişi/],
    ['Gelir / gider', /Gider ekle/],
    ['Alış-satış kayıtları', /Yeni satış/],
    ['Cihaz modelleri', /Cihaz modeli ekle/],
  ];
  for (const [section, button] of writes) {
    const link = sidebar(page).getByRole('link', { name: section, exact: true });
    if ((await link.count()) === 0) continue;
    await link.click();
    await lockedIn(page.locator('main').getByRole('button', { name: button }).first());
  }

  // The settings show the owner's sections; branch and team writes are closed.
  await sidebar(page).getByRole('link', { name: 'Ayarlar' }).click();
  const sections = page.getByRole('navigation', { name: 'Ayarlar' });
  await expect(sections.getByRole('button')).toHaveText(['Dükkân', 'Şubeler', 'Ekip', 'Profilim', 'Bu bilgisayar']);
  await sections.getByRole('button', { name: 'Şubeler' }).click();
  const merkez = page.locator('section', { has: page.locator('strong', { hasText: 'Merkez' }) });
  await lockedIn(merkez.getByRole('button', { name: 'Düzenle' }));
  await lockedIn(merkez.getByRole('button', { name: 'Kapat' }));
  await page.getByLabel('Yeni şube adı').fill('Kadıköy');
  await lockedIn(page.getByRole('button', { name: 'Şube ekle' }));

  await sections.getByRole('button', { name: 'Ekip' }).click();
  await page.getByRole('button', { name: 'Beşiktaş', exact: true }).click();
  await lockedIn(page.getByRole('button', { name: 'Davet kodu oluştur' }));
  await page.getByRole('button', { name: /Can Demir/ }).click();
  const editor = page.getByRole('region', { name: 'Can Demir' });
  await lockedIn(editor.getByRole('button', { name: 'İşletmeden çıkar' }));
  await editor.getByRole('button', { name: 'Beşiktaş', exact: true }).click();
  await lockedIn(editor.getByRole('button', { name: 'Kaydet' }));

  // Ending the view leads back to the shop's page in the back-office and to his own shop.
  await sidebar(page).getByRole('button', { name: 'Görüntülemeyi bitir' }).click();
  await expect(page).toHaveURL(/\/admin\/shops\/5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e81$/);
  await expect(page.getByRole('heading', { name: 'Tekno GSM' })).toBeVisible();
  await expect(page.getByRole('alert').filter({ hasText: VIEW_ONLY })).toHaveCount(0);
  await expect(sidebar(page).getByRole('combobox', { name: 'İşletme değiştir' }).locator('option:checked')).toHaveText(
    'Platform Ofisi',
  );
});
