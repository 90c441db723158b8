import { createHash } from 'node:crypto';
import type { IncomingMessage } from 'node:http';
import type { Context, MiddlewareHandler } from 'hono';
import { cors } from 'hono/cors';
import { matchedRoutes } from 'hono/route';
import { METHOD_NAME_ALL } from 'hono/router';
import type { Store } from '../store/store.ts';
import { ClientLeft, errorBody } from './errors.ts';
import { incomingOf, inviteBody, lastOnConnection } from './listener.ts';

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
  return async (c, next) => outdatedRefusal(c, minimum()) ?? next();
}

/** The "app_outdated" answer to a program older than `minimum`, or null. */
export function outdatedRefusal(c: Context, minimum: string): Response | null {
  const version = c.req.header('x-desktop-version');
  return version !== undefined && isOutdated(version, minimum)
    ? c.json(errorBody('app_outdated', { minimum }), 426)
    : null;
}

/** The largest request body the API takes: its requests are JSON of a few kilobytes. */
export const BODY_LIMIT = 1024 * 1024;

/** What a write must pass at the door, before its body is read. */
export interface Door {
  /** The largest body taken, in bytes. */
  limit: number;
  /**
   * The refusal that needs no body (an outdated program, no sign-in), or null
   * when the request may send its body. A refusal may also be thrown. `route`
   * is the path of the route that takes the request, as it was registered.
   */
  admit(c: Context, route: string): Promise<Response | null>;
  /** The answer to a body larger than `limit`. */
  tooLarge(c: Context, route: string): Response;
}

const openDoor: Door = { limit: BODY_LIMIT, admit: async () => null, tooLarge: (c) => c.json(tooLargeBody(), 413) };

/** The API's refusal of a body larger than it takes: an input it cannot take, as any other. */
export function tooLargeBody(limit = BODY_LIMIT) {
  return errorBody('validation_failed', { issues: [{ path: [], message: `body larger than ${limit} bytes` }] });
}

/**
 * Every write is one transaction: when the answer is not a success (a refusal
 * thrown anywhere in the handler included), exactly what the request changed
 * is undone, and nothing else: a print-counter socket that opened or closed
 * meanwhile, or an audited read, stands (see `Store.write`). Writes run one
 * at a time, so a repeated write with the same idempotency key always finds
 * the first one's answer.
 *
 * At the door, in this order: a request that no route takes, or that the
 * door refuses whatever it sends (`Door.admit`), is answered without its body
 * being read; a body longer than the limit is refused as soon as its length
 * is declared or its bytes pass the limit, and what came of it is dropped.
 * Such a refusal is the last answer on its connection (`lastOnConnection`),
 * and a client that waits for `100 Continue` is never invited to send the
 * body (`inviteBody`). Otherwise the body is read in full before the write waits for its turn: a
 * client that sends its body slowly holds up only itself.
 */
export function writeTransaction(
  store: Store,
  committed: () => void = () => {},
  door: Door = openDoor,
): MiddlewareHandler {
  let queue: Promise<void> = Promise.resolve();
  return async (c, next) => {
    if (c.req.method === 'GET' || c.req.method === 'HEAD' || c.req.method === 'OPTIONS') return next();
    const route = matchedRoutes(c)
      .filter((r) => r.method !== METHOD_NAME_ALL)
      .at(-1)?.path;
    if (route !== undefined) {
      let refusal: Response | null;
      try {
        refusal = await door.admit(c, route);
      } catch (error) {
        lastOnConnection(c);
        throw error;
      }
      if (refusal) {
        lastOnConnection(c);
        return refusal;
      }
      if (!(await readBody(c, door.limit))) {
        lastOnConnection(c);
        return door.tooLarge(c, route);
      }
    }
    const previous = queue;
    let release!: () => void;
    queue = new Promise((resolve) => (release = resolve));
    await previous;
    try {
      const kept = await store.write(async () => {
        await next();
        return !c.error && c.res.status < 400;
      });
      if (kept) committed();
    } finally {
      release();
    }
    // No route took it: its body was never read.
    if (route === undefined) lastOnConnection(c);
  };
}

/**
 * Reads the request's body into the request (the handlers read this copy):
 * false, with nothing of it kept, when it is longer than `limit`. On a
 * listening server the rest of a refused body is never read into memory: the
 * listener discards what follows the answer, for a short while, and then
 * closes the connection.
 */
async function readBody(c: Context, limit: number): Promise<boolean> {
  const declared = c.req.header('content-length');
  if (declared !== undefined && Number(declared) > limit) return false;
  inviteBody(c);
  const incoming = incomingOf(c);
  const bytes = incoming ? await readIncoming(incoming, limit) : await readStream(c.req.raw.body, limit);
  if (!bytes) return false;
  const raw = c.req.raw;
  c.req.raw = new Request(raw.url, { method: raw.method, headers: raw.headers, body: bytes });
  return true;
}

/** The body from the connection itself: a web stream over it would take in what follows a refusal. */
function readIncoming(incoming: IncomingMessage, limit: number): Promise<Uint8Array | null> {
  if (incoming.readableEnded) return Promise.resolve(new Uint8Array(0));
  // Gone while the door looked at the request: its "close" has passed already.
  if (incoming.destroyed) return Promise.reject(new ClientLeft());
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    let size = 0;
    const stop = () => {
      incoming.off('data', onData);
      incoming.off('end', onEnd);
      incoming.off('error', onError);
      incoming.off('close', onError);
    };
    const onData = (chunk: Buffer) => {
      size += chunk.length;
      if (size <= limit) {
        chunks.push(chunk);
        return;
      }
      stop();
      incoming.pause();
      chunks.length = 0;
      resolve(null);
    };
    const onEnd = () => {
      stop();
      resolve(Buffer.concat(chunks));
    };
    // A client that leaves mid-body: the request is torn ("error", aborted) or closed.
    const onError = () => {
      stop();
      reject(new ClientLeft());
    };
    incoming.on('data', onData);
    incoming.on('end', onEnd);
    incoming.on('error', onError);
    incoming.on('close', onError);
  });
}

