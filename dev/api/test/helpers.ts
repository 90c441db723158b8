import { vi } from 'vitest';
import { createApp, type StandIn } from '../src/app.ts';
import { TokenSigner } from '../src/auth/tokens.ts';
import { DEMO_PUBLISHABLE_KEY } from '../src/options.ts';
import { DEMO_ACCOUNTS, DEMO_IDS, demoState } from '../src/store/demo.ts';
import type { State } from '../src/store/types.ts';

/** The instant every test starts at: the demo is built around it and the clock stays there unless a test moves it. */
export const NOW = new Date('2026-12-13T09:30:00.000Z');
export const SHOP = DEMO_IDS.shop;
export const MERKEZ = DEMO_IDS.branchMerkez;
export const BESIKTAS = DEMO_IDS.branchBesiktas;
export const VERSION = '0.1.2';

let demo: State | null = null;

/** A fresh stand-in over its own copy of the demo data (built once per test file, copied for each test). */
export function standIn(overrides: Parameters<typeof createApp>[0] = {}): StandIn {
  demo ??= demoState(NOW);
  return createApp({
    state: structuredClone(demo),
    now: () => new Date(NOW),
    log: () => {},
    jwtSecret: 'test-secret-of-at-least-32-characters!',
    ...overrides,
  });
}

export interface Answer<T = any> {
  status: number;
  body: T;
  headers: Headers;
}

async function read(response: Response): Promise<Answer> {
  const text = await response.text();
  let body: unknown = null;
  if (text) {
    try {
      body = JSON.parse(text);
    } catch {
      body = text;
    }
  }
  return { status: response.status, body, headers: response.headers };
}

export async function signIn(s: StandIn, account: keyof typeof DEMO_ACCOUNTS) {
  const { email, password } = DEMO_ACCOUNTS[account];
  const answer = await read(
    await s.app.request('/auth/v1/token?grant_type=password', {
      method: 'POST',
      headers: { apikey: DEMO_PUBLISHABLE_KEY, 'content-type': 'application/json' },
      body: JSON.stringify({ email, password }),
    }),
  );
  if (answer.status !== 200) throw new Error(`sign-in of ${account} failed: ${JSON.stringify(answer.body)}`);
  return answer.body as { access_token: string; refresh_token: string; expires_at: number; user: { id: string } };
}

/** A client of the API as the desktop program calls it: bearer token, version header, optional branch and key. */
export function client(s: StandIn, token: string | null, extra: Record<string, string> = {}) {
  const call = async (method: string, path: string, body?: unknown, headers: Record<string, string> = {}) => {
    const all: Record<string, string> = { 'x-desktop-version': VERSION, ...extra, ...headers };
    if (token) all.authorization = `Bearer ${token}`;
    if (body !== undefined) all['content-type'] = 'application/json';
    const init: RequestInit = { method, headers: all };
    if (body !== undefined) init.body = typeof body === 'string' ? body : JSON.stringify(body);
    return read(await s.app.request(path, init));
  };
  return {
    get: (path: string, headers?: Record<string, string>) => call('GET', path, undefined, headers),
    post: (path: string, body?: unknown, headers?: Record<string, string>) => call('POST', path, body ?? {}, headers),
    patch: (path: string, body: unknown, headers?: Record<string, string>) => call('PATCH', path, body, headers),
    put: (path: string, body: unknown, headers?: Record<string, string>) => call('PUT', path, body, headers),
    delete: (path: string, headers?: Record<string, string>) => call('DELETE', path, undefined, headers),
  };
}

export async function as(s: StandIn, account: keyof typeof DEMO_ACCOUNTS, extra: Record<string, string> = {}) {
  const session = await signIn(s, account);
  return client(s, session.access_token, extra);
}

export async function authCall(s: StandIn, path: string, body: unknown, headers: Record<string, string> = {}) {
  return read(
    await s.app.request(`/auth/v1${path}`, {
      method: 'POST',
      headers: { apikey: DEMO_PUBLISHABLE_KEY, 'content-type': 'application/json', ...headers },
      body: JSON.stringify(body),
    }),
  );
}

/**
 * Holds a write sent with this token at one of its sign-in checks until the
 * test lets it go on: the one inside its turn (`turn`), or the one at the
 * door, before its body is read (`door`); the other passes. `reached`
 * resolves once the write is that far. The test restores the spy
 * (`vi.restoreAllMocks`).
 */
export function holdWriteOf(s: StandIn, token: string, at: 'turn' | 'door' = 'turn') {
  let arrive!: () => void;
  let release!: () => void;
  const reached = new Promise<void>((resolve) => (arrive = resolve));
  const released = new Promise<void>((resolve) => (release = resolve));
  const verify = TokenSigner.prototype.verify;
  vi.spyOn(TokenSigner.prototype, 'verify').mockImplementation(async function (this: TokenSigner, t, now) {
    if (t === token && s.store.writing === (at === 'turn')) {
      arrive();
      await released;
    }
    return verify.call(this, t, now);
  });
  return { reached, release };
}

export { DEMO_ACCOUNTS, DEMO_IDS, read };
