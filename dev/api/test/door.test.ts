import type { ServerType } from '@hono/node-server';
import type { ChildProcess } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { request, type OutgoingHttpHeaders, type Server } from 'node:http';
import { connect, type AddressInfo } from 'node:net';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { StandIn } from '../src/app.ts';
import { listen as listenOn } from '../src/http/listener.ts';
import { BODY_LIMIT } from '../src/http/middleware.ts';
import { DEMO_PUBLISHABLE_KEY } from '../src/options.ts';
import { DEMO_ACCOUNTS, MERKEZ, SHOP, signIn, standIn, VERSION } from './helpers.ts';
import { START_MS, startListener } from './listener.ts';

/**
 * What a write must pass before its body is read: a request that no route
 * takes, or whose caller is refused whatever he sends, is answered without its
 * body; a body larger than the API takes is refused as it arrives.
 */

const shop = (path: string) => `/v1/shops/${SHOP}${path}`;
const MiB = 1024 * 1024;

let server: ServerType | null = null;
afterEach(async () => {
  (server as Server | null)?.closeAllConnections();
  await new Promise<void>((resolve) => (server ? server.close(() => resolve()) : resolve()));
  server = null;
});

async function listen(s: StandIn): Promise<string> {
  server = listenOn(s.app.fetch, { port: 0, hostname: '127.0.0.1' });
  await new Promise<void>((resolve) => (server as Server).once('listening', resolve));
  return `http://127.0.0.1:${((server as Server).address() as AddressInfo).port}`;
}

interface Upload {
  headers?: OutgoingHttpHeaders;
  /** The length the head declares; none sends the body in chunks. */
  declared?: number;
  /** How many bytes to send before ending the body, or before waiting without ending it. */
  bytes: number;
  /** Whether the body ends after `bytes`; a body that never ends can only be answered without being read. */
  end: boolean;
  /** The bytes themselves, for a body that is read (spaces otherwise). */
  body?: Buffer;
}

interface Answered {
  status: number;
  body: any;
  /** Whether the answer came before the client ended its body. */
  early: boolean;
  /** The answer's Connection header. */
  connection: string | undefined;
}

/** Sends a body piece by piece, as fast as the server takes it, and stops sending once the answer arrives. */
function upload(url: string, method: string, options: Upload): Promise<Answered> {
  const headers: OutgoingHttpHeaders = { ...options.headers };
  if (options.declared !== undefined) headers['content-length'] = options.declared;
  const piece = Buffer.alloc(64 * 1024, 0x20);
  return new Promise((resolve, reject) => {
    let answered = false;
    let ended = false;
    const sending = request(url, { method, headers });
    sending.on('response', (response) => {
      answered = true;
      const early = !ended;
      let text = '';
      response.setEncoding('utf8');
      response.on('data', (chunk: string) => (text += chunk));
      response.on('end', () => {
        resolve({
          status: response.statusCode!,
          body: text ? JSON.parse(text) : null,
          early,
          connection: response.headers.connection,
        });
        sending.destroy();
      });
    });
    // The server may close the connection on the rest of a refused body.
    sending.on('error', (error) => {
      if (!answered) reject(error);
    });
    let sent = 0;
    const more = () => {
      while (!answered && sent < options.bytes) {
        const chunk = options.body ?? piece.subarray(0, Math.min(piece.length, options.bytes - sent));
        sent += chunk.length;
        if (!sending.write(chunk)) return void sending.once('drain', more);
      }
      if (!answered && options.end) {
        ended = true;
        sending.end();
      }
    };
    sending.flushHeaders();
    more();
  });
}

