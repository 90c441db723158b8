import { join } from 'node:path';
import type { Request } from '@playwright/test';
import { fileURLToPath } from 'node:url';
import { buildAndServe, type BuiltPage } from '../support/builtPage';
import { countPrints, printCount, printedDocument } from '../support/printing';
import { expect, test } from '../support/standIn';

/**
 * The print routine in Chromium, handed documents that a template should
 * never make: whatever they hold, nothing of them runs, loads, restyles the
 * program's page or replaces a property of its document, and the document
 * itself still prints. The test page is the print routine alone, without a
 * policy of its own, as in a plain browser.
 */

const benchDir = fileURLToPath(new URL('./bench/', import.meta.url));
let built: BuiltPage | undefined;
let benchUrl = '';

test.beforeAll(async () => {
  built = await buildAndServe({ name: 'print-bench', configFile: join(benchDir, 'vite.config.ts'), env: {} });
  benchUrl = built.url;
});

test.afterAll(async () => {
  await built?.close();
});

/** Where nothing may be fetched from: a loopback port where nobody listens. */
const TRAP = 'http://127.0.0.1:9/trap';
const REFUSED = 'refused by the policy';
const ran = "parent.__ran = (parent.__ran || []).concat('ran')";

const hostile: [string, string][] = [
  [
    'named forms and images that would replace document.createElement',
    '<form name="createElement"></form><img name="createElement"><form name="getElementById"><input name="remove"></form>',
  ],
  [
    'a closing brace in a style that would hide the program',
    '<style>} body { display: none !important; } @media print {</style>',
  ],
  [
    'SVG set and animate that write href',
    `<svg><a><set attributeName="href" to="javascript:${ran}"/><text y="20">svg</text></a>` +
      `<image width="9" height="9"><set attributeName="href" to="${TRAP}/set"/></image>` +
      `<image width="9" height="9"><animate attributeName="href" values="${TRAP}/animate" dur="1s"/></image></svg>`,
  ],
  ['a style sheet import', `<style>@import url("${TRAP}/import.css");</style>`],
  ['a video poster', `<video poster="${TRAP}/poster"></video>`],
  [
    'url() in a style sheet, a style attribute and a font',
    `<style>.b { background: url("${TRAP}/css") } @font-face { font-family: t; src: url("${TRAP}/font") } p { font-family: t }</style>` +
      `<div class="b" style="background-image: url('${TRAP}/inline')">b</div><p>p</p>`,
  ],
  ['a script and an event handler', `<script>${ran}</script><img src="x" onerror="${ran}"><svg onload="${ran}"></svg>`],
  ['a refresh to elsewhere', `<meta http-equiv="refresh" content="0;url=${TRAP}/refresh">`],
  [
    'links that load or prefetch',
    `<link rel="stylesheet" href="${TRAP}/link.css"><link rel="prefetch" href="${TRAP}/prefetch">`,
  ],
  [
    'frames, objects and embeds',
    `<iframe src="${TRAP}/frame"></iframe><object data="${TRAP}/object"></object><embed src="${TRAP}/embed">`,
  ],
  [
    'a base address and images',
    `<base href="${TRAP}/"><img src="relative.png"><img src="${TRAP}/img" srcset="${TRAP}/srcset 2x">`,
  ],
];

test('a printed document runs, loads and changes nothing of the page, whatever markup it holds', async ({ page }) => {
  // Chromium reports a request that the policy refuses too, as failed with "csp"; only such a refusal is
  // allowed. Each outcome is awaited, so the check waits for what was asked and never on the clock.
  const outcomes: Promise<string>[] = [];
  const settle = new Map<Request, (outcome: string) => void>();
  page.on('request', (request) => {
    if (request.url().startsWith(TRAP)) outcomes.push(new Promise((resolve) => settle.set(request, resolve)));
  });
  page.on('requestfinished', (request) => settle.get(request)?.(`loaded ${request.url()}`));
  page.on('requestfailed', (request) =>
    settle.get(request)?.(request.failure()?.errorText === 'csp' ? REFUSED : `sent ${request.url()}`),
  );
  await countPrints(page);
  await page.goto(benchUrl);
  await expect(page.locator('#program')).toBeVisible();

  for (const [index, [name, markup]] of hostile.entries()) {
    await test.step(name, async () => {
      const html = `<!DOCTYPE html><html><head><style>.label { font-weight: 800; }</style></head><body>${markup}<div class="label">Etiket ${index}</div></body></html>`;
      await page.evaluate((document) => window.printBench.printHtml(document), html);
      // The frame prints once its document and everything that holds up its load are in.
      await expect.poll(() => printCount(page)).toBe(index + 1);
      await expect(printedDocument(page).locator('.label')).toHaveText(`Etiket ${index}`);
      await expect(printedDocument(page).locator('.label')).toHaveCSS('font-weight', '800');

      expect((await Promise.all(outcomes)).filter((outcome) => outcome !== REFUSED)).toEqual([]);
      expect(await page.evaluate(() => (window as unknown as { __ran?: unknown }).__ran)).toBeUndefined();
      expect(await page.evaluate(() => document.createElement('div') instanceof HTMLDivElement)).toBe(true);
      expect(await page.evaluate(() => document.getElementById('program')?.textContent)).toBe('Program');
      await expect(page.locator('#program')).toBeVisible();
      await expect(page.locator('iframe')).toHaveCount(1);
      await expect(page.locator('iframe')).toHaveAttribute('sandbox', 'allow-same-origin allow-modals');
    });
  }
});
