import { demo, expect, sidebar, signIn, signOut, standIn, storedSessionKeys, test } from './support/standIn';

test.describe('signed-out screens', () => {
  test('a new clerk signs up and sets up a shop', async ({ page }) => {
    await page.goto('/');
    await page.getByRole('link', { name: 'Hesap oluştur' }).click();
    await expect(page.getByRole('heading', { name: 'Hesap oluştur' })).toBeVisible();

    // The form's own checks come first, each under its field.
    await page.getByRole('button', { name: 'Hesap oluştur' }).click();
    await expect(page.getByText('Adınızı ve soyadınızı girin.')).toHaveCount(2);

    await page.getByLabel('Ad', { exact: true }).fill('Ayşe');
    await page.getByLabel('Soyad').fill('Çelik');
    await page.getByLabel('E-posta').fill('  Ayse.Celik@Ornek.com ');
    await page.getByLabel('Şifre', { exact: true }).fill('cok-gizli-1');
    await page.getByLabel('Şifre (tekrar)').fill('cok-gizli-2');
    await page.getByLabel('Telefon').fill('0532 999 88 77');
    await page.getByRole('button', { name: 'Hesap oluştur' }).click();
    await expect(page.getByText('Şifreler eşleşmiyor.')).toBeVisible();

    await page.getByLabel('Şifre (tekrar)').fill('cok-gizli-1');
    const signUp = page.waitForRequest((r) => r.url().includes('/auth/v1/signup'));
    await page.getByRole('button', { name: 'Hesap oluştur' }).click();
    const body = (await signUp).postDataJSON() as { email: string; data: { full_name: string; phone?: string } };
    expect(body.email).toBe('ayse.celik@ornek.com');
    expect(body.data).toEqual({ full_name: 'Ayşe Çelik', phone: '+905329998877' });

    // Nobody's shop yet: the onboarding form, whose second button signs out.
    await expect(page.getByRole('heading', { name: 'İşletmenizi kuralım' })).toBeVisible();
    await expect(page.getByRole('button', { name: 'Çıkış yap' })).toBeVisible();
    await page.getByLabel('İşletme adı').fill('Çelik İletişim');
    await page.getByRole('radio', { name: 'İkisi de' }).click();
    await page.getByRole('checkbox', { name: /Cihaz alım-satımı/ }).uncheck();
    const create = page.waitForRequest((r) => r.url().endsWith('/v1/shops') && r.method() === 'POST');
    await page.getByRole('button', { name: 'İşletme oluştur' }).last().click();
    expect((await create).postDataJSON()).toEqual({
      name: 'Çelik İletişim',
      businessType: 'both',
      branchName: 'Merkez',
      modules: ['repairs', 'products'],
    });

    await expect(
      sidebar(page).getByRole('combobox', { name: 'İşletme değiştir' }).locator('option:checked'),
    ).toHaveText('Çelik İletişim');
    await expect(sidebar(page)).toContainText('ayse.celik@ornek.com');
    await expect(sidebar(page)).toContainText('Sahip');
    // One branch: no branch choice.
    await expect(sidebar(page).getByRole('combobox', { name: 'Şube' })).toHaveCount(0);
  });

  test('a wrong password shows the Turkish message and keeps the clerk on the sign-in screen', async ({ page }) => {
    await page.goto('/');
    const submit = page.getByRole('button', { name: 'Giriş yap' });
    await expect(submit).toBeDisabled();
    await page.getByLabel('E-posta').fill(demo.owner.email);
    await page.getByLabel('Şifre').fill('yanlis-sifre');
    await submit.click();
    await expect(page.getByRole('alert')).toHaveText('E-posta ya da şifre hatalı.');
    await expect(page.getByLabel('E-posta')).toHaveValue(demo.owner.email);
    expect(await storedSessionKeys(page)).toEqual([]);
  });

  test('the sign-in service out of reach shows the network message', async ({ page }) => {
    // The browser itself tries a dropped request again once; both go unanswered.
    await standIn.failNext({ path: '/auth/v1/token', drop: true, times: 5 });
    await signIn(page, demo.owner);
    await expect(page.getByRole('alert')).toHaveText('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.');
  });

  test('a forgotten password is reset with the code from the e-mail', async ({ page }) => {
    await page.goto('/');
    await page.getByLabel('E-posta').fill('  Sahip@ulmora.test ');
    await page.getByRole('link', { name: 'Şifremi unuttum' }).click();
    await expect(page).toHaveURL(/\/forgot\?email=Sahip%40ulmora\.test$/);
    await expect(page.getByLabel('E-posta')).toHaveValue('Sahip@ulmora.test');
    await page.getByRole('button', { name: 'Kod gönder' }).click();
    await expect(page.getByText('E-postanıza gelen kodu ve yeni şifrenizi girin.')).toBeVisible();

    const code = await standIn.resetCode(demo.owner.email);
    await page.getByLabel('Kod').fill('12345');
    await page.getByLabel('Yeni şifre').fill('yepyeni-sifre');
    let verified = 0;
    page.on('request', (r) => {
      if (r.url().includes('/auth/v1/verify')) verified += 1;
    });
    await page.getByRole('button', { name: 'Şifreyi kaydet' }).click();
    await expect(page.getByText('Kod geçersiz ya da süresi dolmuş.')).toBeVisible();
    expect(verified).toBe(0);

    // The password update fails once after the code was accepted: the clerk
    // stays on the reset screen, and the retry does not use the code again.
    await standIn.failNext({ path: '/auth/v1/user', method: 'PUT', status: 500, code: 'unexpected_failure' });
    await page.getByLabel('Kod').fill(` ${code} `);
    await page.getByRole('button', { name: 'Şifreyi kaydet' }).click();
    await expect(page.getByRole('alert')).toHaveText('Bir sorun oluştu. Lütfen tekrar deneyin.');
    await expect(page.getByRole('heading', { name: 'Şifre sıfırlama' })).toBeVisible();
    await page.getByRole('button', { name: 'Şifreyi kaydet' }).click();
    await expect(sidebar(page)).toBeVisible();
    expect(verified).toBe(1);

    await signOut(page);
    await signIn(page, { email: demo.owner.email, password: 'yepyeni-sifre' });
    await expect(sidebar(page)).toBeVisible();
  });

  test('outside the desktop host the sign-in lives in local storage and survives a reload', async ({ page }) => {
    await signIn(page, demo.owner);
    await expect(sidebar(page)).toBeVisible();
    expect(await storedSessionKeys(page)).toEqual([expect.stringMatching(/^sb-127-auth-token$/)]);
    await page.reload();
    await expect(sidebar(page)).toBeVisible();
    await expect(page.getByRole('button', { name: 'Giriş yap' })).toHaveCount(0);
  });

  test('"Çıkış yap" signs out at once while the sign-in service never answers, and a reload stays signed out', async ({
    page,
  }) => {
    await signIn(page, demo.owner);
    await expect(sidebar(page)).toBeVisible();
    // From now on every request to the sign-in service hangs, the sign-out's own included.
    const held: string[] = [];
    await page.route('**/auth/v1/**', (route) => void held.push(route.request().url()));
    // A request to the service that ended unanswered: given up at its time-out.
    const givenUp: string[] = [];
    page.on('requestfailed', (request) => {
      if (request.url().includes('/auth/v1/')) givenUp.push(request.url());
    });

    await sidebar(page).getByRole('button', { name: 'Çıkış yap' }).click();
    await expect(page.getByRole('button', { name: 'Giriş yap' })).toBeVisible();
    await expect(sidebar(page)).toHaveCount(0);
    expect(await storedSessionKeys(page)).toEqual([]);
    // The service was asked all the same, in the background, and is still being asked: the screen
    // did not wait for an answer, nor for the request's time-out.
    expect(held.some((url) => url.includes('/auth/v1/logout'))).toBe(true);
    expect(givenUp).toEqual([]);

    await page.reload();
    await expect(page.getByRole('button', { name: 'Giriş yap' })).toBeVisible();
    await expect(sidebar(page)).toHaveCount(0);
    expect(await storedSessionKeys(page)).toEqual([]);
  });

  test('unknown signed-out paths lead to the sign-in screen', async ({ page }) => {
    await page.goto('/repairs/123');
    await expect(page.getByRole('button', { name: 'Giriş yap' })).toBeVisible();
    await expect(page).toHaveURL(/\/$/);
  });
});