describe('the door of a write', () => {
  it.each([
    {
      name: 'a declared length over the limit, on a route, signed in',
      path: shop('/contacts'),
      signedIn: true,
      upload: { declared: BODY_LIMIT + 1, bytes: 1024, end: false },
      status: 413,
      code: 'validation_failed',
    },
    {
      name: 'a chunked body that passes the limit',
      path: shop('/contacts'),
      signedIn: true,
      upload: { bytes: 8 * MiB, end: true },
      status: 413,
      code: 'validation_failed',
    },
    {
      name: 'a path that is no route, with a huge body that never ends',
      path: '/v1/nothing-here',
      signedIn: true,
      upload: { declared: 100 * MiB, bytes: 1024, end: false },
      status: 404,
      code: 'not_found',
    },
    {
      name: 'a method the route does not take',
      path: shop('/summary'),
      signedIn: true,
      upload: { declared: 100 * MiB, bytes: 1024, end: false },
      status: 404,
      code: 'not_found',
    },
    {
      name: 'no token, with a huge body that never ends',
      path: shop('/contacts'),
      signedIn: false,
      upload: { declared: 100 * MiB, bytes: 1024, end: false },
      status: 401,
      code: 'unauthorized',
    },
    {
      name: 'no token, a chunked body that never ends',
      path: shop('/contacts'),
      signedIn: false,
      upload: { bytes: 4 * MiB, end: false },
      status: 401,
      code: 'unauthorized',
    },
    {
      name: 'an outdated program, before its sign-in is looked at',
      path: shop('/contacts'),
      signedIn: false,
      version: '0.0.1',
      upload: { declared: 100 * MiB, bytes: 1024, end: false },
      status: 426,
      code: 'app_outdated',
    },
  ])('refuses $name at once', async ({ path, signedIn, upload: sent, status, code, ...rest }) => {
    const s = standIn();
    const token = signedIn ? (await signIn(s, 'owner')).access_token : null;
    const base = await listen(s);
    const contacts = s.store.state.contacts.length;
    const headers: OutgoingHttpHeaders = {
      'content-type': 'application/json',
      'x-desktop-version': 'version' in rest ? rest.version : VERSION,
      ...(token ? { authorization: `Bearer ${token}` } : {}),
    };
    const answer = await upload(`${base}${path}`, 'POST', { ...sent, headers });
    expect(answer.status).toBe(status);
    expect(answer.body.error.code).toBe(code);
    expect(answer.early).toBe(true);
    // The body it did not read cannot be told from a next request: the connection ends with the answer.
    expect(answer.connection).toBe('close');
    expect(s.store.state.contacts.length).toBe(contacts);
  });

  it('refuses a sign-in service call without the key, or with too large a body, in the service’s own words', async () => {
    const s = standIn();
    const base = await listen(s);
    const url = `${base}/auth/v1/token?grant_type=password`;
    const noKey = await upload(url, 'POST', { declared: 100 * MiB, bytes: 1024, end: false });
    expect(noKey.status).toBe(401);
    expect(noKey.body.message).toBe('No API key found in request');
    const large = await upload(url, 'POST', {
      headers: { apikey: DEMO_PUBLISHABLE_KEY, 'content-type': 'application/json' },
      bytes: 4 * MiB,
      end: true,
    });
    expect(large.status).toBe(413);
    expect(large.body.error_code).toBe('request_too_large');
  });

  /** A new contact's body padded with blanks to `size` bytes. */
  const padded = (size: number) => {
    const json = Buffer.from(JSON.stringify({ name: 'Uzun Gövdeli Kişi' }));
    return Buffer.concat([json, Buffer.alloc(size - json.length, 0x20)]);
  };

  it.each([
    ['in process', false],
    ['over a connection', true],
  ])('takes a body of exactly the limit and refuses one byte more, %s', async (_, overNetwork) => {
    const s = standIn();
    const { access_token } = await signIn(s, 'owner');
    const headers = {
      authorization: `Bearer ${access_token}`,
      'content-type': 'application/json',
      'x-desktop-version': VERSION,
    };
    const send = async (body: Buffer) => {
      if (!overNetwork) {
        const response = await s.app.request(shop('/contacts'), { method: 'POST', headers, body });
        return { status: response.status, body: (await response.json()) as any };
      }
      // Chunked, so that only the bytes tell the length.
      const base = server ? `http://127.0.0.1:${((server as Server).address() as AddressInfo).port}` : await listen(s);
      return upload(`${base}${shop('/contacts')}`, 'POST', { headers, bytes: body.length, end: true, body });
    };
    const taken = await send(padded(BODY_LIMIT));
    expect(taken.status).toBe(200);
    expect(taken.body.contact.name).toBe('Uzun Gövdeli Kişi');
    const refused = await send(padded(BODY_LIMIT + 1));
    expect(refused.status).toBe(413);
    expect(refused.body.error.code).toBe('validation_failed');
    expect(s.store.state.contacts.filter((c) => c.name === 'Uzun Gövdeli Kişi')).toHaveLength(1);
  });
});

