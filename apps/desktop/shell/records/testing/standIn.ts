/**
 * Test equipment: the stand-in API of dev/api with its demo data and a demo
 * user signed in. Component tests mock `shell/api/api` with `./api` and call
 * `startStandIn` in `beforeAll`. The stand-in runs as its own process, which
 * keeps it out of the test page's realm (its token signing checks Node's own
 * typed arrays) and out of the program's type graph; in a whole run the
 * files of a worker slot share one (`standInPool.ts`), each file starting
 * from the demo data.
 */
import { cleanup } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach, inject, vi } from 'vitest';
import { sent, target } from './api';
import { TEST_PATIENCE_MS } from '../../testing/patience';
import { launchStandIn, STAND_IN_START_MS } from './standInProcess';

// A file that talks to the stand-in waits for another process over HTTP,
// which shares the cores with the run and whatever else the machine does: an
// answer that takes a tenth of a second on an idle machine (a reset, which
// rebuilds five months of demo data, about one) can take several seconds
// when every core is taken, and a test of many steps a minute. The first
// hook of a file may also wait for its worker slot's stand-in to start
// (STAND_IN_START_MS), which several slots do at once when a run begins.
// A find still has the in-process bound (vitest.setup.ts): the stand-in is
// up by then, and one answer is seconds at most.
vi.setConfig({ testTimeout: TEST_PATIENCE_MS, hookTimeout: STAND_IN_START_MS + TEST_PATIENCE_MS });

export const DEMO_SHOP = '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e81';
export const DEMO_MERKEZ = '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e82';
export const DEMO_BESIKTAS = '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e83';
/** The stand-in sign-in service's client key, and its demo accounts. */
export const DEMO_KEY = 'sb_publishable_ulmora_local_demo_key_notsecret';
export const ACCOUNTS = {
  owner: { email: 'sahip@ulmora.test', password: 'ulmora-sahip' },
  manager: { email: 'mudur@ulmora.test', password: 'ulmora-mudur' },
  staff: { email: 'calisan@ulmora.test', password: 'ulmora-calisan' },
  admin: { email: 'admin@ulmora.test', password: 'ulmora-admin' },
} as const;

/** The stand-in of this file's worker slot, or null when the run has no pool (a config without its global setup). */
async function pooledStandIn(): Promise<{ url: string; stop(): Promise<void> } | null> {
  const pool = inject('standInPool');
  const slot = process.env.VITEST_POOL_ID;
  if (!pool || !slot) return null;
  const response = await fetch(`${pool}/slots/${slot}`, { method: 'POST' });
  const body = (await response.json()) as { url?: string; error?: string };
  if (!response.ok || !body.url)
    throw new Error(`the stand-in pool gave no stand-in: ${body.error ?? response.status}`);
  // Kept for the next file of the slot; the pool ends it with the run.
  return { url: body.url, stop: async () => undefined };
}

async function ownStandIn(): Promise<{ url: string; stop(): Promise<void> }> {
  const running = await launchStandIn();
  const stopAtExit = () => void running.stop();
  process.once('exit', stopAtExit);
  return {
    url: running.url,
    stop: () => {
      process.off('exit', stopAtExit);
      return running.stop();
    },
  };
}

export interface RunningStandIn {
  url: string;
  /** Calls the stand-in as the signed-in user. */
  call(
    method: string,
    path: string,
    body?: unknown,
    headers?: Record<string, string>,
  ): Promise<{ status: number; body: any }>;
  /** Back to the demo data, no test rules pending. */
  reset(): Promise<void>;
  /** Signs another demo account in; later resets keep it. */
  signInAs(account: keyof typeof ACCOUNTS): Promise<void>;
  /** Makes the next matching request(s) fail or be cut off. */
  failNext(rule: {
    path: string;
    method?: string;
    status?: number;
    code?: string;
    details?: unknown;
    drop?: boolean;
    /** Handle the request, then cut the connection: the write is booked and its answer lost. */
    loseAnswer?: boolean;
    times?: number;
  }): Promise<void>;
  /** Holds the next matching request(s) back before they are handled. */
  delayNext(rule: { path: string; method?: string; ms: number; times?: number }): Promise<void>;
  stop(): Promise<void>;
}

async function post(url: string, body: unknown, headers: Record<string, string> = {}) {
  const response = await fetch(url, {
    method: 'POST',
    headers: { 'content-type': 'application/json', ...headers },
    body: JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, body: text ? JSON.parse(text) : null };
}

/**
 * The stand-in for this file, back at the demo data with no test rules
 * pending, and a demo account signed in; the mocked API client then talks
 * to it.
 */
export async function startStandIn(account: keyof typeof ACCOUNTS = 'owner'): Promise<RunningStandIn> {
  const running = (await pooledStandIn()) ?? (await ownStandIn());
  const url = running.url;
  // A stand-in of the pool comes with what the slot's previous file left.
  const reset = await post(`${url}/__test/reset`, {});
  if (reset.status !== 200) throw new Error(`stand-in reset failed: ${JSON.stringify(reset.body)}`);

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
    stop: () => running.stop(),
  };
}

/**
 * The stand-in for every test of this file: started once with `account`
 * signed in, and before each test back at the demo data with no request on
 * record and an empty local storage; what a test rendered is removed after
 * it. The handle answers from the file's first test on.
 */
export function standInForEachTest(account: keyof typeof ACCOUNTS = 'owner'): RunningStandIn {
  let running: RunningStandIn | undefined;
  const handle = new Proxy({} as RunningStandIn, {
    get(_, key) {
      if (!running) throw new Error('the stand-in is used before it has started');
      return Reflect.get(running, key);
    },
  });
  beforeAll(async () => {
    running = await startStandIn(account);
  });
  // A stand-in that never started has nothing to stop (its start's failure says why).
  afterAll(() => running?.stop());
  beforeEach(async () => {
    await handle.reset();
    sent.length = 0;
    localStorage.clear();
  });
  afterEach(cleanup);
  return handle;
}
