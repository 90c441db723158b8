import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiRoutes } from '../../domain';
import { ApiError } from './apiError';
import { createApi, type ApiAuth } from './createApi';
import { isAppOutdated, resetAppOutdatedForTests, subscribeAppOutdated } from './outdated';

type Call = { url: string; init: RequestInit };

function fakeFetch(answer: (call: Call) => Promise<Response> | Response) {
  const calls: Call[] = [];
  const fn = vi.fn((input: RequestInfo | URL, init?: RequestInit) => {
    const call = { url: String(input), init: init ?? {} };
    calls.push(call);
    return Promise.resolve(answer(call));
  });
  return { fn: fn as unknown as typeof fetch, calls };
}

function fakeAuth(token: string | null = 'tok-1'): ApiAuth & { signOuts: Array<string | null> } {
  const auth = {
    /** The access token named by each local sign-out. */
    signOuts: [] as Array<string | null>,
    accessToken: async () => token,
    signOutLocal: async (accessToken: string | null) => {
      auth.signOuts.push(accessToken);
    },
  };
  return auth;
}

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'content-type': 'application/json' } });

function headersOf(call: Call | undefined): Record<string, string> {
  return { ...(call?.init.headers as Record<string, string>) };
}

beforeEach(() => resetAppOutdatedForTests());

describe('request headers', () => {
  it('sends the bearer token, the version and no branch by default', async () => {
    const f = fakeFetch(() => json(200, {}));
    const api = createApi({ baseUrl: 'http://127.0.0.1:1', version: '0.1.2', auth: fakeAuth('abc'), fetch: f.fn });
    await api.callApi(api.apiClient('GET /v1/me'));
    expect(headersOf(f.calls[0])).toEqual({ authorization: 'Bearer abc', 'x-desktop-version': '0.1.2' });
  });

  it('sends no authorization at all while signed out', async () => {
    const f = fakeFetch(() => json(200, {}));
    const api = createApi({ baseUrl: 'http://h', version: '0.1.2', auth: fakeAuth(null), fetch: f.fn });
    await api.callApi(api.apiClient('GET /v1/me'));
    const headers = headersOf(f.calls[0]);
    expect(Object.keys(headers).map((k) => k.toLowerCase())).not.toContain('authorization');
  });

  it('asks the browser to neither answer from its cache nor store the answer, for every method', async () => {
    const f = fakeFetch(() => json(200, {}));
    const api = createApi({ baseUrl: 'http://h', version: '0.1.2', auth: fakeAuth(), fetch: f.fn });
    await api.callApi(api.apiClient('GET /v1/me'));
    await api.callApi(api.apiClient('POST /v1/shops/:shopId/money', { param: { shopId: 's1' }, json: {} }));
    expect(f.calls.map((call) => call.init.cache)).toEqual(['no-store', 'no-store']);
  });

  it('fails as a request that got no answer when the session cannot be renewed, sending nothing', async () => {
    const f = fakeFetch(() => json(200, {}));
    const auth = {
      ...fakeAuth(),
      accessToken: () => Promise.reject(new Error('the kept session could not be renewed')),
    };
    const api = createApi({ baseUrl: 'http://h', version: '0.1.2', auth, fetch: f.fn });
    await expect(api.callApi(api.apiClient('GET /v1/me'))).rejects.toMatchObject({ status: 0, code: 'network' });
    expect(f.calls).toHaveLength(0);
    expect(auth.signOuts).toEqual([]);
  });

  it('reads the branch header anew for every request', async () => {
    const f = fakeFetch(() => json(200, {}));
    const api = createApi({ baseUrl: 'http://h', version: '0.1.2', auth: fakeAuth(), fetch: f.fn });
    api.setBranchHeader('b-1');
    await api.callApi(api.apiClient('GET /v1/me'));
    api.setBranchHeader(null);
    await api.callApi(api.apiClient('GET /v1/me'));
    expect(headersOf(f.calls[0])['x-branch-id']).toBe('b-1');
    expect(headersOf(f.calls[1])).not.toHaveProperty('x-branch-id');
  });

  it('sends a request where its placement says, whatever branch the page names now', async () => {
    const f = fakeFetch(() => json(200, {}));
    const api = createApi({ baseUrl: 'http://h', version: '0.1.2', auth: fakeAuth(), fetch: f.fn });
    api.setBranchHeader('b-2');
    expect(api.placement()).toEqual({ branchId: 'b-2' });
    const write = (placement: { branchId: string | null }) =>
      api.callApi(api.apiClient('POST /v1/shops/:shopId/money', { param: { shopId: 's1' }, json: {}, placement }));
    await write({ branchId: null });
    await write({ branchId: 'b-1' });
    api.setBranchHeader(null);
    await write({ branchId: 'b-1' });
    expect(f.calls.map((call) => headersOf(call)['x-branch-id'])).toEqual([undefined, 'b-1', 'b-1']);
  });

  it('lays the caller headers over the common ones and marks JSON bodies', async () => {
    const f = fakeFetch(() => json(200, {}));
    const api = createApi({ baseUrl: 'http://h', version: '0.1.2', auth: fakeAuth(), fetch: f.fn });
    await api.callApi(
      api.apiClient('POST /v1/shops/:shopId/money', {
        param: { shopId: 's1' },
        json: { amount: 100 },
        headers: { 'Idempotency-Key': 'key-12345' },
      }),
    );
    const call = f.calls[0];
    expect(call?.init.method).toBe('POST');
    expect(call?.init.body).toBe('{"amount":100}');
    expect(headersOf(call)).toMatchObject({ 'Content-Type': 'application/json', 'Idempotency-Key': 'key-12345' });
  });
});