interface Expecting {
  status: number;
  body: any;
  /** Whether the server sent `100 Continue` (and so got the body). */
  invited: boolean;
  connection: string | undefined;
  /** Whether the server closed the connection after its answer. */
  closed: boolean;
}

/**
 * Sends a request with `Expect: 100-continue` and, as a client that honours
 * it, sends its body only once invited; answers what came back after the
 * connection closed or, when it stays open, once the answer has ended.
 */
function expecting(
  url: string,
  headers: OutgoingHttpHeaders,
  body: Buffer,
  declared = body.length,
): Promise<Expecting> {
  return new Promise((resolve, reject) => {
    let invited = false;
    const sending = request(url, {
      method: 'POST',
      agent: false,
      // Kept alive unless the server ends it.
      headers: { ...headers, expect: '100-continue', 'content-length': declared, connection: 'keep-alive' },
    });
    sending.on('continue', () => {
      invited = true;
      sending.end(body);
    });
    sending.on('response', (response) => {
      let text = '';
      response.setEncoding('utf8');
      response.on('data', (chunk: string) => (text += chunk));
      response.on('end', () => {
        const answer = {
          status: response.statusCode!,
          body: JSON.parse(text),
          invited,
          connection: response.headers.connection,
        };
        const socket = sending.socket!;
        if (answer.connection !== 'close') {
          resolve({ ...answer, closed: false });
          sending.destroy();
        } else if (socket.closed) resolve({ ...answer, closed: true });
        else socket.once('close', () => resolve({ ...answer, closed: true }));
      });
    });
    sending.on('error', reject);
    sending.flushHeaders();
  });
}

describe('a client that waits for 100 Continue', () => {
  const json = (value: unknown) => Buffer.from(JSON.stringify(value));

  it.each([
    { name: 'a path that is no route', path: '/v1/nothing-here', signedIn: true, status: 404 },
    { name: 'no sign-in', path: shop('/contacts'), signedIn: false, status: 401 },
    { name: 'an outdated program', path: shop('/contacts'), signedIn: true, version: '0.0.1', status: 426 },
    {
      name: 'a declared length over the limit',
      path: shop('/contacts'),
      signedIn: true,
      declared: BODY_LIMIT + 1,
      status: 413,
    },
    {
      name: 'a sign-in call without the key',
      path: '/auth/v1/token?grant_type=password',
      signedIn: false,
      status: 401,
    },
  ])('is refused for $name without being invited to send its body, and the connection ends', async (c) => {
    const s = standIn();
    const token = c.signedIn ? (await signIn(s, 'owner')).access_token : null;
    const base = await listen(s);
    const headers: OutgoingHttpHeaders = {
      'content-type': 'application/json',
      'x-desktop-version': c.version ?? VERSION,
      ...(token ? { authorization: `Bearer ${token}` } : {}),
    };
    const answer = await expecting(`${base}${c.path}`, headers, json({ name: 'Davetsiz' }), c.declared);
    expect(answer).toMatchObject({ status: c.status, invited: false, connection: 'close', closed: true });
    expect(s.store.state.contacts.some((contact) => contact.name === 'Davetsiz')).toBe(false);
  });

  it('is invited once the door lets the write in, and its write is booked', async () => {
    const s = standIn();
    const { access_token } = await signIn(s, 'owner');
    const base = await listen(s);
    const headers = {
      authorization: `Bearer ${access_token}`,
      'content-type': 'application/json',
      'x-desktop-version': VERSION,
    };
    const answer = await expecting(`${base}${shop('/contacts')}`, headers, json({ name: 'Davetli' }));
    expect(answer).toMatchObject({ status: 200, invited: true, closed: false });
    expect(answer.body.contact.name).toBe('Davetli');
    // The test hooks read their bodies too.
    const hook = await expecting(`${base}/__test/clock`, { 'content-type': 'application/json' }, json({ now: null }));
    expect(hook).toMatchObject({ status: 200, invited: true });
  });
});