async function readStream(body: ReadableStream<Uint8Array> | null, limit: number): Promise<Uint8Array | null> {
  if (!body) return new Uint8Array(0);
  const reader = body.getReader();
  const chunks: Uint8Array[] = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return Buffer.concat(chunks);
    size += value.byteLength;
    if (size > limit) {
      reader.cancel().catch(() => {});
      return null;
    }
    chunks.push(value);
  }
}

const KEY_HEADER = 'idempotency-key';

/** What a keyed write is: the caller, and the route and record that the router matched, however the path was spelled. */
export interface KeyedCall {
  caller: string;
  /** The contract's name of the route. */
  route: string;
  /** Its path parameters, decoded. */
  params: Record<string, string>;
  /** A shop's route, whose x-branch-id decides where the write books. */
  shopRoute: boolean;
}

/** A keyed write tried again as a new one: its answer, and whether it was refused for the caller's access. */
export interface Trial {
  answer: Response;
  accessRefused: boolean;
}

/**
 * A keyed write of the contract sent with an "Idempotency-Key" is booked
 * once. The first successful answer is kept under the caller, the route and
 * record and the key, with a fingerprint of what decides the booking: the body
 * and, on a shop's routes, the branch that x-branch-id names. The route and
 * record are those the router matched, so a path spelled with percent escapes
 * finds the answer its plain spelling kept. A resend with the same key
 * and fingerprint gets the kept answer and books nothing. One with another
 * body, or under another branch header (or first without one, then with one),
 * is a changed write: refused as `idempotency_key_reused`, and booked
 * nothing. A failed attempt keeps nothing, so it may be retried with the same
 * key.
 *
 * The kept answer goes only to a caller whom a new write would answer: the
 * resend is first tried as a new write that is then undone (`tryAgain`),
 * and when that is refused for who the caller is or what he may reach (a
 * member removed or moved off the branch, a shop closed), the resend gets that
 * refusal. The trial's other refusals (the ticket delivered, the unit sold by
 * the first booking, the buyer deleted since) are what the kept answer is for.
 */
export async function keyedWrite(
  store: Store,
  c: Context,
  call: KeyedCall,
  write: () => Promise<Response>,
  tryAgain: (request: Request) => Promise<Trial>,
): Promise<Response> {
  const key = c.req.header(KEY_HEADER);
  if (key === undefined) return write();
  // Two lines of the header are two keys, whatever their values: the
  // listener joins them into one text, which would be a third.
  if (headerLines(c, KEY_HEADER) > 1) {
    return c.json(
      errorBody('validation_failed', { issues: [{ path: ['Idempotency-Key'], message: 'one key per request' }] }),
      400,
    );
  }
  if (key.length < 8 || key.length > 100) {
    return c.json(
      errorBody('validation_failed', {
        issues: [{ path: ['Idempotency-Key'], message: 'key of 8 to 100 characters' }],
      }),
      400,
    );
  }
  const slot = `${call.caller} ${call.route} ${JSON.stringify(call.params)} ${key}`;
  const text = await c.req.text();
  const branch = call.shopRoute ? (c.req.header('x-branch-id') ?? '').toLowerCase() : '';
  const fingerprint = createHash('sha256').update(`${branch}\n${text}`).digest('hex');
  const stored = store.state.idempotency[slot];
  if (stored) {
    const trial = await tryAgain(withoutKey(c, text));
    if (trial.accessRefused) return trial.answer;
    // Not an input error: the values may well be right, only the key is
    // spent. The client tells the clerk that the first attempt stands.
    if (stored.fingerprint !== fingerprint) return c.json(errorBody('idempotency_key_reused'), 409);
    return stored.status === 204 ? c.body(null, 204) : c.json(stored.body as object, stored.status as 200);
  }
  const response = await write();
  if (response.status >= 200 && response.status < 300) {
    const body: unknown =
      response.status === 204
        ? null
        : await response
            .clone()
            .json()
            .catch(() => null);
    pruneOldAnswers(store);
    store.state.idempotency[slot] = { fingerprint, status: response.status, body, storedAt: store.nowIso() };
  }
  return response;
}

/** How many lines of the request's head name the header (one when the head is not known line by line). */
function headerLines(c: Context, name: string): number {
  const raw = incomingOf(c)?.rawHeaders;
  if (!raw) return c.req.header(name) === undefined ? 0 : 1;
  let lines = 0;
  for (let i = 0; i < raw.length; i += 2) if (raw[i]!.toLowerCase() === name) lines += 1;
  return lines;
}

/** The request as a new write: without its key, so that the trial neither replays nor keeps anything. */
function withoutKey(c: Context, body: string): Request {
  const headers = new Headers(c.req.raw.headers);
  headers.delete(KEY_HEADER);
  headers.delete('content-length');
  return new Request(c.req.url, { method: c.req.method, headers, body });
}

/** Kept answers older than a day are dropped: a client repeats a write within seconds, not days. */
function pruneOldAnswers(store: Store) {
  const limit = store.now().getTime() - 86_400_000;
  for (const [slot, answer] of Object.entries(store.state.idempotency)) {
    if (Date.parse(answer.storedAt) < limit) delete store.state.idempotency[slot];
  }
}
