import { serve, type ServerType } from '@hono/node-server';
import type { Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterEach, describe, expect, it, vi } from 'vitest';
import WebSocket from 'ws';
import type { StandIn } from '../src/app.ts';
import { TokenSigner } from '../src/auth/tokens.ts';
import { CLOSE_UNAUTHORIZED } from '../src/sockets/printCounters.ts';
import { DEMO_PUBLISHABLE_KEY } from '../src/options.ts';
import { as, BESIKTAS, client, holdWriteOf, MERKEZ, NOW, SHOP, signIn, standIn } from './helpers.ts';

/**
 * The print-counter socket over a real loopback listener: who may connect,
 * the frames both ways, and how the socket drives the counter's online state
 * that the phones' job requests read.
 */

const A = {
  id: '3f2b8c1e-4a5d-4e6f-8a7b-9c0d1e2f3a4b',
  name: 'KASA PC',
  os: 'windows',
  printer: 'Zebra ZD220',
} as const;
const B = { id: '7d1e2f3a-5b6c-4d7e-9f80-a1b2c3d4e5f6', name: 'ARKA-PC', os: 'mac', printer: null } as const;
const shop = (path: string) => `/v1/shops/${SHOP}${path}`;

let server: ServerType | null = null;
const sockets: WebSocket[] = [];

afterEach(async () => {
  for (const ws of sockets.splice(0)) ws.terminate();
  await new Promise<void>((resolve) => (server ? server.close(() => resolve()) : resolve()));
  server = null;
});

async function listen(s: StandIn): Promise<string> {
  server = serve({ fetch: s.app.fetch, port: 0, hostname: '127.0.0.1' });
  (server as Server).on('upgrade', s.sockets.handleUpgrade);
  await new Promise<void>((resolve) => (server as Server).once('listening', resolve));
  return `ws://127.0.0.1:${((server as Server).address() as AddressInfo).port}`;
}

type Device = { id: string; name: string; os: string; printer: string | null };

function address(base: string, branchId: string, device: Device, problem?: string) {
  const query = new URLSearchParams({ branchId, id: device.id, name: device.name, os: device.os });
  if (device.printer) query.set('printer', device.printer);
  if (problem) query.set('problem', problem);
  return `${base}${shop('/print-counters/connect')}?${query}`;
}

/** A connected computer: its socket and the frames it received, read in order. */
interface Computer {
  ws: WebSocket;
  next(): Promise<unknown>;
  closed: Promise<{ code: number; reason: string }>;
}

function connect(url: string, protocols: string[], headers: Record<string, string> = {}): Promise<Computer> {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(url, protocols, { headers });
    sockets.push(ws);
    const frames: unknown[] = [];
    const waiting: Array<(frame: unknown) => void> = [];
    ws.on('message', (data) => {
      const text = data.toString();
      const frame = text.startsWith('{') ? JSON.parse(text) : text;
      const waiter = waiting.shift();
      if (waiter) waiter(frame);
      else frames.push(frame);
    });
    const closed = new Promise<{ code: number; reason: string }>((done) =>
      ws.on('close', (code, reason) => done({ code, reason: reason.toString() })),
    );
    ws.once('open', () =>
      resolve({
        ws,
        closed,
        next: () => (frames.length > 0 ? Promise.resolve(frames.shift()) : new Promise((done) => waiting.push(done))),
      }),
    );
    ws.once('unexpected-response', (_request, response) => reject(new Error(`refused ${response.statusCode}`)));
    ws.once('error', reject);
  });
}

const bearer = (token: string) => ['ulmora.v1', `bearer.${token}`];

