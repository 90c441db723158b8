import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  EDEVLET_API_URL,
  IMEI_QUERY_UNAVAILABLE,
  createEdevletFetchAdapter,
  queryEdevletImei,
  type EdevletFetcher,
  type EdevletRequestInit,
} from './query';

const IMEI = '356938035643809';
const SESSION = 'abcDEF-123_x';

interface Sent {
  url: string;
  init: EdevletRequestInit;
  at: number;
}

const running = (session = SESSION) => ({
  TURKIYESESSIONID: session,
  return: true,
  login: 0,
  data: { asyncFinished: false, resultCode: 4 },
});
const finished = (data: Record<string, unknown> = {}, session = SESSION) => ({
  TURKIYESESSIONID: session,
  return: true,
  login: 0,
  data: { asyncFinished: true, resultCode: 0, imei: IMEI, durum: 'IMEI NUMARASI KAYITLI', ...data },
});

/**
 * A portal that answers the n-th request with the n-th reply (the last one
 * repeats), each after `latency` ms of the fake clock.
 */
function portal(replies: Array<unknown | { status: number; body: unknown } | Error>, latency = 0) {
  const sent: Sent[] = [];
  const fetcher: EdevletFetcher = async (url, init) => {
    sent.push({ url, init, at: Date.now() });
    const reply = replies[Math.min(sent.length - 1, replies.length - 1)];
    if (latency > 0) await new Promise((resolve) => setTimeout(resolve, latency));
    if (reply instanceof Error) throw reply;
    const { status, body } =
      typeof reply === 'object' && reply !== null && 'status' in reply && 'body' in reply
        ? (reply as { status: number; body: unknown })
        : { status: 200, body: reply };
    return {
      ok: status >= 200 && status <= 299,
      status,
      json: async () => (typeof body === 'string' ? JSON.parse(body) : body),
    };
  };
  return { fetcher, sent };
}

/** Runs a query to its end on the fake clock; answers its result or its error message. */
async function run(fetcher: EdevletFetcher) {
  const outcome = queryEdevletImei(IMEI, fetcher).then(
    (result) => ({ result }),
    (error: Error) => ({ error: error.message }),
  );
  await vi.runAllTimersAsync();
  return outcome;
}

beforeEach(() => {
  vi.useFakeTimers({ now: 0 });
});
afterEach(() => {
  vi.useRealTimers();
});

describe('queryEdevletImei: a finished reply', () => {
  it('answers the status sentence exactly as received, blanks included, with the other fields', async () => {
    const { fetcher } = portal([
      finished({
        durum: ' IMEI NUMARASI KAYITLI ',
        markaModel: 'Marka: Apple',
        kaynak: 'İthalat',
        sorguTarihi: '13.12.2026',
      }),
    ]);
    expect(await run(fetcher)).toEqual({
      result: {
        statusText: ' IMEI NUMARASI KAYITLI ',
        model: 'Marka: Apple',
        source: 'İthalat',
        providerDate: '13.12.2026',
      },
    });
  });

  it('gives null for the fields the portal left out', async () => {
    const { fetcher } = portal([finished()]);
    expect(await run(fetcher)).toEqual({
      result: { statusText: 'IMEI NUMARASI KAYITLI', model: null, source: null, providerDate: null },
    });
  });

  it.each([
    ['a status of blanks', finished({ durum: '   ' })],
    ['no status', finished({ durum: undefined })],
    ['another IMEI', finished({ imei: '490154203237518' })],
    ['a result code other than 0', finished({ resultCode: 1 })],
    ['no session id', { ...finished(), TURKIYESESSIONID: undefined }],
    ['a session id of 129 characters', finished({}, 'a'.repeat(129))],
    ['a session id with a dot', finished({}, 'abc.def')],
    ['return false', { ...finished(), return: false }],
    ['a login other than 0', { ...finished(), login: 1 }],
    ['no data', { ...finished(), data: undefined }],
    ['a status text over 2,000 characters', finished({ durum: 'x'.repeat(2001) })],
  ])('fails the query with %s, after one request', async (_, reply) => {
    const { fetcher, sent } = portal([reply]);
    expect(await run(fetcher)).toEqual({ error: IMEI_QUERY_UNAVAILABLE });
    expect(sent).toHaveLength(1);
  });

  it('accepts a session id of exactly 128 permitted characters', async () => {
    const { fetcher } = portal([finished({}, 'A-_9'.repeat(32))]);
    expect(await run(fetcher)).toHaveProperty('result');
  });
});