describe('a client that leaves mid-body', () => {
  it('is one plain line in the log, and the write books nothing', async () => {
    const lines: string[] = [];
    const s = standIn({ log: (line) => lines.push(line), logRequests: true });
    const { access_token } = await signIn(s, 'owner');
    const base = await listen(s);
    const contacts = s.store.state.contacts.length;
    const { port } = new URL(base);
    const socket = connect(Number(port), '127.0.0.1');
    await new Promise<void>((resolve) => socket.once('connect', resolve));
    socket.write(
      `POST ${shop('/contacts')} HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer ${access_token}\r\n` +
        `Content-Type: application/json\r\nX-Desktop-Version: ${VERSION}\r\nContent-Length: 100\r\n\r\n{"name":`,
    );
    // Gone once the server has begun to read the body.
    await new Promise((resolve) => setTimeout(resolve, 100));
    socket.destroy();
    // The request's own line of the log ends its handling.
    const handled = () => lines.find((line) => line.startsWith(`POST ${shop('/contacts')} `));
    while (!handled()) await new Promise((resolve) => setTimeout(resolve, 20));
    expect(handled()).toMatch(/ 400 /);
    expect(lines.filter((line) => line.includes('left'))).toEqual([
      `POST ${shop('/contacts')}: the client left before its body ended`,
    ]);
    expect(lines.join('\n')).not.toMatch(/internal|\n\s+at /);
    expect(s.store.state.contacts.length).toBe(contacts);
  });
});

describe('the key header', () => {
  /** Sends a keyed write with the given header lines (a list sends one line per value). */
  async function post(base: string, token: string, lines: Record<string, string | string[]>) {
    const body = JSON.stringify({ name: 'Anahtarlı Kişi' });
    return new Promise<{ status: number; body: any }>((resolve, reject) => {
      const sending = request(`${base}${shop('/contacts')}`, {
        method: 'POST',
        headers: {
          authorization: `Bearer ${token}`,
          'content-type': 'application/json',
          'content-length': Buffer.byteLength(body),
          'x-desktop-version': VERSION,
          ...lines,
        },
      });
      sending.on('response', (response) => {
        let text = '';
        response.setEncoding('utf8');
        response.on('data', (chunk: string) => (text += chunk));
        response.on('end', () => resolve({ status: response.statusCode!, body: JSON.parse(text) }));
      });
      sending.on('error', reject);
      sending.end(body);
    });
  }

  it('sent on two lines is refused, even with one value, as a repeated branch header is', async () => {
    const s = standIn();
    const { access_token } = await signIn(s, 'owner');
    const base = await listen(s);
    const booked = () => s.store.state.contacts.filter((c) => c.name === 'Anahtarlı Kişi').length;
    const key = 'anahtar-0001';

    const repeated: Record<string, string[]>[] = [
      { 'idempotency-key': [key, key] },
      { 'Idempotency-Key': [key, 'anahtar-0002'] },
      { 'x-branch-id': [MERKEZ, MERKEZ] },
    ];
    for (const lines of repeated) {
      const answer = await post(base, access_token, lines);
      expect(answer.status, JSON.stringify(lines)).toBe(400);
      expect(answer.body.error.code).toBe('validation_failed');
    }
    expect(booked()).toBe(0);

    // One line books once; the same key on two lines is still refused, not answered from the first.
    expect((await post(base, access_token, { 'idempotency-key': key })).status).toBe(200);
    expect((await post(base, access_token, { 'idempotency-key': key })).status).toBe(200);
    expect((await post(base, access_token, { 'idempotency-key': [key, key] })).status).toBe(400);
    expect(booked()).toBe(1);
  });
});

