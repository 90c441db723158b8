import type { Locator, Page } from '@playwright/test';
import { callApi, demo, DEMO_SHOP, expect, signInToShop, test } from '../support/standIn';

/**
 * The screens at the window's configured minimum size and at its opening
 * size: whatever a clerk can press in the main area is reachable by
 * scrolling and is not drawn under anything else, so a press lands on it.
 */

const sizes = [
  { width: 960, height: 600 },
  { width: 1280, height: 800 },
];

/**
 * The enabled buttons and links of the main area that something else covers
 * once they are scrolled into view: the point at a control's centre must
 * belong to the control.
 */
function coveredControls(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const covered: string[] = [];
    const controls = Array.from(document.querySelectorAll<HTMLElement>('.content button, .content a[href]')).filter(
      (control) => control.getClientRects().length > 0 && !(control as HTMLButtonElement).disabled,
    );
    for (const control of controls) {
      control.scrollIntoView({ block: 'center', inline: 'center' });
      const box = control.getBoundingClientRect();
      const hit = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
      if (hit === null || !control.contains(hit)) {
        const name = (control.getAttribute('aria-label') ?? control.textContent ?? '').trim().slice(0, 40);
        const over = hit === null ? 'nothing' : `${hit.tagName.toLowerCase()}.${hit.className}`;
        covered.push(`${control.tagName.toLowerCase()} "${name}" under ${over}`);
      }
    }
    return covered;
  });
}

/** Scrolls the control into view and presses at its centre, as a clerk's click would. */
async function pressAtCentre(page: Page, control: Locator) {
  await control.scrollIntoViewIfNeeded();
  const box = (await control.boundingBox())!;
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

const screens: {
  name: string;
  account: { email: string; password: string; shop: string };
  open: (page: Page) => Promise<void>;
}[] = [
  {
    name: 'a ready repair ticket',
    account: demo.owner,
    open: async (page) => {
      await page.goto('/repairs');
      await page.getByRole('tab', { name: /Hazır/ }).click();
      await page.locator('.rp-rows a[href]').first().click();
      await expect(page.getByRole('button', { name: 'Teslim et' })).toBeVisible();
      await expect(page.getByRole('button', { name: 'Ödeme al' })).toBeVisible();
    },
  },
  {
    name: 'a device in stock',
    account: demo.owner,
    open: async (page) => {
      await page.goto('/stock/devices');
      await page.locator('.trade-list-col a[href]').first().click();
      await expect(page.getByRole('button', { name: 'Sat' })).toBeVisible();
    },
  },
  {
    name: 'a product',
    account: demo.owner,
    open: async (page) => {
      await page.goto('/stock/products');
      await page.locator('.trade-list-col a[href]').first().click();
      await expect(page.locator('.trade-detail-col h2')).toBeVisible();
    },
  },
  {
    name: 'a sale or purchase',
    account: demo.owner,
    open: async (page) => {
      await page.goto('/deals');
      await page.locator('.trade-list-col a[href]').first().click();
      await expect(page.locator('.trade-detail-col h2')).toBeVisible();
    },
  },
  {
    name: 'a contact',
    account: demo.owner,
    open: async (page) => {
      await page.goto('/contacts');
      await page.locator('.acc-list a[href]').first().click();
      await expect(page.locator('.acc-detail h2')).toBeVisible();
    },
  },
  {
    name: "a shop in the platform's back-office",
    // A platform administrator works from a shop of his own.
    account: { ...demo.admin, shop: 'Yönetim' },
    open: async (page) => {
      await page.goto(`/admin/shops/${DEMO_SHOP}`);
      await expect(page.getByRole('button', { name: 'İşletmenin içini görüntüle' })).toBeVisible();
    },
  },
  {
    name: 'the intake',
    account: demo.owner,
    open: async (page) => {
      await page.goto('/repairs/new');
      await expect(page.getByRole('button', { name: 'Kaydı aç' })).toBeVisible();
    },
  },
  {
    name: 'the sale',
    account: demo.owner,
    open: async (page) => {
      await page.goto('/deals/sale/new');
      await page.getByRole('radio', { name: 'Merkez' }).click();
      await expect(page.getByRole('combobox', { name: 'IMEI, seri no, barkod veya ad' })).toBeVisible();
    },
  },
];

for (const size of sizes) {
  test.describe(`a window of ${size.width} × ${size.height}`, () => {
    test.use({ viewport: size });

    for (const screen of screens) {
      test(`every control is reachable on ${screen.name}`, async ({ page }) => {
        if (screen.account.email === demo.admin.email)
          await callApi(demo.admin, 'POST', '/v1/shops', { name: screen.account.shop, businessType: 'phone' });
        await signInToShop(page, screen.account);
        await screen.open(page);
        expect(await coveredControls(page)).toEqual([]);
      });
    }

    test('a ready ticket is delivered and paid by pressing its buttons', async ({ page }) => {
      await signInToShop(page, demo.owner);
      await page.goto('/repairs');
      await page.getByRole('tab', { name: /Hazır/ }).click();
      await page.locator('.rp-rows a[href]').first().click();

      await pressAtCentre(page, page.getByRole('button', { name: 'Ödeme al' }));
      await expect(page.getByRole('dialog', { name: 'Ödeme al' })).toBeVisible();
      await page.getByRole('dialog', { name: 'Ödeme al' }).getByRole('button', { name: 'Kapat' }).click();

      await pressAtCentre(page, page.getByRole('button', { name: 'Teslim et' }));
      await expect(page.getByRole('dialog', { name: 'Teslim et' })).toBeVisible();
    });
  });
}
