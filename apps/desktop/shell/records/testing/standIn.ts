/**
 * Test equipment: the stand-in API of dev/api served on a free loopback port
 * inside the test process, over its own copy of the demo data, with a demo
 * user signed in. Component tests mock `shell/api/api` with `./api` and call
 * `startStandIn` in `beforeAll`.
 */
import type { AddressInfo } from 'node:net';
import { target } from './api';

/** The moment the demo data is built around. */
export const DEMO_NOW = new Date('2026-12-13T09:30:00.000Z');
export const DEMO_SHOP = '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e81';
export const DEMO_MERKEZ = '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e82';
export const DEMO_BESIKTAS = '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e83';
const DEMO_KEY = 'sb_publishable_ulmora_local_demo_key_notsecret';
const ACCOUNTS = {
  owner: { email: 'sahip@ulmora.test', password: 'ulmora-sahip' },
  admin: { email: 'admin@ulmora.test', password: 'ulmora-admin' },
} as const;

interface HonoLike {
  fetch(request: Request, env?: unknown): Response | Promise<Response>;
}
interface StandInModule {
  createApp(input: Record<string, unknown>): { app: HonoLike };
}
interface NodeServerModule {
  serve(options: { fetch: HonoLike['fetch']; port: number; hostname: string }, listening?: (info: AddressInfo) => void): {
    close(done?: () => void): void;
    closeAllConnections?(): void;
  };
}

// The stand-in is test equipment of its own workspace: it is loaded by path at
// run time and never becomes part of the program's type graph or bundle.
const STAND_IN_APP = new URL('../../../../../dev/api/src/app.ts', import.meta.url).pathname;
const NODE_SERVER = '@hono/node-server';

export interface RunningStandIn {
  url: string;
  /** Calls the stand-in as the signed-in user. */
  call(method: string, path: string, body?: unknown, headers?: Record<string, string>): Promise<{ status: number; body: any }>;
  /** Back to the demo data, no test rules pending. */
  reset(): Promise<void>;
  /** Makes the next matching request(s) fail or be cut off. */
  failNext(rule: { path: string; method?: string; status?: number; code?: string; details?: unknown; drop?: boolean; times?: number }): Promise<void>;
  stop(): Promise<void>;
}

async function post(url: string, body: unknown, headers: Record<string, string> = {}) {
  const response = await fetch(url, { method: 'POST', headers: { 'content-type': 'application/json', ...headers }, body: JSON.stringify(body) });
  const text = await response.text();
  return { status: response.status, body: text ? JSON.parse(text) : null };
}

/** Starts a stand-in and signs a demo account in; the mocked API client then talks to it. */
export async function startStandIn(account: keyof typeof ACCOUNTS = 'owner'): Promise<RunningStandIn> {
  const { createApp } = (await import(/* @vite-ignore */ STAND_IN_APP)) as StandInModule;
  const { serve } = (await import(/* @vite-ignore */ NODE_SERVER)) as NodeServerModule;
  const { app } = createApp({ now: () => new Date(DEMO_NOW), log: (line: string) => console.error(line), jwtSecret: 'component-tests-secret-of-32-characters!' });
  let server: ReturnType<NodeServerModule['serve']> | undefined;
  const port = await new Promise<number>((resolve) => {
    server = serve({ fetch: app.fetch, port: 0, hostname: '127.0.0.1' }, (info) => resolve(info.port));
  });
  const url = `http://127.0.0.1:${port}`;

  const signIn = async () => {
    const { email, password } = ACCOUNTS[account];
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
    async failNext(rule) {
      const answer = await post(`${url}/__test/fail-next`, rule);
      if (answer.status !== 200) throw new Error(`fail-next refused: ${JSON.stringify(answer.body)}`);
    },
    stop: () =>
      new Promise<void>((resolve) => {
        if (!server) return resolve();
        server.close(() => resolve());
        // Kept-alive client connections would hold the close open.
        server.closeAllConnections?.();
      }),
  };
}
