import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PrintCounterSocket, printCounterSocketUrl, type PrintCounterHandlers } from './socket';

/** A WebSocket under the test's control: it records what the page does and lets the test play the server. */
class FakeSocket {
  static made: FakeSocket[] = [];
  readonly CONNECTING = 0;
  readonly OPEN = 1;
  readonly CLOSING = 2;
  readonly CLOSED = 3;
  readyState = 0;
  sent: string[] = [];
  closedWith: [number | undefined, string | undefined] | null = null;
  onopen: (() => void) | null = null;
  onmessage: ((event: { data: unknown }) => void) | null = null;
  onclose: (() => void) | null = null;
  onerror: (() => void) | null = null;

  constructor(
    readonly url: string,
    readonly protocols: string[],
  ) {
    FakeSocket.made.push(this);
  }
  send(text: string) {
    this.sent.push(text);
  }
  close(code?: number, reason?: string) {
    this.closedWith = [code, reason];
    this.readyState = 2;
  }
  // --- the server's side ---
  open() {
    this.readyState = 1;
    this.onopen?.();
  }
  frame(data: string) {
    this.onmessage?.({ data });
  }
  drop() {
    this.readyState = 3;
    this.onclose?.();
  }
}

const device = {
  id: '3f2b8c1e-4a5d-4e6f-8a7b-9c0d1e2f3a4b',
  name: 'KASA PC',
  os: 'windows' as const,
  printer: 'Zebra ZD220',
};
const SHOP = '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e81';
const BRANCH = '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e82';

let token: string | null;
let events: string[];
let handlers: PrintCounterHandlers;

function start() {
  return new PrintCounterSocket(SHOP, BRANCH, async () => device, handlers, {
    apiUrl: 'https://api.ulmora.app',
    accessToken: async () => token,
    WebSocket: FakeSocket as unknown as typeof WebSocket,
  });
}

const last = () => FakeSocket.made.at(-1)!;
/** Lets the awaited token and device reads of an attempt settle. */
const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
  FakeSocket.made = [];
  token = 'tok-1';
  events = [];
  handlers = {
    onState: (holder) => events.push(`state ${holder === null ? 'null' : holder.deviceId}`),
    onJob: () => events.push('job'),
    onConnection: (open) => events.push(open ? 'open' : 'closed'),
  };
});
afterEach(() => {
  vi.useRealTimers();
});

describe('the address', () => {
  it.each([
    [{ printer: null, problem: null }, 'branchId=B&id=D&name=KASA+PC&os=windows'],
    [{ printer: 'Zebra ZD 220', problem: null }, 'branchId=B&id=D&name=KASA+PC&os=windows&printer=Zebra+ZD+220'],
    [{ printer: null, problem: 'no_printer' as const }, 'branchId=B&id=D&name=KASA+PC&os=windows&problem=no_printer'],
  ])('with status %o has the query %s', (status, query) => {
    expect(printCounterSocketUrl('https://api.ulmora.app', 'S', 'B', { ...device, id: 'D' }, status)).toBe(
      `wss://api.ulmora.app/v1/shops/S/print-counters/connect?${query}`,
    );
    expect(printCounterSocketUrl('http://127.0.0.1:8787', 'S', 'B', { ...device, id: 'D' }, status)).toMatch(
      /^ws:\/\/127\.0\.0\.1:8787\//,
    );
  });
});

describe('connecting', () => {
  it('opens with the program protocol and the bearer token, reports, sends the status and claims once', async () => {
    const socket = start();
    socket.setStatus({ printer: 'Zebra ZD220', problem: null });
    await settle();
    expect(last().protocols).toEqual(['ulmora.v1', 'bearer.tok-1']);
    expect(last().url).toContain('printer=Zebra+ZD220');
    last().open();
    expect(events).toEqual(['open', 'job']);
    expect(last().sent).toEqual(['{"type":"status","printer":"Zebra ZD220","problem":null}']);
  });

  it('opens no socket while nobody is signed in, and tries after 1, 2, 5, 10 and then every 30 s', async () => {
    token = null;
    const reads = vi.fn(async () => token);
    new PrintCounterSocket(SHOP, BRANCH, async () => device, handlers, {
      apiUrl: 'https://api.ulmora.app',
      accessToken: reads,
      WebSocket: FakeSocket as unknown as typeof WebSocket,
    });
    await settle();
    const times: number[] = [];
    for (const wait of [1_000, 2_000, 5_000, 10_000, 30_000, 30_000]) {
      await vi.advanceTimersByTimeAsync(wait - 1);
      times.push(reads.mock.calls.length);
      await vi.advanceTimersByTimeAsync(1);
    }
    expect(times).toEqual([1, 2, 3, 4, 5, 6]);
    expect(reads).toHaveBeenCalledTimes(7);
    expect(FakeSocket.made).toHaveLength(0);
  });

  it('reads a fresh token for every attempt and starts the series again after an opening', async () => {
    start();
    await settle();
    last().drop();
    token = 'tok-2';
    await vi.advanceTimersByTimeAsync(1_000);
    expect(last().protocols).toEqual(['ulmora.v1', 'bearer.tok-2']);
    last().drop();
    await vi.advanceTimersByTimeAsync(1_999);
    expect(FakeSocket.made).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(FakeSocket.made).toHaveLength(3);
    last().open();
    last().drop();
    await vi.advanceTimersByTimeAsync(1_000);
    expect(FakeSocket.made).toHaveLength(4);
    expect(events).toEqual(['closed', 'closed', 'open', 'job', 'closed']);
  });
});

