import type { ServerType } from '@hono/node-server';
import type { ChildProcess } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { request, type OutgoingHttpHeaders, type Server } from 'node:http';
import { connect, type AddressInfo, type Socket } from 'node:net';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { StandIn } from '../src/app.ts';
import { listen as listenOn } from '../src/http/listener.ts';
import { BODY_LIMIT } from '../src/http/middleware.ts';
import { DEMO_PUBLISHABLE_KEY } from '../src/options.ts';
import { DEMO_ACCOUNTS, holdWriteOf, MERKEZ, SHOP, signIn, standIn, VERSION } from './helpers.ts';
import { IN_PROCESS_MS, PATIENCE_MS, START_MS, startListener } from './listener.ts';

/**
 * What a write must pass before its body is read: a request that no route
 * takes, or whose caller is refused whatever he sends, is answered without its
 * body; a body larger than the API takes is refused as it arrives.
 */

const shop = (path: string) => `/v1/shops/${SHOP}${path}`;
const MiB = 1024 * 1024;
/** The bound of a wait for what the server does (`vi.waitFor`). */
const inProcess = { timeout: IN_PROCESS_MS, interval: 20 };

let server: ServerType | null = null;
/** The server's side of each connection it took. */
let accepted: Socket[] = [];
afterEach(async () => {
  vi.restoreAllMocks();
  (server as Server | null)?.closeAllConnections();
  await new Promise<void>((resolve) => (server ? server.close(() => resolve()) : resolve()));
  server = null;
});

/** `dropWindowMs`: how long a connection still reads what follows its last answer (the listener's own when not given). */
async function listen(s: StandIn, dropWindowMs?: number): Promise<string> {
  server = listenOn(s.app.fetch, { port: 0, hostname: '127.0.0.1', dropWindowMs });
  accepted = [];
  (server as Server).on('connection', (socket) => accepted.push(socket));
  await new Promise<void>((resolve) => (server as Server).once('listening', resolve));
  return `http://127.0.0.1:${((server as Server).address() as AddressInfo).port}`;
}

/** A connection of the test's own, that sends its bytes as they are given. */
interface Raw {
  client: Socket;
  /** The server's side of it. */
  peer: Socket;
  /** Starts reading what comes back; until then it waits in the kernel. */
  read: () => void;
  /** What came back so far, byte for character. */
  received: () => string;
}

/** Opens a connection, read as it comes unless `reading` is false; the client may go on sending after the server's end. */
async function connectTo(base: string, reading = true): Promise<Raw> {
  const client = connect({ port: Number(new URL(base).port), host: '127.0.0.1', allowHalfOpen: true });
  client.pause();
  client.setEncoding('latin1');
  // A reset shows in `client.errored`.
  client.on('error', () => {});
  let text = '';
  const read = () => {
    client.on('data', (chunk: string) => (text += chunk));
    client.resume();
  };
  if (reading) read();
  await new Promise((resolve) => client.once('connect', resolve));
  const peer = await vi.waitFor(() => {
    const found = accepted.find((socket) => socket.remotePort === client.localPort);
    if (!found) throw new Error('the server has not taken the connection yet');
    return found;
  }, inProcess);
  return { client, peer, read, received: () => text };
}

/**
 * One request as a client writes it: its body declared by its length (or by
 * `declared`, when more is to follow) or sent as one chunk.
 */
function raw(
  method: string,
  path: string,
  headers: Record<string, string>,
  body: string | Buffer,
  framing: { chunked?: boolean; declared?: number } = {},
) {
  const bytes = Buffer.from(body);
  const lines = [
    `${method} ${path} HTTP/1.1`,
    'Host: 127.0.0.1',
    ...Object.entries(headers).map(([name, value]) => `${name}: ${value}`),
    framing.chunked ? 'Transfer-Encoding: chunked' : `Content-Length: ${framing.declared ?? bytes.length}`,
  ];
  const head = Buffer.from(`${lines.join('\r\n')}\r\n\r\n`);
  if (!framing.chunked) return Buffer.concat([head, bytes]);
  return Buffer.concat([head, Buffer.from(`${bytes.length.toString(16)}\r\n`), bytes, Buffer.from('\r\n0\r\n\r\n')]);
}

