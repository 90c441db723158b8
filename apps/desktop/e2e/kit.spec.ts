import { expect, test } from '@playwright/test';

// The UI kit's own page (e2e/kit), served by the suite under /kit/.
test.describe('UI kit in the browser', () => {
  test('toasts stack at most four at the bottom right and close on time', async ({ page }) => {
    await page.clock.install();
    await page.goto('/kit/');
    const stack = page.locator('.ui-toasts');
    const toasts = stack.locator('.ui-toast');
    for (let i = 0; i < 5; i++) await page.getByRole('button', { name: 'Başarılı bildirim' }).click();
    await expect(toasts).toHaveCount(4);
    await expect(toasts.locator('.ui-toast-title')).toHaveText([
      'Kaydedildi 2',
      'Kaydedildi 3',
      'Kaydedildi 4',
      'Kaydedildi 5',
    ]);

    const viewport = page.viewportSize()!;
    const box = (await stack.boundingBox())!;
    expect(Math.round(viewport.width - (box.x + box.width))).toBe(20);
    expect(Math.round(viewport.height - (box.y + box.height))).toBe(20);
    expect(Math.round(box.width)).toBe(360);

    await page.getByRole('button', { name: 'Hatalı bildirim' }).click();
    await expect(toasts.locator('.ui-toast-title')).toHaveText([
      'Kaydedildi 3',
      'Kaydedildi 4',
      'Kaydedildi 5',
      'Yazdırılamadı 6',
    ]);
    await page.clock.runFor(6_000);
    await expect(toasts.locator('.ui-toast-title')).toHaveText(['Yazdırılamadı 6']);
    await expect(toasts).toContainText('Yazıcıda etiket bitmiş.');
    await page.clock.runFor(5_000);
    await expect(toasts).toHaveCount(1);
    await page.clock.runFor(1_000);
    await expect(toasts).toHaveCount(0);
  });

  test('a toast closes by its button at once', async ({ page }) => {
    await page.goto('/kit/');
    await page.getByRole('button', { name: 'Hatalı bildirim' }).click();
    await page.getByRole('status').getByRole('button', { name: 'Kapat' }).click();
    await expect(page.getByRole('status').locator('.ui-toast')).toHaveCount(0);
  });

  test('a dialog is modal; Escape and the backdrop ask its owner, who may keep it open', async ({ page }) => {
    await page.goto('/kit/');
    await page.getByRole('button', { name: 'Pencereyi aç' }).click();
    const dialog = page.getByRole('dialog', { name: 'Ödeme al' });
    await expect(dialog).toBeVisible();
    expect(Math.round((await dialog.boundingBox())!.width)).toBe(460);

    // Busy: the owner ignores both ways of closing.
    await dialog.getByRole('button', { name: 'Boşta' }).click();
    await page.keyboard.press('Escape');
    await expect(dialog).toBeVisible();
    await page.mouse.click(8, 8);
    await expect(dialog).toBeVisible();

    // A click inside the box is not a click on the backdrop.
    await dialog.getByRole('button', { name: 'Meşgul' }).click();
    await expect(dialog).toBeVisible();
    await page.keyboard.press('Escape');
    await expect(dialog).toBeHidden();

    await page.getByRole('button', { name: 'Pencereyi aç' }).click();
    await expect(dialog).toBeVisible();
    await page.mouse.click(8, 8);
    await expect(dialog).toBeHidden();
  });

  test('a dialog gives the first focus to its autoFocus field, not to its close button or first control, at every opening', async ({
    page,
  }) => {
    await page.goto('/kit/');
    const dialog = page.getByRole('dialog', { name: 'Yeni model' });
    for (const close of ['Escape', 'Modeli ekle']) {
      await page.getByRole('button', { name: 'Model ekle' }).click();
      await expect(dialog.getByLabel(/Marka/)).toBeFocused();
      await page.keyboard.type('Apple');
      await expect(dialog.getByLabel(/Marka/)).toHaveValue(/Apple$/);
      if (close === 'Escape') await page.keyboard.press('Escape');
      else await dialog.getByRole('button', { name: close }).click();
      await expect(dialog).toBeHidden();
    }
  });

  test('a confirmation focuses its cancel button first', async ({ page }) => {
    await page.goto('/kit/');
    await page.getByRole('button', { name: 'Sil' }).click();
    const dialog = page.getByRole('dialog', { name: 'Kayıt silinsin mi?' });
    await expect(dialog.getByRole('button', { name: 'Vazgeç' })).toBeFocused();
    await page.keyboard.press('Enter');
    await expect(page.locator('output')).toHaveText('vazgeçildi');
    await page.getByRole('button', { name: 'Sil' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Sil' }).click();
    await expect(page.locator('output')).toHaveText('silindi');
  });
});