describe('queryEdevletImei: the request sequence', () => {
  it('asks again 900 ms after a running reply, with "&async=1" and the session cookie from then on', async () => {
    const { fetcher, sent } = portal([running('first'), running('second'), finished({}, 'third')]);
    expect(await run(fetcher)).toHaveProperty('result');
    const base = `${EDEVLET_API_URL}?p=imei-sorgulama&txtImei=${IMEI}`;
    expect(sent.map((s) => s.url)).toEqual([base, `${base}&async=1`, `${base}&async=1`]);
    expect(sent.map((s) => s.init.headers)).toEqual([
      { accept: 'application/json' },
      { accept: 'application/json', cookie: 'TURKIYESESSIONID=first' },
      { accept: 'application/json', cookie: 'TURKIYESESSIONID=second' },
    ]);
    expect(sent.map((s) => s.at)).toEqual([0, 900, 1800]);
    for (const { init } of sent) {
      expect(init.redirect).toBe('manual');
      expect(init.credentials).toBe('omit');
    }
  });

  it('gives up after the eleventh running reply', async () => {
    const { fetcher, sent } = portal([running()]);
    expect(await run(fetcher)).toEqual({ error: IMEI_QUERY_UNAVAILABLE });
    expect(sent).toHaveLength(11);
  });

  it('starts no request once 10 s have passed, but counts a final reply of one already running', async () => {
    // Each request takes 1.5 s, so requests start at 0, 2.4, 4.8, 7.2 and 9.6 s.
    const slow = portal([running()], 1500);
    expect(await run(slow.fetcher)).toEqual({ error: IMEI_QUERY_UNAVAILABLE });
    expect(slow.sent.map((s) => s.at)).toEqual([0, 2400, 4800, 7200, 9600]);

    const late = portal([running(), running(), running(), running(), finished()], 1500);
    expect(await run(late.fetcher)).toHaveProperty('result'); // the fifth reply arrives at 11.1 s
  });

  it('ends when a reply is still running but with a code other than 4', async () => {
    const { fetcher, sent } = portal([{ ...running(), data: { asyncFinished: false, resultCode: 2 } }]);
    expect(await run(fetcher)).toEqual({ error: IMEI_QUERY_UNAVAILABLE });
    expect(sent).toHaveLength(1);
  });

  it.each([
    ['a redirect', { status: 302, body: finished() }],
    ['a server error', { status: 500, body: finished() }],
    ['a body that is no JSON', { status: 200, body: '<html>' }],
    ['a refused bridge call', new Error('url_not_allowed')],
  ])('fails on %s', async (_, reply) => {
    const { fetcher } = portal([running(), reply]);
    expect(await run(fetcher)).toEqual({ error: IMEI_QUERY_UNAVAILABLE });
  });

  it('clears its deadline timer whatever the outcome', async () => {
    for (const replies of [[finished()], [{ status: 500, body: '' }], [new Error('down')]]) {
      const { fetcher } = portal(replies);
      await run(fetcher);
      expect(vi.getTimerCount()).toBe(0);
    }
  });
});

describe('EdevletFetchAdapter over edevlet_get', () => {
  const init = (headers: Record<string, string> = {}, signal = new AbortController().signal): EdevletRequestInit => ({
    signal,
    redirect: 'manual',
    credentials: 'omit',
    headers: { accept: 'application/json', ...headers },
  });

  it('passes the session id of the cookie, or null without one', async () => {
    const calls: Array<[string, string | null]> = [];
    const adapter = createEdevletFetchAdapter(async (url, session) => {
      calls.push([url, session]);
      return { status: 200, body: '{"a":1}' };
    });
    const response = await adapter(
      'https://x/api.php?p=imei-sorgulama&txtImei=1',
      init({ cookie: 'TURKIYESESSIONID=ab_C-9; other=1' }),
    );
    await adapter('u', init());
    await adapter('u', init({ cookie: 'TURKIYESESSIONID=' }));
    expect(calls).toEqual([
      ['https://x/api.php?p=imei-sorgulama&txtImei=1', 'ab_C-9'],
      ['u', null],
      ['u', null],
    ]);
    expect(response.ok).toBe(true);
    expect(await response.json()).toEqual({ a: 1 });
  });

  it.each([
    [0, 502, false],
    [700, 502, false],
    [199, 502, false],
    [204, 204, true],
    [302, 302, false],
    [599, 599, false],
  ])('reads a bridge status of %i as %i', async (status, seen, ok) => {
    const adapter = createEdevletFetchAdapter(async () => ({ status, body: '' }));
    const response = await adapter('u', init());
    expect([response.status, response.ok]).toEqual([seen, ok]);
  });

  it('sends nothing once the query is aborted, and passes a rejection on', async () => {
    const get = vi.fn(async () => ({ status: 200, body: '' }));
    const controller = new AbortController();
    controller.abort();
    await expect(createEdevletFetchAdapter(get)('u', init({}, controller.signal))).rejects.toThrow();
    expect(get).not.toHaveBeenCalled();
    await expect(createEdevletFetchAdapter(() => Promise.reject('response_too_large'))('u', init())).rejects.toBe(
      'response_too_large',
    );
  });

  it('a portal status of 302 through the adapter fails the query', async () => {
    const adapter = createEdevletFetchAdapter(async () => ({ status: 302, body: JSON.stringify(finished()) }));
    expect(await run(adapter)).toEqual({ error: IMEI_QUERY_UNAVAILABLE });
  });
});
