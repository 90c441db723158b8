import type { Page, Request } from '@playwright/test';
import { callApi, demo, DEMO_SHOP, expect, signInToShop, test } from '../support/standIn';

/**
 * The list screens' search boxes as a clerk and a barcode scanner use them:
 * a paste longer than the API takes still gives a list, and a scanner's
 * run-on input still finds its device.
 */

/** The list requests of `path` that carried a search text, as the page sent them. */
function searches(page: Page, path: string): string[] {
  const seen: string[] = [];
  page.on('request', (request: Request) => {
    const url = new URL(request.url());
    if (request.method() === 'GET' && url.pathname === `/v1/shops/${DEMO_SHOP}${path}` && url.searchParams.get('q'))
      seen.push(url.searchParams.get('q')!);
  });
  return seen;
}

// A note pasted from a message: 107 characters, the 60th a blank.
const paste =
  `${'Müşteri notu: ekranın sol üst köşesi kırık,'.padEnd(59, '.')} ${'arka kapak da değişecek '.repeat(2)}`.trim();

const lists = [
  {
    name: 'Kişiler',
    path: '/contacts',
    list: '/contacts',
    box: 'İsim veya telefon ara',
    empty: 'Bu aramada kişi bulunamadı.',
  },
  { name: 'Servis', path: '/repairs', list: '/repairs', box: 'Fiş no, IMEI, müşteri ara', empty: 'Kayıt yok.' },
  {
    name: 'Stok',
    path: '/stock/devices',
    list: '/stock',
    box: 'Model, IMEI veya not ara',
    empty: 'Bu filtrelere uyan cihaz bulunamadı.',
  },
  {
    name: 'the products',
    path: '/stock/products',
    list: '/products',
    box: 'Ürün adı veya barkod',
    empty: 'Eşleşen ürün yok.',
  },
];

test('a paste longer than the API takes searches its first 60 characters, once, in every list', async ({ page }) => {
  await signInToShop(page, demo.owner);
  for (const list of lists) {
    await page.goto(list.path);
    const sent = searches(page, list.list);
    const box = page.getByRole('searchbox', { name: list.box });
    await box.fill(paste);
    await expect(page.getByText(list.empty), list.name).toBeVisible();
    await expect(page.getByText('Girilen bilgilerde hata var.'), list.name).toHaveCount(0);
    // The box keeps the whole paste; the search is its beginning.
    await expect(box, list.name).toHaveValue(paste);
    expect(sent, list.name).toEqual([paste.slice(0, 59)]);
  }
});

test('a scanner run on past the limit still finds the ticket and the unit of the IMEI at its end', async ({ page }) => {
  const S = `/v1/shops/${DEMO_SHOP}`;
  const ticket = (await callApi(demo.owner, 'GET', `${S}/repairs?status=active`)).body.repairs[0];
  const repair = (await callApi(demo.owner, 'GET', `${S}/repairs/${ticket.id}`)).body.repair;
  const ticketImei: string = repair.identifiers.find((i: { kind: string }) => i.kind === 'imei').value;
  const unit = (await callApi(demo.owner, 'GET', `${S}/stock`)).body.items[0];
  const unitImei: string = unit.identifiers.find((i: { kind: string }) => i.kind === 'imei').value;

  await signInToShop(page, demo.owner);
  await page.goto('/repairs');
  const repairsBox = page.getByRole('searchbox', { name: 'Fiş no, IMEI, müşteri ara' });
  await repairsBox.fill(`${paste} ${ticketImei}`);
  await repairsBox.press('Enter');
  await expect(repairsBox).toHaveValue(ticketImei);
  await expect(page.getByRole('link', { name: new RegExp(`#${ticket.ticketNo}`) })).toBeVisible();

  await page.goto('/stock/devices');
  const stockBox = page.getByRole('searchbox', { name: 'Model, IMEI veya not ara' });
  await stockBox.fill(`${paste}${unitImei}`);
  await stockBox.press('Enter');
  await expect(page).toHaveURL(new RegExp(`/stock/devices/${unit.id}$`));
  await expect(stockBox).toHaveValue('');
});