describe('keep-alive', () => {
  it('stays open for as long as every ping gets a pong', async () => {
    start();
    await settle();
    last().open();
    for (let i = 0; i < 5; i++) {
      await vi.advanceTimersByTimeAsync(30_000);
      expect(last().sent.at(-1)).toBe('ping');
      last().frame('pong');
    }
    await vi.advanceTimersByTimeAsync(9_999);
    expect(last().closedWith).toBeNull();
    expect(FakeSocket.made).toHaveLength(1);
  });

  it('gives up 10 s after a ping that nothing answers, then reconnects after 1 s', async () => {
    start();
    await settle();
    const first = last();
    first.open();
    await vi.advanceTimersByTimeAsync(30_000);
    await vi.advanceTimersByTimeAsync(9_999);
    expect(first.closedWith).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(first.closedWith).toEqual([4000, 'no pong']);
    expect(events).toEqual(['open', 'job', 'closed']);
    await vi.advanceTimersByTimeAsync(999);
    expect(FakeSocket.made).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(FakeSocket.made).toHaveLength(2);
    // The late close event of the dropped socket changes nothing.
    first.drop();
    expect(events).toEqual(['open', 'job', 'closed']);
  });

  it.each(['hello', '{"type":"other"}', '{"type":"state","holder":null}'])(
    'counts %s as a sign of life',
    async (frame) => {
      start();
      await settle();
      last().open();
      await vi.advanceTimersByTimeAsync(30_000);
      last().frame(frame);
      await vi.advanceTimersByTimeAsync(10_000);
      expect(last().closedWith).toBeNull();
    },
  );
});

describe('frames', () => {
  it('passes holders and job signals on and ignores everything else', async () => {
    start();
    await settle();
    last().open();
    for (const frame of [
      '{"type":"state","holder":null}',
      '{"type":"state","holder":{"deviceId":"other-pc","branchId":"b"}}',
      '{"type":"job"}',
      '{"type":"other"}',
      'hello',
      '[1]',
      'pong',
    ]) {
      last().frame(frame);
    }
    expect(events).toEqual(['open', 'job', 'state null', 'state other-pc', 'job']);
  });

  it('sends a status once per change, and again after a reconnection', async () => {
    const socket = start();
    await settle();
    last().open();
    const status = { printer: 'Zebra ZD220', problem: 'printer_offline' as const };
    socket.setStatus(status);
    socket.setStatus({ ...status });
    socket.setStatus({ printer: 'Zebra ZD220', problem: null });
    expect(last().sent).toEqual([
      '{"type":"status","printer":null,"problem":null}',
      '{"type":"status","printer":"Zebra ZD220","problem":"printer_offline"}',
      '{"type":"status","printer":"Zebra ZD220","problem":null}',
    ]);
    last().drop();
    await vi.advanceTimersByTimeAsync(1_000);
    last().open();
    expect(last().sent).toEqual(['{"type":"status","printer":"Zebra ZD220","problem":null}']);
  });
});

describe('stopping', () => {
  it('closes with 1000, reports once and never tries again', async () => {
    const socket = start();
    await settle();
    last().open();
    socket.close();
    expect(last().closedWith).toEqual([1000, undefined]);
    last().drop();
    await vi.advanceTimersByTimeAsync(120_000);
    expect(FakeSocket.made).toHaveLength(1);
    expect(events).toEqual(['open', 'job', 'closed']);
    expect(last().sent.filter((f) => f === 'ping')).toEqual([]);
  });

  it('opens nothing when stopped while the token is read, nor after a scheduled attempt', async () => {
    const socket = start();
    socket.close();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(FakeSocket.made).toHaveLength(0);
    token = null;
    const waiting = start();
    await settle();
    waiting.close();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(FakeSocket.made).toHaveLength(0);
  });
});