describe('who may open the print-counter socket', () => {
  it('answers a signed-in member with the program protocol alone and the branch state, and pongs', async () => {
    const s = standIn();
    const base = await listen(s);
    const { access_token } = await signIn(s, 'owner');
    const computer = await connect(address(base, MERKEZ, A), bearer(access_token), { origin: 'ulmora://localhost' });
    expect(computer.ws.protocol).toBe('ulmora.v1');
    expect(await computer.next()).toEqual({ type: 'state', holder: null });
    computer.ws.send('ping');
    expect(await computer.next()).toBe('pong');
  });

  it.each([
    ['no protocols', async () => [], {}, MERKEZ, 401],
    ['no token', async () => ['ulmora.v1'], {}, MERKEZ, 401],
    ['a forged token', async () => bearer('e30.e30.forged'), {}, MERKEZ, 401],
    [
      'a foreign page',
      async (s: StandIn) => bearer((await signIn(s, 'owner')).access_token),
      { origin: 'https://evil.example' },
      MERKEZ,
      403,
    ],
    [
      'a branch the member may not use',
      async (s: StandIn) => bearer((await signIn(s, 'staff')).access_token),
      {},
      BESIKTAS,
      403,
    ],
    [
      'a branch id that is not one',
      async (s: StandIn) => bearer((await signIn(s, 'owner')).access_token),
      {},
      'merkez',
      400,
    ],
  ] as const)('refuses %s', async (_name, protocols, headers, branchId, status) => {
    const s = standIn();
    const base = await listen(s);
    await expect(connect(address(base, branchId, A), [...(await protocols(s))], headers)).rejects.toThrow(
      `refused ${status}`,
    );
    expect(s.sockets.size).toBe(0);
  });

  it('closes a socket whose sign-in has ended at the next keep-alive', async () => {
    const s = standIn();
    const base = await listen(s);
    const session = await signIn(s, 'owner');
    const computer = await connect(address(base, MERKEZ, A), bearer(session.access_token));
    await computer.next();
    for (const record of s.store.state.authSessions) record.revokedAt = s.store.nowIso();
    computer.ws.send('ping');
    expect(await computer.closed).toEqual({ code: CLOSE_UNAUTHORIZED, reason: 'unauthorized' });
  });
});

describe('a socket whose sign-in ends', () => {
  type Session = Awaited<ReturnType<typeof signIn>>;
  const authCall = (s: StandIn, path: string, method: string, token: string, body?: unknown) =>
    s.app.request(`/auth/v1${path}`, {
      method,
      headers: { apikey: DEMO_PUBLISHABLE_KEY, authorization: `Bearer ${token}`, 'content-type': 'application/json' },
      ...(body === undefined ? {} : { body: JSON.stringify(body) }),
    });
  const ends: Array<
    [string, (s: StandIn, socketSession: Session) => Promise<{ status: number }> | { status: number }]
  > = [
    ['its session signs out', (s, session) => authCall(s, '/logout?scope=local', 'POST', session.access_token)],
    [
      'a new password is set from another computer',
      async (s) => authCall(s, '/user', 'PUT', (await signIn(s, 'staff')).access_token, { password: 'yepyeni-sifre' }),
    ],
    [
      'a new password is set from the same session',
      (s, session) => authCall(s, '/user', 'PUT', session.access_token, { password: 'yepyeni-sifre' }),
    ],
    [
      'the member is removed from the shop',
      async (s, session) => {
        const member = s.store.state.memberships.find((m) => m.userId === session.user.id && m.shopId === SHOP)!;
        return (await as(s, 'owner')).delete(shop(`/members/${member.id}`));
      },
    ],
  ];

  it.each(ends)('closes at once when %s, and its counter goes offline', async (_, end) => {
    const s = standIn();
    const base = await listen(s);
    const session = await signIn(s, 'staff');
    const staff = client(s, session.access_token);
    expect((await staff.post(shop('/print-counters/take'), { branchId: MERKEZ, device: A })).status).toBe(200);
    const computer = await connect(address(base, MERKEZ, A), bearer(session.access_token));
    expect(await computer.next()).toEqual({ type: 'state', holder: expect.objectContaining({ online: true }) });

    expect((await end(s, session)).status).toBeLessThan(300);
    // No ping: the server ends it by itself.
    expect(await computer.closed).toEqual({ code: CLOSE_UNAUTHORIZED, reason: 'unauthorized' });
    const counter = s.store.state.printCounters.find((c) => c.branchId === MERKEZ)!;
    expect(counter).toMatchObject({ online: false, problem: null });
    expect(s.sockets.size).toBe(0);
  });

  it('stays open through writes that leave its sign-in as it was', async () => {
    const s = standIn();
    const base = await listen(s);
    const session = await signIn(s, 'staff');
    const computer = await connect(address(base, MERKEZ, A), bearer(session.access_token));
    await computer.next();
    // Another member leaves, another user signs out: this computer's sign-in holds.
    const other = s.store.state.memberships.find(
      (m) => m.shopId === SHOP && m.role === 'staff' && m.userId !== session.user.id,
    )!;
    expect((await (await as(s, 'owner')).delete(shop(`/members/${other.id}`))).status).toBe(200);
    const owner = await signIn(s, 'owner');
    expect((await authCall(s, '/logout?scope=local', 'POST', owner.access_token)).status).toBe(204);
    computer.ws.send('ping');
    expect(await computer.next()).toBe('pong');
    expect(s.sockets.size).toBe(1);
  });
});

