import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { Page } from '@playwright/test';
import { demo, expect, sidebar, signInToShop, test } from '../support/standIn';

/**
 * The colour-contrast rule of axe-core (WCAG AA, 4.5:1 for text) over the
 * lists that show voided records, in both themes: a voided row is drawn so
 * that it still reads.
 */

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

/** The nodes inside `selector` that fail the contrast rule, with axe's reason. */
async function contrastFailures(page: Page, selector: string): Promise<string[]> {
  await page.addScriptTag({ content: axeSource });
  return page.evaluate(async (include) => {
    const axe = (window as unknown as { axe: { run: (...args: unknown[]) => Promise<AxeResult> } }).axe;
    interface AxeResult {
      violations: { nodes: { target: string[]; failureSummary?: string }[] }[];
    }
    const result = await axe.run({ include: [include] }, { runOnly: ['color-contrast'] });
    return result.violations.flatMap((violation) =>
      violation.nodes.map((node) => `${node.target.join(' ')}: ${node.failureSummary ?? ''}`),
    );
  }, selector);
}

const screens = [
  { path: '/deals', rows: '.trade-row-voided' },
  { path: '/money', rows: '.acc-row-voided' },
];

for (const theme of ['Açık', 'Koyu']) {
  test(`voided rows keep a readable contrast in the theme "${theme}"`, async ({ page }) => {
    await signInToShop(page, demo.owner);
    await sidebar(page).getByRole('radio', { name: theme }).click();
    for (const screen of screens) {
      await page.goto(screen.path);
      await expect(page.locator(screen.rows).first(), screen.path).toBeVisible();
      expect(await contrastFailures(page, screen.rows), screen.path).toEqual([]);
    }
  });
}