describe('route forming', () => {
  const cases: Array<[string, () => Promise<Response>, string, string, boolean]> = [];
  const f = fakeFetch(() => json(200, {}));
  const api = createApi({ baseUrl: 'http://h', version: '1', auth: fakeAuth(), fetch: f.fn });
  cases.push([
    'fills path parameters, encoded',
    () => api.apiClient('GET /v1/shops/:shopId/repairs/:repairId', { param: { shopId: 'a b', repairId: 'r/1' } }),
    'GET',
    'http://h/v1/shops/a%20b/repairs/r%2F1',
    false,
  ]);
  cases.push([
    'leaves absent query values out and repeats arrays',
    () =>
      api.apiClient('GET /v1/shops/:shopId/repairs', {
        param: { shopId: 's' },
        query: { q: undefined, offset: 0, status: ['ready', 'received'], due: null },
      }),
    'GET',
    'http://h/v1/shops/s/repairs?offset=0&status=ready&status=received',
    false,
  ]);
  cases.push([
    'never sends a body with GET',
    () => api.apiClient('GET /v1/me', { json: { a: 1 } }),
    'GET',
    'http://h/v1/me',
    false,
  ]);
  cases.push([
    'sends the body of a PATCH',
    () => api.apiClient('PATCH /v1/me', { json: { fullName: 'A B' } }),
    'PATCH',
    'http://h/v1/me',
    true,
  ]);

  it.each(cases)('%s', async (_name, send, method, url, hasBody) => {
    f.calls.length = 0;
    await send();
    expect(f.calls[0]?.init.method).toBe(method);
    expect(f.calls[0]?.url).toBe(url);
    expect(f.calls[0]?.init.body !== undefined).toBe(hasBody);
  });
});