describe('a status frame sent after the sign-in ended', () => {
  const released: Array<() => void> = [];
  afterEach(() => {
    for (const release of released.splice(0)) release();
    vi.restoreAllMocks();
  });

  /**
   * From now on, every check of this token's signature waits until the test
   * ends, as a slow check would: a sign-in that is checked again only that way
   * lets the frame through, every time.
   */
  function holdChecksOf(token: string) {
    const verify = TokenSigner.prototype.verify;
    vi.spyOn(TokenSigner.prototype, 'verify').mockImplementation(async function (this: TokenSigner, t, now) {
      if (t === token) await new Promise<void>((release) => released.push(release));
      return verify.call(this, t, now);
    });
  }

  type Session = Awaited<ReturnType<typeof signIn>>;
  const ends: Array<[string, (s: StandIn, socketSession: Session) => Promise<{ status: number }>]> = [
    [
      'its user signs out everywhere from another computer',
      async (s) =>
        s.app.request('/auth/v1/logout?scope=global', {
          method: 'POST',
          headers: { apikey: DEMO_PUBLISHABLE_KEY, authorization: `Bearer ${(await signIn(s, 'staff')).access_token}` },
        }),
    ],
    [
      'its user is removed from the shop',
      async (s, session) => {
        const member = s.store.state.memberships.find((m) => m.userId === session.user.id && m.shopId === SHOP)!;
        return (await as(s, 'owner')).delete(shop(`/members/${member.id}`));
      },
    ],
  ];

  async function holder(s: StandIn) {
    const base = await listen(s);
    const session = await signIn(s, 'staff');
    const staff = client(s, session.access_token);
    expect((await staff.post(shop('/print-counters/take'), { branchId: MERKEZ, device: A })).status).toBe(200);
    const computer = await connect(address(base, MERKEZ, A), bearer(session.access_token));
    expect(await computer.next()).toEqual({ type: 'state', holder: expect.objectContaining({ printer: A.printer }) });
    return { session, computer, counter: () => s.store.state.printCounters.find((c) => c.branchId === MERKEZ)! };
  }
  const otherPrinter = JSON.stringify({ type: 'status', printer: 'Başka Yazıcı', problem: 'printer_offline' });

  it.each(ends)('changes nothing when %s, even before the close reaches the computer', async (_, end) => {
    const s = standIn();
    const { session, computer, counter } = await holder(s);
    holdChecksOf(session.access_token);
    expect((await end(s, session)).status).toBeLessThan(300);
    computer.ws.send(otherPrinter);
    // Had the frame counted, the branch would hear of the new printer before anything else.
    expect(await Promise.race([computer.closed, computer.next()])).toEqual({
      code: CLOSE_UNAUTHORIZED,
      reason: 'unauthorized',
    });
    expect(counter()).toMatchObject({ printer: A.printer, problem: null, online: false });
  });

  it('changes nothing once the token that opened the socket has expired, and closes it', async () => {
    const s = standIn();
    const { computer, counter } = await holder(s);
    s.store.setNow(new Date(NOW.getTime() + (s.options.accessTokenSeconds + 1) * 1000));
    computer.ws.send(otherPrinter);
    expect(await Promise.race([computer.closed, computer.next()])).toEqual({
      code: CLOSE_UNAUTHORIZED,
      reason: 'unauthorized',
    });
    expect(counter()).toMatchObject({ printer: A.printer, problem: null, online: false });
  });
});