/** The statuses of the answers that came back whole (their heads, and their bodies by their declared length). */
function answers(text: string): number[] {
  const statuses: number[] = [];
  let rest = text;
  for (;;) {
    const end = rest.indexOf('\r\n\r\n');
    if (end < 0) return statuses;
    const head = rest.slice(0, end);
    const length = Number(/^content-length: *(\d+)/im.exec(head)?.[1] ?? 0);
    if (rest.length < end + 4 + length) return statuses;
    statuses.push(Number(head.split(' ')[1]));
    rest = rest.slice(end + 4 + length);
  }
}

/** Waits for a sign of the server's own, for as long as what happens in this process may take. */
async function sign<T>(what: string, event: Promise<T>): Promise<T> {
  let timer: NodeJS.Timeout | undefined;
  const late = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no sign of ${what}`)), IN_PROCESS_MS);
  });
  try {
    return await Promise.race([event, late]);
  } finally {
    clearTimeout(timer);
  }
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

describe('what follows a refusal before the body on its connection', () => {
  const signedIn = (token: string) => ({
    authorization: `Bearer ${token}`,
    'content-type': 'application/json',
    'x-desktop-version': VERSION,
  });
  const program = { 'content-type': 'application/json', 'x-desktop-version': VERSION };
  const service = (key: string) => ({ apikey: key, 'content-type': 'application/json' });
  const signInBody = JSON.stringify(DEMO_ACCOUNTS.owner);
  const tooLarge = Buffer.alloc(BODY_LIMIT + 1, 0x20);
  const tokenPath = '/auth/v1/token?grant_type=password';

  describe.each([
    { name: 'a path that is no route', path: '/v1/nothing-here', headers: signedIn, body: '{}', status: 404 },
    { name: 'a method the route does not take', path: shop('/summary'), headers: signedIn, body: '{}', status: 404 },
    { name: 'no sign-in', path: shop('/contacts'), headers: () => program, body: '{}', status: 401 },
    {
      name: 'a bad token',
      path: shop('/contacts'),
      headers: () => ({ ...program, authorization: 'Bearer bozuk-anahtar' }),
      body: '{}',
      status: 401,
    },
    {
      name: 'an outdated program',
      path: shop('/contacts'),
      headers: (token: string) => ({ ...signedIn(token), 'x-desktop-version': '0.0.1' }),
      body: '{}',
      status: 426,
    },
    {
      name: 'a declared length over the limit',
      path: shop('/contacts'),
      headers: signedIn,
      body: tooLarge,
      status: 413,
    },
    {
      name: 'a chunked body over the limit',
      path: shop('/contacts'),
      headers: signedIn,
      body: tooLarge,
      chunked: true,
      status: 413,
    },
    { name: 'a sign-in call without the key', path: tokenPath, headers: () => program, body: signInBody, status: 401 },
    {
      name: 'a sign-in call with a wrong key',
      path: tokenPath,
      headers: () => service('yanlis-anahtar'),
      body: signInBody,
      status: 401,
    },
    {
      name: 'a sign-in call with a chunked body over the limit',
      path: tokenPath,
      headers: () => service(DEMO_PUBLISHABLE_KEY),
      body: tooLarge,
      chunked: true,
      status: 413,
    },
    { name: 'an unknown test hook', path: '/__test/nothing-here', headers: () => program, body: '{}', status: 404 },
  ])('after $name', (refusal) => {
    it.each(['in the same packet', 'once the refusal has come'])('a write sent %s is dropped unread', async (when) => {
      const lines: string[] = [];
      const s = standIn({ log: (line) => lines.push(line), logRequests: true });
      const { access_token: token } = await signIn(s, 'owner');
      // A window longer than the test: what the client sends after the refusal reaches it inside.
      const base = await listen(s, PATIENCE_MS);
      lines.length = 0;
      const refused = raw('POST', refusal.path, refusal.headers(token), refusal.body, { chunked: refusal.chunked });
      const write = raw('POST', shop('/contacts'), signedIn(token), JSON.stringify({ name: 'Arkadan Gelen' }));
      const { client, peer, received } = await connectTo(base);
      const together = when === 'in the same packet';
      client.write(together ? Buffer.concat([refused, write]) : refused);
      await vi.waitFor(() => expect(answers(received())).toHaveLength(1), inProcess);
      if (!together) client.write(write);
      await vi.waitFor(() => expect(peer.bytesRead).toBe(refused.length + write.length), inProcess);
      // A write on a new connection takes its turn after any the server took in before it.
      const next = await fetch(`${base}${shop('/contacts')}`, {
        method: 'POST',
        headers: signedIn(token),
        body: JSON.stringify({ name: 'Sonra Gelen' }),
      });
      expect(next.status).toBe(200);

      expect(answers(received())).toEqual([refusal.status]);
      const names = s.store.state.contacts.map((contact) => contact.name);
      expect(names.filter((name) => name === 'Arkadan Gelen' || name === 'Sonra Gelen')).toEqual(['Sonra Gelen']);
      // Nothing of what followed the refusal reached the app.
      expect(lines.map((line) => line.replace(/ \d+ ms$/, ''))).toEqual([
        `POST ${new URL(refusal.path, base).pathname} ${refusal.status}`,
        `POST ${shop('/contacts')} 200`,
      ]);
    });
  });

  it.each([
    {
      name: 'before its body',
      request: () => raw('POST', shop('/contacts'), program, '', { declared: 100 * MiB }),
      status: 401,
    },
    {
      name: 'as its body passes the limit',
      request: (token: string) => raw('POST', shop('/contacts'), signedIn(token), tooLarge, { chunked: true }),
      status: 413,
    },
  ])('a client that goes on sending after a refusal $name still reads it', async ({ request, status }) => {
    const s = standIn();
    const { access_token: token } = await signIn(s, 'owner');
    const base = await listen(s, PATIENCE_MS);
    // It reads nothing before it has sent on: a connection reset under it loses what waits unread.
    const { client, peer, read, received } = await connectTo(base, false);
    const ended = new Promise((resolve) => peer.once('finish', resolve));
    client.write(request(token));
    await sign('the refusal written and the connection ended on its side', ended);
    const piece = Buffer.alloc(16 * 1024, 0x20);
    for (let i = 0; i < 8; i++) await new Promise((resolve) => client.write(piece, resolve));
    expect(client.errored).toBeNull();
    read();
    await vi.waitFor(() => expect(answers(received())).toEqual([status]), inProcess);
  });
});

describe('a client that leaves', () => {
  it.each([
    { moment: 'while the door checks its sign-in', hold: 'door' as const, expectsContinue: false, whole: false },
    { moment: 'mid-body', hold: null, expectsContinue: true, whole: false },
    { moment: 'before its answer', hold: 'turn' as const, expectsContinue: false, whole: true },
  ])('$moment has its request finished and logged', async (c) => {
    const lines: string[] = [];
    const s = standIn({ log: (line) => lines.push(line), logRequests: true });
    const { access_token } = await signIn(s, 'owner');
    const base = await listen(s);
    lines.length = 0;
    const held = c.hold ? holdWriteOf(s, access_token, c.hold) : null;
    const { client, peer, received } = await connectTo(base);
    const closed = new Promise((resolve) => peer.once('close', resolve));
    const headers = {
      authorization: `Bearer ${access_token}`,
      'content-type': 'application/json',
      'x-desktop-version': VERSION,
      ...(c.expectsContinue ? { expect: '100-continue' } : {}),
    };
    const request = raw('POST', shop('/contacts'), headers, JSON.stringify({ name: 'Giden Kişi' }));
    const body = request.indexOf('\r\n\r\n') + 4;
    client.write(request.subarray(0, body));
    // The server's own signs: it invites the body once it is about to read it, and a held check has begun.
    if (c.expectsContinue) await vi.waitFor(() => expect(received()).toMatch(/^HTTP\/1\.1 100 /), inProcess);
    client.write(c.whole ? request.subarray(body) : request.subarray(body, body + 8));
    if (held) await sign('the held sign-in check', held.reached);
    client.resetAndDestroy();
    await sign('the server seeing the client go', closed);
    held?.release();

    const handled = () => lines.filter((line) => line.startsWith(`POST ${shop('/contacts')} `));
    await vi.waitFor(() => expect(handled()).toHaveLength(1), inProcess);
    // A whole body is a write like any other: it is booked, and its answer goes nowhere.
    expect(handled()[0]).toMatch(new RegExp(` ${c.whole ? 200 : 400} \\d+ ms$`));
    expect(lines.filter((line) => line.includes('left'))).toEqual(
      c.whole ? [] : [`POST ${shop('/contacts')}: the client left before its body ended`],
    );
    expect(lines.join('\n')).not.toMatch(/internal|\n\s+at /);
    expect(s.store.state.contacts.some((contact) => contact.name === 'Giden Kişi')).toBe(c.whole);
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
