import type { Locator, Page } from '@playwright/test';
import { callApi, DEMO_SHOP, demo, expect, settledResults, signInToShop, test } from '../support/standIn';

/**
 * A press on a result row under a search box picks the row that was pressed,
 * whatever answer comes between the press and the release; a release off the
 * row picks nothing, as for any button.
 */

/** A capitalised word of letters only, as a contact's name is kept (a search with digits is a phone number's). */
const word = () =>
  Array.from(
    { length: 8 },
    (_, at) => (at === 0 ? 'BCDFGHJKMNPRSTVYZ' : 'bcdfghjkmnprstvyz')[Math.floor(Math.random() * 17)],
  ).join('');

/** Holds the answer of the contact search for `q` until `letThrough`; `requested` settles once it is asked. */
async function holdContactSearch(page: Page, q: string) {
  let letThrough!: () => void;
  const gate = new Promise<void>((resolve) => (letThrough = resolve));
  let asked!: () => void;
  const requested = new Promise<void>((resolve) => (asked = resolve));
  await page.route(
    (url) => url.pathname.endsWith('/contacts') && url.searchParams.get('q') === q,
    async (route) => {
      asked();
      await gate;
      await route.continue();
    },
  );
  return { letThrough, requested };
}

for (const release of ['on the pressed row', 'off the rows'] as const) {
  test(`the next search answering between a press on a customer row and a release ${release}`, async ({ page }) => {
    const first = word();
    const second = word();
    const [alfa, beta, gama] = [`Basılan ${first} Alfa`, `Basılan ${first} Beta`, `Basılan ${first} Gama ${second}`];
    for (const name of [alfa, beta, gama]) {
      const created = await callApi(demo.owner, 'POST', `/v1/shops/${DEMO_SHOP}/contacts`, { name });
      expect(created.status).toBeLessThan(300);
    }
    await signInToShop(page, demo.owner);
    await page.goto('/repairs/new');
    const box = page.getByRole('searchbox', { name: 'İsim veya telefonla ara' });
    await box.fill(first);
    const rows = await settledResults(box);
    await expect(rows.locator('button.rec-result')).toHaveCount(3);

    // The answer for the next text is held until the pointer is down on a row of this one.
    const { letThrough, requested } = await holdContactSearch(page, second);
    await box.fill(second);
    // Rows of a text no longer searched.
    await expect(rows).toHaveAttribute('aria-busy', 'true');
    await requested;

    // A row that the next answer does not have.
    const pressed = rows.getByRole('button', { name: alfa });
    await pressed.scrollIntoViewIfNeeded();
    const at = (await pressed.boundingBox())!;
    await page.mouse.move(at.x + at.width / 2, at.y + at.height / 2);
    await page.mouse.down();
    const answered = page.waitForResponse((response) => new URL(response.url()).searchParams.get('q') === second);
    letThrough();
    await answered;
    // The page has the answer: it waits for the release (or, were the rows not held, they have moved).
    await expect
      .poll(async () => (await rows.getAttribute('data-answer-waits')) === 'true' || (await pressed.count()) === 0)
      .toBe(true);
    await expect(rows.locator('button.rec-result')).toHaveCount(3);

    if (release === 'on the pressed row') {
      await page.mouse.up();
      await expect(page.locator('.rec-picked')).toContainText(alfa);
    } else {
      await page.mouse.move(at.x + at.width / 2, 5);
      await page.mouse.up();
      // Nothing picked; the held answer is shown once the pointer is up.
      await expect(rows).not.toHaveAttribute('aria-busy', 'true');
      await expect(rows.locator('button.rec-result')).toHaveText([new RegExp(gama)]);
      await expect(page.locator('.rec-picked')).toHaveCount(0);
    }
  });
}

/**
 * A tap on a touch screen: the finger goes down on a row, the next text's
 * answer comes while it is down, and the tap's click comes from the browser's
 * gesture after the finger has left. The rows wait for that click.
 */