describe('a write refused while the socket opens or closes', () => {
  afterEach(() => vi.restoreAllMocks());

  const moves: Array<[string, { connected: boolean; then: 'open' | 'close'; job: number; code?: string }]> = [
    [
      'the holder connects: its counter stays online and takes phone jobs',
      { connected: false, then: 'open', job: 200 },
    ],
    [
      'the holder disconnects: its counter stays offline and refuses phone jobs',
      { connected: true, then: 'close', job: 409, code: 'print_counter_offline' },
    ],
  ];

  it.each(moves)('%s', async (_, move) => {
    const s = standIn();
    const base = await listen(s);
    const owner = await as(s, 'owner');
    const socketSession = await signIn(s, 'owner');
    const writer = await signIn(s, 'staff');
    const counter = () => s.store.state.printCounters.find((c) => c.branchId === MERKEZ)!;
    const user = () => s.store.state.users.find((u) => u.id === writer.user.id)!;
    expect((await owner.post(shop('/print-counters/take'), { branchId: MERKEZ, device: A })).status).toBe(200);
    counter().online = false;
    // Another computer of the branch hears every change of the holder.
    const other = await connect(address(base, MERKEZ, B), bearer(socketSession.access_token));
    await other.next();
    const holder = move.connected ? await connect(address(base, MERKEZ, A), bearer(socketSession.access_token)) : null;
    if (holder) expect(await holder.next()).toMatchObject({ type: 'state', holder: { online: true } });

    // A write that ends refused is in its turn, having already changed something of its own.
    s.store.setNow(new Date(NOW.getTime() + 60_000));
    const activityBefore = user().lastActivity;
    const held = holdWriteOf(s, writer.access_token);
    const refused = client(s, writer.access_token).post(shop('/contacts'), { name: '' });
    await held.reached;

    if (move.then === 'open') {
      const computer = await connect(address(base, MERKEZ, A), bearer(socketSession.access_token));
      expect(await computer.next()).toMatchObject({ type: 'state', holder: { deviceId: A.id, online: true } });
    } else {
      holder!.ws.close(1000);
      expect(await other.next()).toMatchObject({ type: 'state', holder: { deviceId: A.id, online: false } });
    }
    held.release();
    expect((await refused).body.error.code).toBe('validation_failed');

    // The refusal undid its own change, and only that.
    expect(user().lastActivity).toBe(activityBefore);
    expect(counter().online).toBe(move.then === 'open');
    const repair = s.store.state.repairs.find((r) => r.branchId === MERKEZ && !r.deliveredAt)!;
    const job = await owner.post(shop('/print-jobs'), { repairId: repair.id });
    expect(job.status).toBe(move.job);
    if (move.code) expect(job.body.error.code).toBe(move.code);
  });
});

describe('the counter over the socket', () => {
  it('goes online with its holder, tells the phones its problem, signals jobs and goes offline when the socket closes', async () => {
    const s = standIn();
    const base = await listen(s);
    const owner = await as(s, 'owner');
    const { access_token } = await signIn(s, 'owner');
    const repair = (await owner.get(shop('/repairs'))).body.repairs.find(
      (r: { branchId: string }) => r.branchId === MERKEZ,
    );

    // A computer with the wrong label mode connects and takes the counter.
    const a = await connect(address(base, MERKEZ, A, 'not_zpl'), bearer(access_token));
    const other = await connect(address(base, MERKEZ, B), bearer(access_token));
    expect(await a.next()).toEqual({ type: 'state', holder: null });
    expect(await other.next()).toEqual({ type: 'state', holder: null });
    await owner.post(shop('/print-counters/take'), { branchId: MERKEZ, device: A });
    const held = {
      type: 'state',
      holder: expect.objectContaining({ branchId: MERKEZ, deviceId: A.id, name: 'KASA PC', online: true }),
    };
    expect(await a.next()).toEqual(held);
    expect(await other.next()).toEqual(held);
    const refused = await owner.post(shop('/print-jobs'), { repairId: repair.id });
    expect(refused.body.error).toEqual({ code: 'print_counter_not_ready', details: { problem: 'not_zpl' } });

    // Its printer is fine now: the phone's job goes through and the holder alone hears of it.
    a.ws.send(JSON.stringify({ type: 'status', printer: 'Zebra ZD421', problem: null }));
    const newPrinter = { type: 'state', holder: expect.objectContaining({ printer: 'Zebra ZD421' }) };
    expect(await a.next()).toEqual(newPrinter);
    expect(await other.next()).toEqual(newPrinter);
    expect((await owner.post(shop('/print-jobs'), { repairId: repair.id })).status).toBe(200);
    expect(await a.next()).toEqual({ type: 'job' });

    // Reconnecting while the job waits says so at once.
    a.ws.close(1000);
    expect(await other.next()).toEqual({
      type: 'state',
      holder: expect.objectContaining({ deviceId: A.id, online: false }),
    });
    expect((await owner.post(shop('/print-jobs'), { repairId: repair.id })).body.error.code).toBe(
      'print_counter_offline',
    );
    const again = await connect(address(base, MERKEZ, A), bearer(access_token));
    expect(await again.next()).toEqual({
      type: 'state',
      holder: expect.objectContaining({ deviceId: A.id, online: true }),
    });
    expect(await again.next()).toEqual({ type: 'job' });
  });

  it('ignores frames that are not its own and keeps the connection', async () => {
    const s = standIn();
    const base = await listen(s);
    const { access_token } = await signIn(s, 'owner');
    const computer = await connect(address(base, MERKEZ, A), bearer(access_token));
    await computer.next();
    for (const frame of ['hello', '{"type":"other"}', '{"type":"status","problem":"on_fire","printer":null}', '[1,2]'])
      computer.ws.send(frame);
    computer.ws.send('ping');
    expect(await computer.next()).toBe('pong');
  });
});