describe('answers and errors', () => {
  const cases: Array<[string, () => Response | Promise<Response>, number, string, unknown]> = [
    [
      'an error answer with code and details',
      () => json(409, { error: { code: 'contact_exists', details: { contactId: 'c1' } } }),
      409,
      'contact_exists',
      { contactId: 'c1' },
    ],
    [
      'a 500 whose body is an HTML page',
      () => new Response('<html>oops</html>', { status: 500 }),
      500,
      'internal',
      undefined,
    ],
    ['an error answer without an error member', () => json(400, { message: 'bad' }), 400, 'internal', undefined],
    ['an error member without a code', () => json(422, { error: { details: 1 } }), 422, 'internal', 1],
    ['a transport failure', () => Promise.reject(new TypeError('Failed to fetch')), 0, 'network', undefined],
  ];

  it.each(cases)('%s', async (_name, answer, status, code, details) => {
    const f = fakeFetch(answer);
    const api = createApi({ baseUrl: 'http://h', version: '1', auth: fakeAuth(), fetch: f.fn });
    const error = await api.callApi(api.apiClient('GET /v1/me')).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ status, code, details });
  });

  it('returns the parsed body of a success, and null for an empty one', async () => {
    const f = fakeFetch((call) =>
      call.url.endsWith('/me') ? json(200, { user: { id: 'u' } }) : new Response(null, { status: 204 }),
    );
    const api = createApi({ baseUrl: 'http://h', version: '1', auth: fakeAuth(), fetch: f.fn });
    await expect(api.callApi(api.apiClient('GET /v1/me'))).resolves.toEqual({ user: { id: 'u' } });
    await expect(api.callApi(api.apiClient('DELETE /v1/me/x'))).resolves.toBeNull();
  });

  it('a success body that is not JSON is not an ApiError', async () => {
    const f = fakeFetch(() => new Response('not json', { status: 200 }));
    const api = createApi({ baseUrl: 'http://h', version: '1', auth: fakeAuth(), fetch: f.fn });
    const error = await api.callApi(api.apiClient('GET /v1/me')).catch((e: unknown) => e);
    expect(error).not.toBeInstanceOf(ApiError);
  });

  it.each([
    ['the token it carried', 'tok-1'],
    ['no session, when it carried none', null],
  ])('a 401 signs out locally, naming %s, and still throws', async (_, token) => {
    const auth = fakeAuth(token);
    const f = fakeFetch(() => json(401, { error: { code: 'unauthorized' } }));
    const api = createApi({ baseUrl: 'http://h', version: '1', auth, fetch: f.fn });
    await expect(api.callApi(api.apiClient('GET /v1/me'))).rejects.toMatchObject({ status: 401, code: 'unauthorized' });
    expect(auth.signOuts).toEqual([token]);
  });

  it('other failures do not sign out', async () => {
    const auth = fakeAuth();
    const f = fakeFetch(() => json(403, { error: { code: 'forbidden' } }));
    const api = createApi({ baseUrl: 'http://h', version: '1', auth, fetch: f.fn });
    await expect(api.callApi(api.apiClient('GET /v1/me'))).rejects.toMatchObject({ code: 'forbidden' });
    expect(auth.signOuts).toEqual([]);
  });

  it('"app_outdated" sets the latch and notifies once, however often it comes', async () => {
    const listener = vi.fn();
    subscribeAppOutdated(listener);
    const f = fakeFetch(() => json(426, { error: { code: 'app_outdated' } }));
    const api = createApi({ baseUrl: 'http://h', version: '1', auth: fakeAuth(), fetch: f.fn });
    await expect(api.callApi(api.apiClient('GET /v1/me'))).rejects.toMatchObject({ code: 'app_outdated' });
    await expect(api.callApi(api.apiClient('GET /v1/me'))).rejects.toMatchObject({ code: 'app_outdated' });
    expect(isAppOutdated()).toBe(true);
    expect(listener).toHaveBeenCalledTimes(1);
  });
});

