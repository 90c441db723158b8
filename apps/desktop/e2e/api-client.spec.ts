import type { Request } from '@playwright/test';
import {
  demo,
  expect,
  regainFocus,
  sidebar,
  signIn,
  signInToShop,
  standIn,
  storedSessionKeys,
  test,
} from './support/standIn';

const isApi = (request: Request) => new URL(request.url()).pathname.startsWith('/v1/');

test.describe('API client', () => {
  test('sends the version and the token, and the branch only while one of several is chosen', async ({ page }) => {
    const sent: Array<{ path: string; headers: Record<string, string> }> = [];
    page.on('request', (r) => {
      if (isApi(r) && r.method() !== 'OPTIONS') sent.push({ path: new URL(r.url()).pathname, headers: r.headers() });
    });
    await signInToShop(page, demo.owner);
    expect(sent.length).toBeGreaterThan(0);
    for (const { headers } of sent) {
      expect(headers['x-desktop-version']).toBe('0.1.2');
      expect(headers['authorization']).toMatch(/^Bearer .+/);
      expect(headers).not.toHaveProperty('x-branch-id');
    }

    const branch = sidebar(page).getByRole('combobox', { name: 'Şube' });
    await branch.selectOption({ label: 'Beşiktaş' });
    const besiktas = await branch.inputValue();
    sent.length = 0;
    await regainFocus(page);
    await expect.poll(() => sent.length).toBeGreaterThan(0);
    expect(sent.every(({ headers }) => headers['x-branch-id'] === besiktas)).toBe(true);

    // Remembered on this computer for the shop.
    await page.reload();
    await expect(branch).toHaveValue(besiktas);

    await branch.selectOption({ label: 'Tüm şubeler' });
    sent.length = 0;
    await regainFocus(page);
    await expect.poll(() => sent.length).toBeGreaterThan(0);
    expect(sent.some(({ headers }) => 'x-branch-id' in headers)).toBe(false);
  });

  test('a shop with one branch never sends the branch, even with one remembered', async ({ page }) => {
    const sent: Array<Record<string, string>> = [];
    page.on('request', (r) => {
      if (isApi(r) && r.method() !== 'OPTIONS') sent.push(r.headers());
    });
    await signInToShop(page, demo.secondOwner);
    const shopId = await sidebar(page).getByRole('combobox', { name: 'İşletme değiştir' }).inputValue();
    await page.evaluate((id) => window.localStorage.setItem(`ulmora.activeBranch.${id}`, 'some-branch'), shopId);
    await page.reload();
    await expect(sidebar(page)).toBeVisible();
    await regainFocus(page);
    await expect.poll(() => sent.length).toBeGreaterThan(2);
    expect(sent.some((headers) => 'x-branch-id' in headers)).toBe(false);
    await expect(sidebar(page).getByRole('combobox', { name: 'Şube' })).toHaveCount(0);
  });

  test('an expired sign-in answered 401 signs out on this computer, also with the sign-in service out of reach', async ({
    page,
  }) => {
    await signInToShop(page, demo.owner);
    expect(await storedSessionKeys(page)).toHaveLength(1);
    await standIn.failNext({ path: '/v1/me', status: 401, code: 'unauthorized' });
    await standIn.failNext({ path: '/auth/v1/logout', drop: true, times: 5 });
    await regainFocus(page);
    await expect(page.getByRole('button', { name: 'Giriş yap' })).toBeVisible();
    expect(await storedSessionKeys(page)).toEqual([]);
    await page.reload();
    await expect(page.getByRole('button', { name: 'Giriş yap' })).toBeVisible();
  });

  test('a request held past 15 s is given up: the network message shows at once, while its one retry goes on', async ({
    page,
  }) => {
    await signInToShop(page, demo.owner);
    await page.clock.install();
    await page.reload();
    // This load's own request for the user is answered before the requests are counted.
    await expect(sidebar(page)).toBeVisible();
    let asked = 0;
    page.on('request', (r) => {
      if (r.method() === 'GET' && new URL(r.url()).pathname === '/v1/me') asked += 1;
    });
    await standIn.delayNext({ path: '/v1/me', method: 'GET', ms: 60_000, times: 2 });
    await page.reload();
    await expect.poll(() => asked).toBe(1);
    await expect(page.getByText('Yükleniyor…')).toBeVisible();
    await page.clock.runFor(15_000);
    // Told after one time-out, not after the retry's too.
    await expect(page.getByRole('alert')).toHaveText('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.');
    await expect.poll(() => asked).toBe(2);
    await page.clock.runFor(15_000);
    await expect(page.getByRole('alert')).toHaveText('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.');
    expect(asked).toBe(2);
    await expect(sidebar(page)).toHaveCount(0);

    // "Tekrar dene" asks again; the stand-in answers at once now.
    await page.getByRole('button', { name: 'Tekrar dene' }).click();
    await expect(sidebar(page)).toBeVisible();
  });

  test('"app_outdated" turns the window into the update-required screen, which stays', async ({ page }) => {
    await signIn(page, demo.owner);
    await expect(sidebar(page)).toBeVisible();
    await standIn.failNext({ path: '/v1/me', status: 426, code: 'app_outdated' });
    await regainFocus(page);
    await expect(page.getByRole('heading', { name: 'Güncelleme gerekli' })).toBeVisible();
    await expect(
      page.getByText("Ulmora'nun bu sürümü artık desteklenmiyor. Devam etmek için yeni sürüme güncelleyin."),
    ).toBeVisible();
    await expect(sidebar(page)).toHaveCount(0);

    // Later answers are fine again, yet the screen stays; in a browser the
    // update button opens the download page and the screen stays too.
    await regainFocus(page);
    // Nothing leaves this computer: the maker's page is answered here.
    const opened: string[] = [];
    await page.context().route('https://ulmora.app/**', (route) => {
      opened.push(route.request().url());
      return route.fulfill({ body: 'indir', contentType: 'text/plain' });
    });
    const popup = page.waitForEvent('popup');
    await page.getByRole('button', { name: 'Güncelle' }).click();
    await (await popup).waitForLoadState();
    expect(opened).toEqual(['https://ulmora.app/indir/']);
    await expect(page.getByRole('heading', { name: 'Güncelleme gerekli' })).toBeVisible();
    await expect(page.getByRole('button', { name: "ulmora.app'tan indir" })).toBeVisible();
  });
});
