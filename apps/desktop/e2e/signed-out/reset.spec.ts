import type { Page } from '@playwright/test';
import { apiUrl, demo, expect, sidebar, signIn, standIn, storedSessionKeys, test } from '../support/standIn';

/**
 * Checking a reset code opens a session before the new password is saved.
 * Holding the e-mailed code alone must not be enough to get in: a reload in
 * between lands on the sign-in screen with that session ended, while a reset
 * that saved its password stays signed in across a reload.
 */

/** Sends the reset code to the owner and fills the code and a new password in. */
async function codeEntered(page: Page, newPassword: string) {
  await page.goto(`/forgot?email=${encodeURIComponent(demo.owner.email)}`);
  await page.getByRole('button', { name: 'Kod gönder' }).click();
  await expect(page.getByText('E-postanıza gelen kodu ve yeni şifrenizi girin.')).toBeVisible();
  await page.getByLabel('Kod').fill(await standIn.resetCode(demo.owner.email));
  await page.getByLabel('Yeni şifre').fill(newPassword);
}

const storedToken = (page: Page) =>
  page.evaluate(() => {
    const key = Object.keys(localStorage).find((k) => k.startsWith('sb-') && k.endsWith('-auth-token'));
    return key ? (JSON.parse(localStorage.getItem(key)!) as { access_token: string }).access_token : null;
  });

const resetNote = (page: Page) => page.evaluate(() => localStorage.getItem('ulmora.reset-pending'));

/** What the sign-in service answers for a session's token. */
async function serviceStatus(token: string): Promise<number> {
  const answer = await fetch(`${apiUrl}/auth/v1/user`, {
    headers: { apikey: 'sb_publishable_ulmora_local_demo_key_notsecret', authorization: `Bearer ${token}` },
  });
  return answer.status;
}

test('a reload after the code was accepted, before the new password is saved, lands on the sign-in screen', async ({
  page,
}) => {
  await codeEntered(page, 'yepyeni-sifre');
  // The code is accepted (a session is stored), then saving the password fails.
  await standIn.failNext({ path: '/auth/v1/user', method: 'PUT', status: 500, code: 'unexpected_failure' });
  await page.getByRole('button', { name: 'Şifreyi kaydet' }).click();
  await expect(page.getByRole('alert')).toHaveText('Bir sorun oluştu. Lütfen tekrar deneyin.');
  const token = await storedToken(page);
  expect(token).not.toBeNull();
  expect(await resetNote(page)).not.toBeNull();

  await page.reload();
  await expect(page.getByRole('button', { name: 'Giriş yap' })).toBeVisible();
  await expect(page).toHaveURL(/\/$/);
  await expect(sidebar(page)).toHaveCount(0);
  expect(await storedSessionKeys(page)).toEqual([]);
  expect(await resetNote(page)).toBeNull();
  // The session the code opened is ended at the service too, not only forgotten here.
  await expect.poll(() => serviceStatus(token!)).toBe(403);

  // The password was never changed: the old one still signs in, and that sign-in survives a reload.
  await signIn(page, demo.owner);
  await expect(sidebar(page)).toBeVisible();
  await page.reload();
  await expect(sidebar(page)).toBeVisible();
});

test('a reset that saved its new password stays signed in across a reload', async ({ page }) => {
  await codeEntered(page, 'yepyeni-sifre');
  await page.getByRole('button', { name: 'Şifreyi kaydet' }).click();
  await expect(sidebar(page)).toBeVisible();
  expect(await resetNote(page)).toBeNull();
  await page.reload();
  await expect(sidebar(page)).toBeVisible();
  await expect(page.getByRole('button', { name: 'Giriş yap' })).toHaveCount(0);
});