/** The listening stand-in in a process of its own, whose memory the test reads. */
describe('the stand-in’s memory while large bodies arrive', () => {
  let child: ChildProcess;
  let base = '';

  beforeAll(async () => {
    ({ base, child } = await startListener({ ULMORA_API_DATA: '', ULMORA_API_RESET_INTERVAL: '0' }));
  }, START_MS + 10_000);

  afterAll(() => {
    if (child.exitCode === null) child.kill('SIGKILL');
  });

  /** The process's resident memory at its peak since the last reset, in bytes. */
  const peak = () => {
    const status = readFileSync(`/proc/${child.pid}/status`, 'utf8');
    return Number(/^VmHWM:\s+(\d+) kB/m.exec(status)![1]) * 1024;
  };
  // Writing 5 there starts the peak anew from the present resident memory.
  const resetPeak = () => writeFileSync(`/proc/${child.pid}/clear_refs`, '5');

  it('started as npm starts it, invites a body only once the door lets the write in', async () => {
    const body = Buffer.from(JSON.stringify(DEMO_ACCOUNTS.owner));
    const headers = { 'content-type': 'application/json' };
    const url = `${base}/auth/v1/token?grant_type=password`;
    const refused = await expecting(url, headers, body);
    expect(refused).toMatchObject({ status: 401, invited: false, connection: 'close', closed: true });
    const taken = await expecting(url, { ...headers, apikey: DEMO_PUBLISHABLE_KEY }, body);
    expect(taken).toMatchObject({ status: 200, invited: true, closed: false });
  });

  it('stays flat while large bodies are refused in parallel, and a normal write goes through', async () => {
    const session = await fetch(`${base}/auth/v1/token?grant_type=password`, {
      method: 'POST',
      headers: { apikey: DEMO_PUBLISHABLE_KEY, 'content-type': 'application/json' },
      body: JSON.stringify(DEMO_ACCOUNTS.owner),
    });
    const { access_token: token } = (await session.json()) as { access_token: string };
    const headers = { 'content-type': 'application/json', 'x-desktop-version': VERSION };
    const signedIn = { ...headers, authorization: `Bearer ${token}` };
    // A first write, so that what a write costs at all is in place before the peak is taken.
    const warm = await fetch(`${base}${shop('/contacts')}`, {
      method: 'POST',
      headers: signedIn,
      body: JSON.stringify({ name: 'Isınma Kişisi' }),
    });
    expect(warm.status).toBe(200);
    resetPeak();
    const before = peak();

    const large = 100 * MiB;
    const uploads = [
      ...[1, 2, 3, 4].map(() =>
        upload(`${base}/v1/nothing-here`, 'POST', { headers: signedIn, declared: large, bytes: large, end: true }),
      ),
      ...[1, 2].map(() =>
        upload(`${base}${shop('/contacts')}`, 'POST', { headers: signedIn, bytes: large, end: true }),
      ),
      ...[1, 2].map(() =>
        upload(`${base}${shop('/contacts')}`, 'POST', { headers, declared: large, bytes: large, end: true }),
      ),
    ];
    const normal = await fetch(`${base}${shop('/contacts')}`, {
      method: 'POST',
      headers: signedIn,
      body: JSON.stringify({ name: 'Araya Giren Kişi' }),
    });
    expect(normal.status).toBe(200);
    const answers = await Promise.all(uploads);
    expect(answers.map((a) => a.status)).toEqual([404, 404, 404, 404, 413, 413, 401, 401]);
    // A body held whole would be 100 MiB at least, each; what is read of a refused one is dropped as it comes.
    expect(peak() - before).toBeLessThan(64 * MiB);
  });
});
