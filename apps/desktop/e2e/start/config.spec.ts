import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, test } from '@playwright/test';
import { buildAndServe, type BuiltPage } from '../support/builtPage';

/**
 * A build whose configuration fails its check mounts nothing. The page must
 * not keep spinning behind the loading view that index.html carries: the root
 * is left empty and the developer's message is the script's error.
 */

const desktopDir = fileURLToPath(new URL('../../', import.meta.url));
let built: BuiltPage | undefined;

test.beforeAll(async () => {
  built = await buildAndServe({
    name: 'bad-config',
    root: desktopDir,
    configFile: join(desktopDir, 'vite.config.ts'),
    // An API address with a path: every request would go to /v1/v1/….
    env: { VITE_API_URL: 'https://api.example.com/v1', VITE_SUPABASE_URL: 'http://127.0.0.1:9' },
  });
});

test.afterAll(async () => {
  await built?.close();
});

test('a configuration that fails its check leaves the page empty, with the developer’s message as its error', async ({
  page,
}) => {
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${built!.url}/`);
  await expect.poll(() => errors).toEqual([expect.stringContaining('VITE_API_URL')]);
  expect(errors[0]).toContain('apps/desktop/.env.example');
  await expect(page.locator('#root')).toBeEmpty();
  await expect(page.getByText('Yükleniyor…')).toHaveCount(0);
});
