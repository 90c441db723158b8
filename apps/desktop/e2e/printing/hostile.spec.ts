import type { Route } from '@playwright/test';
import { countPrints, printCount, printedDocument } from '../support/printing';
import { apiUrl, demo, demoTicket, expect, signInToShop, test } from '../support/standIn';

/**
 * A label and a receipt are printed from inside the program's page, where the
 * sign-in lives. Whatever the API answers for a ticket (a ticket number that
 * is no number, a customer named like markup) must print as text and run
 * nothing.
 */

const HOSTILE = '<img src=x onerror="window.__hostileRan = true">';

type Ticket = { id: string; ticketNo: unknown; contact?: { name: string } };

/** Answers as the API would, except that this ticket comes with a hostile number and customer. */
function hostileAnswers(id: string) {
  const spoil = (ticket: Ticket) => {
    if (ticket.id !== id) return;
    ticket.ticketNo = `${HOSTILE}7`;
    // The list's rows carry no contact; the ticket itself does.
    if (ticket.contact) ticket.contact.name = `${HOSTILE} Ayşe`;
  };
  return async (route: Route) => {
    const response = await route.fetch();
    const body = (await response.json()) as { repair?: Ticket; repairs?: Ticket[] };
    if (body.repair) spoil(body.repair);
    body.repairs?.forEach(spoil);
    await route.fulfill({ response, json: body });
  };
}

test('a hostile ticket number and customer name print as text on the label and the receipt', async ({ page }) => {
  await countPrints(page);
  await page.addInitScript(() => {
    localStorage.setItem('ulmora.print', JSON.stringify({ labelMode: 'dialog', target: null, serveQueue: false }));
  });
  const ticket = await demoTicket();
  await page.route(`${apiUrl}/v1/shops/*/repairs**`, hostileAnswers(ticket.id));
  await signInToShop(page, demo.owner);
  await page.goto(`/repairs/${ticket.id}`);
  await expect(page.getByRole('heading', { name: new RegExp(`^#${HOSTILE.slice(0, 10)}`) })).toBeVisible();

  const printed = () => printCount(page);
  const root = printedDocument(page);
  await page.getByRole('button', { name: 'Etiket bas' }).click();
  await expect.poll(printed).toBe(1);
  await expect(root.locator('.ticket')).toHaveText(`#${HOSTILE}7`);
  await expect(root.locator('.customer')).toHaveText(`${HOSTILE} Ayşe`);

  await page.getByRole('button', { name: 'Servis formu' }).click();
  await expect.poll(printed).toBe(2);
  await expect(root.locator('.no')).toHaveText(`Fiş #${HOSTILE}7`);
  await expect(root.locator('.facts td').first()).toContainText(`${HOSTILE} Ayşe`);

  // Nothing of the markup became an element of the page, so no handler of it can run.
  await expect(page.locator('img, [onerror]')).toHaveCount(0);
  expect(await page.evaluate(() => (window as unknown as { __hostileRan?: boolean }).__hostileRan)).toBeUndefined();
});
