/**
 * Test equipment: the stand-in API of dev/api, started as its own process on
 * a free loopback port with its demo data, and a demo user signed in.
 * Component tests mock `shell/api/api` with `./api` and call `startStandIn`
 * in `beforeAll`. Its own process keeps it out of the test page's realm (its
 * token signing checks Node's own typed arrays) and out of the program's
 * type graph.
 */
import { spawn, type ChildProcess } from 'node:child_process';
import { createServer } from 'node:net';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { target } from './api';

export const DEMO_SHOP = '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e81';
export const DEMO_MERKEZ = '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e82';
export const DEMO_BESIKTAS = '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e83';
const DEMO_KEY = 'sb_publishable_ulmora_local_demo_key_notsecret';
const ACCOUNTS = {
  owner: { email: 'sahip@ulmora.test', password: 'ulmora-sahip' },
  manager: { email: 'mudur@ulmora.test', password: 'ulmora-mudur' },
  staff: { email: 'calisan@ulmora.test', password: 'ulmora-calisan' },
  admin: { email: 'admin@ulmora.test', password: 'ulmora-admin' },
} as const;

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../../../../..');
const TSX = join(ROOT, 'node_modules/tsx/dist/cli.mjs');
const MAIN = join(ROOT, 'dev/api/src/main.ts');

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const address = probe.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      probe.close(() => resolve(port));
    });
  });
}

async function waitUntilUp(url: string, child: ChildProcess, log: () => string): Promise<void> {
  const deadline = Date.now() + 30_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`the stand-in stopped at start:\n${log()}`);
    try {
      const response = await fetch(`${url}/__test/hooks`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`the stand-in did not come up at ${url}:\n${log()}`);
}

export interface RunningStandIn {
  url: string;
  /** Calls the stand-in as the signed-in user. */
  call(method: string, path: string, body?: unknown, headers?: Record<string, string>): Promise<{ status: number; body: any }>;
  /** Back to the demo data, no test rules pending. */
  reset(): Promise<void>;
  /** Signs another demo account in; later resets keep it. */
  signInAs(account: keyof typeof ACCOUNTS): Promise<void>;
  /** Makes the next matching request(s) fail or be cut off. */
  failNext(rule: { path: string; method?: string; status?: number; code?: string; details?: unknown; drop?: boolean; times?: number }): Promise<void>;
  /** Holds the next matching request(s) back before they are handled. */
  delayNext(rule: { path: string; method?: string; ms: number; times?: number }): Promise<void>;
  stop(): Promise<void>;
}

async function post(url: string, body: unknown, headers: Record<string, string> = {}) {
  const response = await fetch(url, { method: 'POST', headers: { 'content-type': 'application/json', ...headers }, body: JSON.stringify(body) });
  const text = await response.text();
  return { status: response.status, body: text ? JSON.parse(text) : null };
}

/** Starts a stand-in and signs a demo account in; the mocked API client then talks to it. */
export async function startStandIn(account: keyof typeof ACCOUNTS = 'owner'): Promise<RunningStandIn> {
  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  let output = '';
  const child = spawn(process.execPath, [TSX, MAIN], {
    env: { ...process.env, ULMORA_API_PORT: String(port), ULMORA_API_TEST_HOOKS: '1', ULMORA_API_DATA: '' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  child.stdout?.on('data', (chunk: Buffer) => (output += chunk.toString()));
  child.stderr?.on('data', (chunk: Buffer) => (output += chunk.toString()));
  const stopChild = () => {
    if (child.exitCode === null) child.kill('SIGTERM');
  };
  process.once('exit', stopChild);
  try {
    await waitUntilUp(url, child, () => output);
  } catch (error) {
    stopChild();
    throw error;
  }

  let current = account;
  const signIn = async () => {
    const { email, password } = ACCOUNTS[current];
    const answer = await post(`${url}/auth/v1/token?grant_type=password`, { email, password }, { apikey: DEMO_KEY });
    if (answer.status !== 200) throw new Error(`stand-in sign-in failed: ${JSON.stringify(answer.body)}`);
    target.url = url;
    target.token = (answer.body as { access_token: string }).access_token;
  };
  await signIn();

  return {
    url,
    async call(method, path, body, headers = {}) {
      const response = await fetch(`${url}${path}`, {
        method,
        headers: {
          authorization: `Bearer ${target.token}`,
          'x-desktop-version': '0.1.2',
          ...(body !== undefined ? { 'content-type': 'application/json' } : {}),
          ...headers,
        },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const text = await response.text();
      return { status: response.status, body: text ? JSON.parse(text) : null };
    },
    async reset() {
      await post(`${url}/__test/reset`, {});
      await signIn();
    },
    async signInAs(next) {
      current = next;
      await signIn();
    },
    async failNext(rule) {
      const answer = await post(`${url}/__test/fail-next`, rule);
      if (answer.status !== 200) throw new Error(`fail-next refused: ${JSON.stringify(answer.body)}`);
    },
    async delayNext(rule) {
      const answer = await post(`${url}/__test/delay-next`, rule);
      if (answer.status !== 200) throw new Error(`delay-next refused: ${JSON.stringify(answer.body)}`);
    },
    stop: () =>
      new Promise<void>((resolve) => {
        process.off('exit', stopChild);
        if (child.exitCode !== null) return resolve();
        child.once('exit', () => resolve());
        child.kill('SIGTERM');
      }),
  };
}
