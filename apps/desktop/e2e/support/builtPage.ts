import { createReadStream, mkdtempSync, rmSync, statSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';

const types: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.woff2': 'font/woff2',
};

export interface BuiltPage {
  /** The page's origin, without a trailing slash. */
  url: string;
  close(): Promise<void>;
}

/**
 * Builds a front-end with Vite into a folder of its own, with `env` set for
 * the build alone, and serves it on the loopback interface as the desktop
 * host does: a path that is not a file gets index.html, so the page's router
 * answers. Nothing is cached, so each test loads what the build made.
 */
export async function buildAndServe(options: {
  name: string;
  configFile: string;
  root?: string;
  env: Record<string, string>;
}): Promise<BuiltPage> {
  const outDir = mkdtempSync(join(tmpdir(), `ulmora-${options.name}-`));
  let server: Server | undefined;
  const close = async () => {
    await new Promise<void>((resolve) => (server ? server.close(() => resolve()) : resolve()));
    rmSync(outDir, { recursive: true, force: true });
  };
  try {
    const before = Object.fromEntries(Object.keys(options.env).map((key) => [key, process.env[key]]));
    Object.assign(process.env, options.env);
    try {
      const { build } = await import('vite');
      await build({
        ...(options.root ? { root: options.root } : {}),
        configFile: options.configFile,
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
      res.writeHead(200, {
        'content-type': types[extname(file)] ?? 'application/octet-stream',
        'cache-control': 'no-store',
      });
      createReadStream(file).pipe(res);
    });
    await new Promise<void>((resolve) => server!.listen(0, '127.0.0.1', resolve));
    const address = server.address();
    return { url: `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`, close };
  } catch (error) {
    await close();
    throw error;
  }
}
