import type { MemberRole, PlatformRole, ShopModule } from '../domain';
import { enabledModules } from '../shell/api/choices';
import { navItems } from '../shell/routes/navItems';
import { demo, expect, sidebar, signIn, signInToShop, signOut, test } from './support/standIn';

/** What the sidebar lists: the sections a shop and role may see. */
function expectedSections(modules: ShopModule[], role: MemberRole, platform: PlatformRole | null): string[] {
  return navItems(enabledModules(modules), role, platform).map((item) => item.label);
}

test.describe('the signed-in shell', () => {
  const cases = [
    { who: 'the owner', account: demo.owner, modules: [], role: 'owner', platform: null, roleLabel: 'Sahip' },
    { who: 'a manager', account: demo.manager, modules: [], role: 'manager', platform: null, roleLabel: 'Müdür' },
    { who: 'a staff member', account: demo.staff, modules: [], role: 'staff', platform: null, roleLabel: 'Çalışan' },
    {
      who: 'the owner of a shop with repairs and products',
      account: demo.secondOwner,
      modules: ['repairs', 'products'],
      role: 'owner',
      platform: null,
      roleLabel: 'Sahip',
    },
  ] as const;

  for (const c of cases) {
    test(`the sidebar shows ${c.who} the sections of the shop's modules and the role`, async ({ page }) => {
      await signInToShop(page, c.account);
      const links = sidebar(page).getByRole('navigation').getByRole('link');
      await expect(links).toHaveText(expectedSections([...c.modules], c.role, c.platform));
      await expect(sidebar(page)).toContainText(c.account.email);
      await expect(sidebar(page)).toContainText(c.roleLabel);
      // A section the role may not see is no route: it leads to the start page.
      await page.goto('/analytics/7d');
      await expect(sidebar(page)).toBeVisible();
      if (c.role === 'staff') await expect(page).toHaveURL(/\/$/);
    });
  }

  test('a user who belongs to no shop gets the onboarding form, and a code is typed in capitals', async ({ page }) => {
    await signIn(page, demo.noShop);
    await expect(page.getByRole('heading', { name: 'İşletmenizi kuralım' })).toBeVisible();
    await page.getByRole('radio', { name: 'Davet kodum var' }).click();
    const code = page.getByRole('textbox', { name: 'Davet kodu' });
    await code.pressSequentially('abcdefi');
    await expect(code).toHaveValue('ABCDEFI');
    await expect(page.getByRole('button', { name: 'Katıl' })).toBeDisabled();
    await code.pressSequentially('x');
    await expect(page.getByRole('button', { name: 'Katıl' })).toBeEnabled();
    await page.getByRole('button', { name: 'Katıl' }).click();
    await expect(page.getByRole('alert')).toHaveText('Davet kodu geçersiz ya da süresi dolmuş.');
    await page.getByRole('button', { name: 'Çıkış yap' }).click();
    await expect(page.getByRole('button', { name: 'Giriş yap' })).toBeVisible();
  });

  test('a second shop is added from the switcher, and each shop is picked from it', async ({ page }) => {
    await signInToShop(page, demo.secondOwner);
    const switcher = sidebar(page).getByRole('combobox', { name: 'İşletme değiştir' });
    await switcher.selectOption({ label: '+ Yeni işletme ekle' });
    await expect(page).toHaveURL(/\/new-shop$/);
    await expect(page.getByRole('heading', { name: 'Yeni işletme' })).toBeVisible();
    await page.getByRole('button', { name: 'Vazgeç' }).click();
    await expect(page).toHaveURL(/\/$/);

    await switcher.selectOption({ label: '+ Yeni işletme ekle' });
    await page.getByRole('textbox', { name: 'İşletme adı' }).fill('Öztürk Telefon');
    await expect(
      page.getByText("Yalnızca seçtikleriniz görünür. Sonra Ayarlar'dan değiştirebilirsiniz."),
    ).toBeVisible();
    for (const name of [/Teknik servis/, /Cihaz alım-satımı/, /Aksesuar satışı/])
      await page.getByRole('checkbox', { name }).uncheck();
    await expect(page.getByText('En az bir bölüm seçin.')).toBeVisible();
    await expect(page.getByRole('button', { name: 'İşletme oluştur' }).last()).toBeDisabled();
    await page.getByRole('checkbox', { name: /Cihaz alım-satımı/ }).check();
    await page.getByRole('button', { name: 'İşletme oluştur' }).last().click();

    await expect(switcher.locator('option:checked')).toHaveText('Öztürk Telefon');
    await expect(switcher.locator('option')).toHaveText([
      'Bilgisayar Dünyası',
      'Öztürk Telefon',
      '+ Yeni işletme ekle',
    ]);
    await switcher.selectOption({ label: 'Bilgisayar Dünyası' });
    await expect(switcher.locator('option:checked')).toHaveText('Bilgisayar Dünyası');
    // The choice is remembered on this computer.
    await page.reload();
    await expect(switcher.locator('option:checked')).toHaveText('Bilgisayar Dünyası');
  });

  test("signing out and in as another user shows nothing of the first user's shop", async ({ page }) => {
    await signInToShop(page, demo.owner);
    await signOut(page);
    await signInToShop(page, demo.secondOwner);
    await expect(page.getByText('Tekno GSM')).toHaveCount(0);
    await expect(sidebar(page)).not.toContainText(demo.owner.email);
  });

  test('the appearance is chosen in the sidebar and kept', async ({ page }) => {
    await page.emulateMedia({ colorScheme: 'dark' });
    await signInToShop(page, demo.owner);
    const root = page.locator('html');
    await expect(root).toHaveAttribute('data-theme', 'dark');
    await sidebar(page).getByRole('radio', { name: 'Açık' }).click();
    await expect(root).toHaveAttribute('data-theme', 'light');
    await page.reload();
    await expect(root).toHaveAttribute('data-theme', 'light');
    await expect(page.locator('body')).toHaveCSS('background-color', 'rgb(245, 245, 242)');
    await sidebar(page).getByRole('radio', { name: 'Sistem' }).click();
    await expect(root).toHaveAttribute('data-theme', 'dark');
    await expect(page.locator('body')).toHaveCSS('background-color', 'rgb(14, 14, 18)');
  });

  test('the interface uses its own fonts, fetched from nowhere else', async ({ page }) => {
    const outside: string[] = [];
    page.on('request', (r) => {
      const host = new URL(r.url()).hostname;
      if (host !== '127.0.0.1') outside.push(r.url());
    });
    await signInToShop(page, demo.owner);
    await expect(page.locator('body')).toHaveCSS('font-family', /Plus Jakarta Sans/);
    // Loaded on request rather than awaited with whatever the page has drawn
    // so far: a face is fetched only once some text needs it.
    const loaded = await page.evaluate(async () => {
      const faces = await document.fonts.load('500 15px "Plus Jakarta Sans"', 'Şişli');
      return { faces: faces.length, ready: document.fonts.check('500 15px "Plus Jakarta Sans"', 'Şişli') };
    });
    expect(loaded).toEqual({ faces: 2, ready: true });
    expect(outside).toEqual([]);
  });

  test('Alt with the arrows and the back and forward buttons move through the history', async ({ page }) => {
    await signInToShop(page, demo.owner);
    const back = sidebar(page).getByRole('button', { name: 'Geri' });
    const forward = sidebar(page).getByRole('button', { name: 'İleri' });
    await expect(back).toHaveAttribute('title', 'Geri (Alt+←)');
    await expect(forward).toHaveAttribute('title', 'İleri (Alt+→)');
    await expect(back).toBeDisabled();
    await expect(forward).toBeDisabled();

    const switcher = sidebar(page).getByRole('combobox', { name: 'İşletme değiştir' });
    await switcher.selectOption({ label: '+ Yeni işletme ekle' });
    await page.getByRole('button', { name: 'Vazgeç' }).click();
    // "/", then "/new-shop", then "/" again.
    await expect(back).toBeEnabled();
    await expect(forward).toBeDisabled();
    await page.keyboard.press('Alt+ArrowLeft');
    await expect(page).toHaveURL(/\/new-shop$/);
    await page.goBack();
    await expect(page).toHaveURL(/\/$/);
    await expect(back).toBeDisabled();
    await expect(forward).toBeEnabled();
    await page.keyboard.press('Alt+ArrowRight');
    await expect(page).toHaveURL(/\/new-shop$/);
    await page.goBack();
    await forward.click();
    await expect(page).toHaveURL(/\/new-shop$/);
  });
});
