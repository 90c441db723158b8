import { countPrints, printCount, printedDocument } from '../support/printing';
import { demo, demoTicket, expect, sidebar, signInToShop, test } from '../support/standIn';

/**
 * Labels in a plain browser: direct (ZPL) printing needs the desktop
 * program, so a label without a printer opens this computer's printer
 * settings, which offer only the label mode; with the print-dialog mode the
 * label goes through the browser's print, and the choice is kept on this
 * computer.
 */

test('in a browser a label without a printer leads to the printer settings, and the print-dialog mode prints it', async ({
  page,
}) => {
  await countPrints(page);
  const ticket = await demoTicket();
  await signInToShop(page, demo.owner);
  await page.goto(`/repairs/${ticket.id}`);

  await page.getByRole('button', { name: 'Etiket bas' }).click();
  await expect(page.getByText('Önce yazıcı ayarlarından bir etiket yazıcısı seçin.')).toBeVisible();
  const dialog = page.getByRole('dialog', { name: 'Yazıcı ayarları (bu bilgisayar)' });
  await expect(dialog.getByRole('radio', { name: 'Zebra / ZPL (doğrudan)' })).toHaveAttribute('aria-checked', 'true');
  await expect(dialog.getByText('Doğrudan yazdırma yalnızca masaüstü uygulamasında çalışır.')).toBeVisible();
  await expect(dialog.getByRole('combobox', { name: 'Yazıcı' })).toHaveCount(0);
  await expect(dialog.getByRole('button', { name: 'Test etiketi bas' })).toHaveCount(0);
  await expect(dialog.getByText('Telefondan yazdırma', { exact: true })).toHaveCount(0);

  await dialog.getByRole('radio', { name: 'Yazdırma penceresiyle' }).click();
  await expect(dialog.getByText('Doğrudan yazdırma yalnızca masaüstü uygulamasında çalışır.')).toHaveCount(0);
  await expect(dialog.getByText(/sistemin yazdırma penceresi açılır/)).toBeVisible();
  await dialog.getByRole('button', { name: 'Tamam' }).click();
  await expect(dialog).toHaveCount(0);

  // The choice is this computer's: it holds across a reload, and the label now goes through the print dialog.
  await page.reload();
  await page.getByRole('button', { name: 'Etiket bas' }).click();
  await expect.poll(() => printCount(page)).toBe(1);
  const label = printedDocument(page);
  await expect(label.locator('.ticket')).toHaveText(`#${ticket.ticketNo}`);
  await expect(label.locator('.qr svg')).toHaveCount(1);
  await expect(page.locator('#print-frame')).toBeHidden();
  expect(JSON.parse((await page.evaluate(() => localStorage.getItem('ulmora.print'))) ?? '{}')).toMatchObject({
    labelMode: 'dialog',
    target: null,
    serveQueue: false,
  });
  // The phone print service never runs in a browser.
  await expect(sidebar(page).getByText('Telefondan yazdırma açık')).toHaveCount(0);
});