describe('time-out', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  // A fetch that never answers until its signal aborts, like a held request.
  const hanging = (_input: RequestInfo | URL, init?: RequestInit) =>
    new Promise<Response>((_, reject) => {
      init?.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError')));
    });

  it('abandons a request after 15 s as a network failure', async () => {
    const api = createApi({ baseUrl: 'http://h', version: '1', auth: fakeAuth(), fetch: hanging as typeof fetch });
    const result = api.callApi(api.apiClient('GET /v1/me')).catch((e: unknown) => e);
    await vi.advanceTimersByTimeAsync(14_999);
    let settled = false;
    void result.then(() => (settled = true));
    await Promise.resolve();
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(await result).toMatchObject({ status: 0, code: 'network' });
  });

  it('never cuts off a caller that passes its own signal', async () => {
    const api = createApi({ baseUrl: 'http://h', version: '1', auth: fakeAuth(), fetch: hanging as typeof fetch });
    const own = new AbortController();
    let settled = false;
    const result = api
      .callApi(api.apiClient('GET /v1/me', { signal: own.signal }))
      .catch((e: unknown) => e)
      .finally(() => (settled = true));
    await vi.advanceTimersByTimeAsync(60_000);
    expect(settled).toBe(false);
    own.abort();
    expect(await result).toMatchObject({ code: 'network' });
  });

  it('clears its timer once the answer came', async () => {
    const f = fakeFetch(() => json(200, {}));
    const api = createApi({ baseUrl: 'http://h', version: '1', auth: fakeAuth(), fetch: f.fn });
    await api.callApi(api.apiClient('GET /v1/me'));
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('routes of the contract table', () => {
  it('forms the call from the route entry, typed by its body and answer', async () => {
    const f = fakeFetch(() => json(200, { shopId: 's-9' }));
    const api = createApi({ baseUrl: 'http://h', version: '1', auth: fakeAuth(), fetch: f.fn });
    const answer = await api.callApi(
      api.apiClient(apiRoutes.acceptInvitation, { json: { code: 'ABCD1234' }, idempotencyKey: 'join-form-1' }),
    );
    const shopId: string = answer.shopId;
    expect(shopId).toBe('s-9');
    expect(f.calls[0]?.url).toBe('http://h/v1/invitations/accept');
    expect(f.calls[0]?.init.method).toBe('POST');
    expect(headersOf(f.calls[0])['Idempotency-Key']).toBe('join-form-1');
  });

  it('sends a booking only with its key, and no key where the route takes none', async () => {
    const f = fakeFetch(() => json(200, {}));
    const api = createApi({ baseUrl: 'http://h', version: '1', auth: fakeAuth(), fetch: f.fn });
    // A call the type check would refuse: a booking without its key is never sent.
    const keyless = { param: { shopId: 's1' }, json: { name: 'Ayşe' } } as never;
    expect(() => api.apiClient(apiRoutes.createContact, keyless)).toThrow(/idempotency key/);
    expect(f.calls).toHaveLength(0);
    await api.apiClient(apiRoutes.updateContact, {
      param: { shopId: 's1', contactId: 'c1' },
      json: { name: 'Ayşe', phone: null },
    });
    expect(Object.keys(headersOf(f.calls[0]))).not.toContain('Idempotency-Key');
  });

  // However a keyed route is written as text, it is the keyed route the API books with.
  it.each([
    ['as the contract writes it', 'POST /v1/shops/:shopId/sales', 'POST /v1/shops/:shopId/sales'],
    ['with its path filled in', 'POST /v1/shops/s1/sales', 'POST /v1/shops/:shopId/sales'],
    ['with a query string', 'POST /v1/shops/s1/sales?draft=1', 'POST /v1/shops/:shopId/sales'],
    ['with a slash at the end', 'POST /v1/shops/s1/sales/', 'POST /v1/shops/:shopId/sales'],
    ['with a segment percent-encoded', 'POST /v1/shops/s1/%73ales', 'POST /v1/shops/:shopId/sales'],
    ['with its method in lower case', 'post /v1/shops/s1/sales', 'POST /v1/shops/:shopId/sales'],
    [
      'beside a route with a parameter there',
      'POST /v1/shops/s1/purchases/products',
      'POST /v1/shops/:shopId/purchases/products',
    ],
    ['outside a shop', 'POST /v1/admin/finance/entries', 'POST /v1/admin/finance/entries'],
  ])('refuses a keyed route written as text without its key: %s', (_name, route, keyed) => {
    const f = fakeFetch(() => json(200, {}));
    const api = createApi({ baseUrl: 'http://h', version: '1', auth: fakeAuth(), fetch: f.fn });
    const options = { param: { shopId: 's1' }, json: { lines: [] } } as never;
    expect(() => api.apiClient(route as never, options)).toThrow(`missing idempotency key for ${keyed}`);
    expect(f.calls).toHaveLength(0);
  });

  it('sends a keyed route written as text with its key, and a text route the contract does not key without one', async () => {
    const f = fakeFetch(() => json(200, {}));
    const api = createApi({ baseUrl: 'http://h', version: '1', auth: fakeAuth(), fetch: f.fn });
    // @ts-expect-error: the type check asks the key of a keyed route written as text, too.
    expect(() => api.apiClient('POST /v1/shops/:shopId/sales', { param: { shopId: 's1' }, json: {} })).toThrow(
      /idempotency key/,
    );
    await api.apiClient('POST /v1/shops/:shopId/sales', {
      param: { shopId: 's1' },
      json: {},
      idempotencyKey: 'sale-key-1',
    });
    await api.apiClient('POST /v1/shops/:shopId/sales/:saleId/void', {
      param: { shopId: 's1', saleId: 'sales' },
      json: { reason: 'Yanlış' },
    });
    await api.apiClient('PATCH /v1/shops/s1/sales', { json: {} });
    expect(f.calls.map((call) => headersOf(call)['Idempotency-Key'])).toEqual(['sale-key-1', undefined, undefined]);
  });

  it('refuses a path parameter that is missing or empty', () => {
    const api = createApi({
      baseUrl: 'http://h',
      version: '1',
      auth: fakeAuth(),
      fetch: fakeFetch(() => json(200, {})).fn,
    });
    expect(() => api.routeUrl(apiRoutes.getShop, { param: { shopId: '' } })).toThrow(TypeError);
  });
});
