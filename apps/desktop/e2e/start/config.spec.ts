import { createReadStream, mkdtempSync, rmSync, statSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, test } from '@playwright/test';

/**
 * A build whose configuration fails its check mounts nothing. The page must
 * not keep spinning behind the loading view that index.html carries: the root
 * is left empty and the developer's message is the script's error.
 */

const desktopDir = fileURLToPath(new URL('../../', import.meta.url));
let outDir = '';
let server: Server | undefined;
let pageUrl = '';

const types: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.woff2': 'font/woff2',
};

test.beforeAll(async () => {
  test.setTimeout(180_000);
  outDir = mkdtempSync(join(tmpdir(), 'ulmora-bad-config-'));
  // An API address with a path: every request would go to /v1/v1/….
  const env = { VITE_API_URL: 'https://api.example.com/v1', VITE_SUPABASE_URL: 'http://127.0.0.1:9' };
  const before = Object.fromEntries(Object.keys(env).map((key) => [key, process.env[key]]));
  Object.assign(process.env, env);
  try {
    const { build } = await import('vite');
    await build({
      root: desktopDir,
      configFile: join(desktopDir, 'vite.config.ts'),
      build: { outDir, emptyOutDir: true },
      logLevel: 'warn',
    });
  } finally {
    for (const [key, value] of Object.entries(before)) {
      if (value === undefined) delete process.env[key];
      else process.env[key] = value;
    }
  }

  server = createServer((req, res) => {
    let file = join(outDir, 'index.html');
    try {
      const candidate = normalize(join(outDir, decodeURIComponent((req.url ?? '/').split('?')[0]!)));
      if (candidate.startsWith(outDir + sep) && statSync(candidate).isFile()) file = candidate;
    } catch {
      // not a file: the page itself
    }
    res.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(res);
  });
  await new Promise<void>((resolve) => server!.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  pageUrl = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}/`;
});

test.afterAll(async () => {
  await new Promise<void>((resolve) => (server ? server.close(() => resolve()) : resolve()));
  if (outDir) rmSync(outDir, { recursive: true, force: true });
});

test('a configuration that fails its check leaves the page empty, with the developer’s message as its error', async ({
  page,
}) => {
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(pageUrl);
  await expect.poll(() => errors).toEqual([expect.stringContaining('VITE_API_URL')]);
  expect(errors[0]).toContain('apps/desktop/.env.example');
  await expect(page.locator('#root')).toBeEmpty();
  await expect(page.getByText('Yükleniyor…')).toHaveCount(0);
});
