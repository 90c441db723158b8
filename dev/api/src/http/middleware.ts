import { createHash } from 'node:crypto';
import type { Context, MiddlewareHandler } from 'hono';
import { cors } from 'hono/cors';
import type { Bus } from '../bus.ts';
import type { Store } from '../store/store.ts';
import { errorBody } from './errors.ts';

/**
 * The program's own origins: its desktop scheme (on Windows, WebView2's plain-http name of its own), and any
 * loopback port (the web build and the tests).
 */
export function allowedOrigin(origin: string): string | null {
  if (origin === 'ulmora://localhost' || origin === 'http://ulmora.localhost') return origin;
  if (/^http:\/\/(127\.0\.0\.1|localhost|\[::1\])(:\d{1,5})?$/.test(origin)) return origin;
  return null;
}

export const corsMiddleware = cors({
  origin: (origin) => allowedOrigin(origin),
  allowMethods: ['GET', 'HEAD', 'POST', 'PUT', 'PATCH', 'DELETE', 'OPTIONS'],
  allowHeaders: [
    'authorization',
    'content-type',
    'x-desktop-version',
    'x-branch-id',
    'idempotency-key',
    // Sent by the hosted sign-in service's client library.
    'apikey',
    'x-client-info',
    'x-supabase-api-version',
  ],
  exposeHeaders: ['x-supabase-api-version', 'content-disposition'],
  maxAge: 600,
});

function parseVersion(text: string): number[] | null {
  const match = /^(\d+)\.(\d+)\.(\d+)$/.exec(text.trim());
  return match ? [Number(match[1]), Number(match[2]), Number(match[3])] : null;
}

/** True when `version` is older than `minimum` (both "major.minor.patch"); an unreadable version counts as older. */
export function isOutdated(version: string, minimum: string): boolean {
  const have = parseVersion(version);
  const need = parseVersion(minimum);
  if (!need) throw new Error(`minimum desktop version "${minimum}" is not major.minor.patch`);
  if (!have) return true;
  for (let i = 0; i < 3; i++) {
    if (have[i]! !== need[i]!) return have[i]! < need[i]!;
  }
  return false;
}

/**
 * The desktop program names its version on every request; a version that the
 * API no longer serves gets "app_outdated" whatever it asked for. Requests
 * without the header (other clients, tools) pass.
 */
export function desktopVersionCheck(minimum: () => string): MiddlewareHandler {
  return async (c, next) => {
    const version = c.req.header('x-desktop-version');
    if (version !== undefined && isOutdated(version, minimum())) {
      return c.json(errorBody('app_outdated', { minimum: minimum() }), 426);
    }
    await next();
  };
}

/**
 * Every write is one transaction: when the answer is not a success (a refusal
 * thrown anywhere in the handler included), the state goes back to what it was
 * before the request, so nothing of a refused request is stored. Writes run
 * one at a time, so that rolling one back never undoes another; a repeated
 * write with the same idempotency key therefore always finds the first one's
 * answer.
 */
export function writeTransaction(store: Store, committed: () => void = () => {}): MiddlewareHandler {
  let queue: Promise<void> = Promise.resolve();
  return async (c, next) => {
    if (c.req.method === 'GET' || c.req.method === 'HEAD' || c.req.method === 'OPTIONS') return next();
    const previous = queue;
    let release!: () => void;
    queue = new Promise((resolve) => (release = resolve));
    await previous;
    try {
      const before = structuredClone(store.state);
      await next();
      if (c.error || c.res.status >= 400) {
        store.state = before;
      } else {
        store.changed();
        committed();
      }
    } finally {
      release();
    }
  };
}

const KEY_HEADER = 'idempotency-key';

/**
 * Writes sent with an "Idempotency-Key" are booked once: the first successful
 * answer is kept under the caller, the route, the branch the request works in
 * and the key, and a repeat with the same body gets that answer again without
 * booking anything. A repeat with another body (a corrected retry after a
 * lost answer, say) is refused as `idempotency_key_reused`, and books
 * nothing; a failed attempt keeps nothing, so it may be retried with the same
 * key.
 *
 * The kept answer goes only to a caller who may still make the write: a
 * member removed or demoted since gets the refusal a new write gets.
 */
export function idempotency(store: Store, bus: Bus, scopeOf: (c: Context) => string | null): MiddlewareHandler {
  return async (c, next) => {
    const key = c.req.header(KEY_HEADER);
    if (key === undefined || c.req.method === 'GET') return next();
    if (key.length < 8 || key.length > 100) {
      return c.json(
        errorBody('validation_failed', {
          issues: [{ path: ['Idempotency-Key'], message: 'key of 8 to 100 characters' }],
        }),
        400,
      );
    }
    const who = scopeOf(c);
    if (!who) return next();
    const path = new URL(c.req.url).pathname;
    // A shop's routes work in the branch that x-branch-id names (and answer
    // for it): the same key in another branch is another write.
    const branch = path.startsWith('/v1/shops/') ? (c.req.header('x-branch-id') ?? '').toLowerCase() : '';
    const slot = `${who} ${c.req.method} ${path} ${branch} ${key}`;
    const text = await c.req.text();
    const fingerprint = createHash('sha256').update(text).digest('hex');
    const stored = store.state.idempotency[slot];
    if (stored) {
      if (stored.fingerprint !== fingerprint) {
        // Not an input error: the values may well be right, only the key is
        // spent. The client tells the clerk that the first attempt stands.
        return c.json(errorBody('idempotency_key_reused'), 409);
      }
      if (await accessRefused(store, bus, c, next)) return;
      c.res = undefined;
      c.error = undefined;
      c.res = stored.status === 204 ? c.body(null, 204) : c.json(stored.body as object, stored.status as 200);
      return;
    }
    await next();
    if (!c.error && c.res.status >= 200 && c.res.status < 300) {
      const body: unknown =
        c.res.status === 204
          ? null
          : await c.res
              .clone()
              .json()
              .catch(() => null);
      pruneOldAnswers(store);
      store.state.idempotency[slot] = { fingerprint, status: c.res.status, body, storedAt: store.nowIso() };
    }
  };
}

/**
 * Runs the write again on a copy of the state, heard by nobody, to learn
 * whether the caller may still make it. A refusal of the caller (401, 403)
 * stays as the answer; anything else the second run says (the record is
 * booked already, say) is dropped with the copy.
 */
async function accessRefused(store: Store, bus: Bus, c: Context, next: () => Promise<void>): Promise<boolean> {
  const kept = store.state;
  store.state = structuredClone(kept);
  try {
    await bus.unheard(next);
  } finally {
    store.state = kept;
  }
  return c.res.status === 401 || c.res.status === 403;
}

/** Kept answers older than a day are dropped: a client repeats a write within seconds, not days. */
function pruneOldAnswers(store: Store) {
  const limit = store.now().getTime() - 86_400_000;
  for (const [slot, answer] of Object.entries(store.state.idempotency)) {
    if (Date.parse(answer.storedAt) < limit) delete store.state.idempotency[slot];
  }
}