test.describe('a tap', () => {
  test.use({ hasTouch: true });

  /** Three contacts of one made-up name, the third with a second word; and a held answer for that word. */
  async function tapSetUp(page: Page) {
    const first = word();
    const second = word();
    const names = [`Dokunulan ${first} Alfa`, `Dokunulan ${first} Beta`, `Dokunulan ${first} Gama ${second}`];
    const ids: string[] = [];
    for (const name of names) {
      const created = await callApi(demo.owner, 'POST', `/v1/shops/${DEMO_SHOP}/contacts`, { name });
      expect(created.status).toBeLessThan(300);
      ids.push(created.body.contact.id as string);
    }
    await signInToShop(page, demo.owner);
    return { first, second, names, ids, ...(await holdContactSearch(page, second)) };
  }

  /**
   * Puts a finger down on `row`, lets the held answer through and waits until
   * the page has it (held back by `rows`), then lifts the finger: the browser
   * makes the tap's click.
   */
  async function tapWhileAnswering(page: Page, rows: Locator, row: Locator, letThrough: () => void) {
    await row.scrollIntoViewIfNeeded();
    const at = (await row.boundingBox())!;
    const point = { x: Math.round(at.x + at.width / 2), y: Math.round(at.y + at.height / 2) };
    const touch = await page.context().newCDPSession(page);
    await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
    letThrough();
    // Watched frame by frame: a finger kept down too long makes a long press, not a tap.
    await rows.evaluate(
      (list) =>
        new Promise<void>((resolve) => {
          const look = () =>
            list.getAttribute('data-answer-waits') === 'true' ? resolve() : requestAnimationFrame(look);
          look();
        }),
    );
    await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await touch.detach();
  }

  test('on a customer row while the next search answers picks the row tapped', async ({ page }) => {
    const { first, second, names, letThrough, requested } = await tapSetUp(page);
    await page.goto('/repairs/new');
    const box = page.getByRole('searchbox', { name: 'İsim veya telefonla ara' });
    await box.fill(first);
    const rows = await settledResults(box);
    await expect(rows.locator('button.rec-result')).toHaveCount(3);
    await box.fill(second);
    await requested;
    await tapWhileAnswering(page, rows, rows.getByRole('button', { name: names[0] }), letThrough);
    await expect(page.locator('.rec-picked')).toContainText(names[0]!);
  });

  test('on a contact of the list while the next search answers opens the contact tapped', async ({ page }) => {
    const { first, second, names, ids, letThrough, requested } = await tapSetUp(page);
    await page.goto('/contacts');
    const box = page.getByRole('searchbox', { name: 'İsim veya telefon ara' });
    await box.fill(first);
    const rows = page.locator('nav[data-result-rows]');
    await expect(rows).not.toHaveAttribute('aria-busy', 'true');
    await expect(rows.getByRole('link')).toHaveCount(3);
    await box.fill(second);
    await requested;
    await tapWhileAnswering(page, rows, rows.getByRole('link', { name: new RegExp(names[0]!) }), letThrough);
    await expect(page).toHaveURL(new RegExp(`/contacts/${ids[0]}$`));
    await expect(rows.getByRole('link')).toHaveCount(1);
  });
});

/**
 * A pen on a drop-down's hit: its mouse events come with the press and the
 * lift, as a mouse's do, yet it takes the hit as a finger does, only with
 * its tap, so a pen lifted off the list takes nothing.
 */
test('a pen lifted off the drop-down takes nothing, and its tap on a hit takes that hit', async ({ page }) => {
  await signInToShop(page, demo.owner);
  await page.goto('/deals/purchase/products');
  const box = page.getByRole('combobox', { name: 'Ürün adı veya barkod' });
  const list = page.locator(`[id="${await box.getAttribute('aria-controls')}"]`);
  await box.fill('kablosuz');
  await expect(list).not.toHaveAttribute('aria-busy', 'true');
  const hit = list.getByRole('option').first();
  const name = (await hit.locator('strong').textContent())!;
  const at = (await hit.boundingBox())!;
  const onHit = { x: Math.round(at.x + at.width / 2), y: Math.round(at.y + at.height / 2) };
  const pen = await page.context().newCDPSession(page);
  const send = (
    type: 'mouseMoved' | 'mousePressed' | 'mouseReleased',
    point: { x: number; y: number },
    buttons: number,
  ) =>
    pen.send('Input.dispatchMouseEvent', {
      type,
      ...point,
      button: type === 'mouseMoved' ? 'none' : 'left',
      buttons,
      clickCount: type === 'mouseMoved' ? 0 : 1,
      pointerType: 'pen',
    });

  // Waits for the next lift and a task after it: the lift's click, if any, comes in the same task.
  const pressOver = async () => {
    // Kept in an object: a handle to a promise itself would be waited for here.
    const lifted = await page.evaluateHandle(() => ({
      done: new Promise<void>((resolve) =>
        window.addEventListener('pointerup', () => setTimeout(resolve, 0), { capture: true, once: true }),
      ),
    }));
    return () => lifted.evaluate(({ done }) => done);
  };
  await send('mouseMoved', onHit, 0);
  await send('mousePressed', onHit, 1);
  const offList = { x: onHit.x, y: 5 };
  await send('mouseMoved', offList, 1);
  let over = await pressOver();
  await send('mouseReleased', offList, 0);
  await over();
  await expect(box).toHaveValue('kablosuz');
  await expect(page.locator('tr', { hasText: name })).toHaveCount(0);

  await send('mouseMoved', onHit, 0);
  over = await pressOver();
  await send('mousePressed', onHit, 1);
  await send('mouseReleased', onHit, 0);
  await over();
  await expect(page.locator('tr', { hasText: name })).toHaveCount(1);
  await expect(box).toHaveValue('');
  await pen.detach();
});
