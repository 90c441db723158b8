import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEMO_PUBLISHABLE_KEY } from '../src/options.ts';
import { readStateFile } from '../src/store/store.ts';
import { DEMO_ACCOUNTS } from './helpers.ts';

/** How long the listener may take to start (as long as the front-end's tests give it). */
const START_MS = 150_000;

/** The real listener, started the way `npm run start` starts it, on a free loopback port. */
let child: ChildProcess;
let base = '';
let dir = '';
let output = '';

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const address = probe.address();
      probe.close(() => resolve(typeof address === 'object' && address ? address.port : 0));
    });
  });
}

beforeAll(async () => {
  dir = mkdtempSync(join(tmpdir(), 'ulmora-api-server-'));
  const port = await freePort();
  base = `http://127.0.0.1:${port}`;
  child = spawn(process.execPath, ['--import', 'tsx', 'src/main.ts'], {
    cwd: join(import.meta.dirname, '..'),
    env: {
      ...process.env,
      ULMORA_API_PORT: String(port),
      ULMORA_API_DATA: join(dir, 'data.json'),
      ULMORA_API_RESET_INTERVAL: '0',
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  child.stdout!.on('data', (chunk) => (output += chunk));
  child.stderr!.on('data', (chunk) => (output += chunk));
  // A start takes a second on an idle machine and far longer when every core
  // is taken: the wait tells a hung start from a slow one, never more.
  const deadline = Date.now() + START_MS;
  while (!output.includes('listening on')) {
    if (Date.now() > deadline || child.exitCode !== null) throw new Error(`the stand-in did not start:\n${output}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}, START_MS + 10_000);

afterAll(() => {
  if (child.exitCode === null) child.kill('SIGKILL');
  rmSync(dir, { recursive: true, force: true });
});

describe('the listening stand-in', () => {
  it('listens on loopback only', () => {
    expect(output).toContain(`listening on ${base}`);
  });

  it('answers a preflight from the desktop scheme and then a sign-in over the network', async () => {
    const preflight = await fetch(`${base}/auth/v1/token?grant_type=password`, {
      method: 'OPTIONS',
      headers: {
        origin: 'ulmora://localhost',
        'access-control-request-method': 'POST',
        'access-control-request-headers': 'apikey,content-type,x-client-info,x-supabase-api-version',
      },
    });
    expect(preflight.headers.get('access-control-allow-origin')).toBe('ulmora://localhost');
    const signIn = await fetch(`${base}/auth/v1/token?grant_type=password`, {
      method: 'POST',
      headers: { origin: 'ulmora://localhost', apikey: DEMO_PUBLISHABLE_KEY, 'content-type': 'application/json' },
      body: JSON.stringify({ email: DEMO_ACCOUNTS.manager.email, password: DEMO_ACCOUNTS.manager.password }),
    });
    expect(signIn.status).toBe(200);
    expect(signIn.headers.get('access-control-allow-origin')).toBe('ulmora://localhost');
  });

  it('a dropped request reaches the client as a network failure', async () => {
    await fetch(`${base}/__test/fail-next`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ path: '/v1/me', drop: true }),
    });
    await expect(fetch(`${base}/v1/me`)).rejects.toThrow();
    expect((await fetch(`${base}/v1/me`)).status).toBe(401);
  });

  it('keeps its data in the file when stopped', async () => {
    const stopped = new Promise((resolve) => child.once('exit', resolve));
    child.kill('SIGTERM');
    await stopped;
    const kept = readStateFile(join(dir, 'data.json'));
    expect(kept?.authSessions.length).toBeGreaterThan(0);
  }, 10_000);
});
