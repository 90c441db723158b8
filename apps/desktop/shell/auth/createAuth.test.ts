import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RESET_PENDING_KEY, SERVICE_TIMEOUT_MS, SessionUnreachable } from './createAuth';
import type { SessionStorage } from './sessionStorage';
import { KEPT_KEY, keptSession, memoryStorage, testAuth as start, testUser as user } from './testing';
import { inProcess } from '../testing/patience';

function tokenAnswer() {
  return new Response(
    JSON.stringify({
      access_token: 'access-1',
      token_type: 'bearer',
      expires_in: 3600,
      expires_at: Math.floor(Date.now() / 1000) + 3600,
      refresh_token: 'refresh-1',
      user,
    }),
    { status: 200, headers: { 'content-type': 'application/json' } },
  );
}

/** A service that signs in and then, for the sign-out, answers as told. */
function service(logout: 'unreachable' | 'ok' | 'server-error') {
  const seen: string[] = [];
  const fetch = (async (input: RequestInfo | URL) => {
    const url = String(input);
    seen.push(url);
    if (url.includes('/token')) return tokenAnswer();
    if (url.includes('/logout')) {
      if (logout === 'unreachable') throw new TypeError('Failed to fetch');
      if (logout === 'server-error') return new Response('{"code":500,"msg":"down"}', { status: 500 });
      return new Response(null, { status: 204 });
    }
    return new Response('{}', { status: 404 });
  }) as typeof globalThis.fetch;
  return { fetch, seen };
}

async function signedIn(logout: 'unreachable' | 'ok' | 'server-error') {
  const storage = memoryStorage();
  const { fetch, seen } = service(logout);
  const auth = start(storage, fetch);
  const { error } = await auth.client.signInWithPassword({ email: 'a@b.co', password: 'secret123' });
  expect(error).toBeNull();
  return { auth, storage, seen };
}

describe('session kept by the sign-in client', () => {
  it('is stored under "sb-" + the first host label + "-auth-token"', async () => {
    const { auth, storage } = await signedIn('ok');
    expect(auth.storageKey).toBe('sb-127-auth-token');
    expect(storage.data.has('sb-127-auth-token')).toBe(true);
    expect(await auth.accessToken()).toBe('access-1');
  });

  it.each(['ok', 'unreachable', 'server-error'] as const)(
    'a local sign-out removes it when the service answers %s',
    async (logout) => {
      const { auth, storage, seen } = await signedIn(logout);
      const events: Array<string | null> = [];
      const stop = auth.onSessionChange((session) => events.push(session?.access_token ?? null));
      await auth.signOutLocal();
      stop();
      expect(seen.some((url) => url.includes('/logout?scope=local'))).toBe(true);
      expect(storage.data.has('sb-127-auth-token')).toBe(false);
      expect(await auth.getSession()).toBeNull();
      expect(events.at(-1)).toBeNull();
    },
  );

  it('the default sign-out ends the sessions at the service', async () => {
    const { auth, seen, storage } = await signedIn('ok');
    await auth.signOut();
    expect(seen.some((url) => url.includes('/logout?scope=global'))).toBe(true);
    expect(storage.data.size).toBe(0);
  });
});

describe('a password reset whose new password is not saved yet', () => {
  it('keeps its note under a key that the credential store takes: ASCII without capitals', () => {
    // The desktop host refuses other keys (Windows would match them whatever their case),
    // and a note that cannot be read counts as there, ending every start's session.
    expect(RESET_PENDING_KEY).toMatch(/^[\x21-\x40\x5b-\x7e]+$/);
  });

  /** A service that opens a session for the reset code and records who signs out. */
  function resetService() {
    const logouts: string[] = [];
    const fetch = (async (input: RequestInfo | URL, init?: RequestInit) => {
      const url = String(input);
      if (url.includes('/verify') || url.includes('/token')) return tokenAnswer();
      if (url.includes('/logout')) {
        logouts.push(`${new URL(url).search} ${new Headers(init?.headers).get('authorization')}`);
        return new Response(null, { status: 204 });
      }
      return new Response('{}', { status: 404 });
    }) as typeof globalThis.fetch;
    return { fetch, logouts };
  }

  /** The code was checked (a session is stored) and the page ended before the new password was saved. */
  async function codeChecked() {
    const storage = memoryStorage();
    const service = resetService();
    const auth = start(storage, service.fetch);
    await auth.markResetPending();
    const { error } = await auth.client.verifyOtp({ email: 'a@b.co', token: '123456', type: 'recovery' });
    expect(error).toBeNull();
    expect(storage.data.get(RESET_PENDING_KEY)).toBe('1');
    expect(storage.data.has('sb-127-auth-token')).toBe(true);
    return { storage, service, auth };
  }

  it('is signed out when the program starts again: no session, nothing kept, and the service ends that session', async () => {
    const { storage, service } = await codeChecked();
    const restarted = start(storage, service.fetch);
    const events: Array<string | null> = [];
    const stop = restarted.onSessionChange((session) => events.push(session?.access_token ?? null));
    expect(await restarted.getSession()).toBeNull();
    stop();
    expect(events).not.toContain('access-1');
    expect([...storage.data.keys()]).toEqual([]);
    await vi.waitFor(() => expect(service.logouts).toEqual(['?scope=local Bearer access-1']), inProcess);
    // Told once, so that the page goes back to the sign-in screen once.
    expect(await restarted.takeInterruptedReset()).toBe(true);
    expect(await restarted.takeInterruptedReset()).toBe(false);
  });

  it('keeps the session once the new password is saved', async () => {
    const { storage, service, auth } = await codeChecked();
    await auth.clearResetPending();
    expect(storage.data.has(RESET_PENDING_KEY)).toBe(false);
    const restarted = start(storage, service.fetch);
    expect((await restarted.getSession())?.access_token).toBe('access-1');
    expect(service.logouts).toEqual([]);
    expect(await restarted.takeInterruptedReset()).toBe(false);
  });

  it('counts a note that cannot be read as there', async () => {
    const { storage, service } = await codeChecked();
    const failing: SessionStorage = {
      ...storage,
      getItem: (key) => {
        if (key === RESET_PENDING_KEY) throw new Error('credential store unavailable');
        return storage.getItem(key);
      },
    };
    expect(await start(failing, service.fetch).getSession()).toBeNull();
    expect(storage.data.has('sb-127-auth-token')).toBe(false);
  });

  it('lets a note without a session go, asking the service nothing', async () => {
    const storage = memoryStorage();
    const service = resetService();
    storage.data.set(RESET_PENDING_KEY, '1');
    expect(await start(storage, service.fetch).getSession()).toBeNull();
    expect(storage.data.size).toBe(0);
    expect(service.logouts).toEqual([]);
  });

  it('refuses to start a reset whose note cannot be kept', async () => {
    const storage = memoryStorage();
    const auth = start(
      {
        ...storage,
        setItem: (key, value) => {
          if (key === RESET_PENDING_KEY) return Promise.reject('bad chunk count');
          storage.setItem(key, value);
        },
      },
      resetService().fetch,
    );
    await expect(auth.markResetPending()).rejects.toBe('bad chunk count');
  });
});

describe('signing out whatever the network does', () => {
  const KEY = KEPT_KEY;
  type Network = 'refuses' | 'silent' | 'dead';

  /**
   * The sign-in service as the network lets it answer: refusing (503), never
   * answering (until the request is given up), or out of reach. Password
   * sign-ins always go through, for the next clerk.
   */
  function network(kind: Network) {
    const seen: Array<{ url: string; authorization: string | null }> = [];
    const fetch = ((input: RequestInfo | URL, init?: RequestInit) => {
      const url = String(input);
      seen.push({ url, authorization: new Headers(init?.headers).get('authorization') });
      if (url.includes('grant_type=password')) return Promise.resolve(tokenAnswer());
      if (kind === 'refuses') return Promise.resolve(new Response('{"code":503,"msg":"down"}', { status: 503 }));
      if (kind === 'dead') return Promise.reject(new TypeError('Failed to fetch'));
      return new Promise<Response>((_, reject) =>
        init?.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))),
      );
    }) as typeof globalThis.fetch;
    return { fetch, seen };
  }

  /**
   * Whether the promise settles without any timer firing: the fake clock is
   * never moved, so whatever waits for a time-out, a retry's pause or an
   * answer that does not come stays pending. Everything else here runs in
   * promise turns, which one pass of the event loop finishes.
   */
  async function settlesAtOnce<T>(promise: Promise<T>): Promise<boolean> {
    let done = false;
    void promise.then(
      () => (done = true),
      () => (done = true),
    );
    for (let turn = 0; turn < 20 && !done; turn += 1) await new Promise((resolve) => setImmediate(resolve));
    return done;
  }

  /** Settles once `done` holds, after as many promise turns as that takes (a bounded number). */
  async function until(done: () => boolean): Promise<void> {
    for (let turn = 0; turn < 200 && !done(); turn += 1) await new Promise((resolve) => setImmediate(resolve));
  }

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  const cases = (['refuses', 'silent', 'dead'] as const).flatMap((kind) =>
    [false, true].flatMap((expired) => (['signOut', 'signOutLocal'] as const).map((how) => ({ kind, expired, how }))),
  );

  it.each(cases)(
    'the service $kind, expired session: $expired, $how: signed out at once, nothing kept, nothing signed back in',
    async ({ kind, expired, how }) => {
      const storage = memoryStorage();
      storage.data.set(KEY, keptSession(expired));
      const { fetch, seen } = network(kind);
      const auth = start(storage, fetch);
      const events: Array<string | null> = [];
      auth.onSessionChange((session) => events.push(session?.access_token ?? null));
      // A screen's request is waiting for the session (for an expired one, for its renewal).
      const waiting = auth.getSession().catch((error: unknown) => error);
      await settlesAtOnce(waiting);
      events.length = 0;

      const ended = how === 'signOut' ? auth.signOut() : auth.signOutLocal('access-old');
      expect(await settlesAtOnce(ended)).toBe(true);
      await ended;
      expect(storage.data.has(KEY)).toBe(false);
      expect(events).toEqual([null]);
      expect(auth.sessionExpired()).toBe(how === 'signOutLocal');
      expect(await settlesAtOnce(waiting)).toBe(true);
      // A valid session was read at once; the renewal of an expired one ends with the sign-out.
      expect(await waiting).toEqual(expired ? null : expect.objectContaining({ access_token: 'access-old' }));
      // The service is asked to end the session in the background, with its own token.
      expect(seen).toContainEqual({
        url: `http://127.0.0.1:8787/auth/v1/logout?scope=${how === 'signOut' ? 'global' : 'local'}`,
        authorization: 'Bearer access-old',
      });

      // Read at once, by this page and by a reload.
      const read = auth.getSession();
      expect(await settlesAtOnce(read)).toBe(true);
      expect(await read).toBeNull();
      const reloaded = start(storage, fetch).getSession();
      expect(await settlesAtOnce(reloaded)).toBe(true);
      expect(await reloaded).toBeNull();

      // The next clerk signs in without waiting for anything the last one left under way.
      const signIn = auth.client.signInWithPassword({ email: 'a@b.co', password: 'secret123' });
      expect(await settlesAtOnce(signIn)).toBe(true);
      expect((await signIn).error).toBeNull();
      expect(events.at(-1)).toBe('access-1');
      expect(auth.sessionExpired()).toBe(false);
    },
  );

  it('a renewal answered after the sign-out neither keeps its session nor announces it', async () => {
    const storage = memoryStorage();
    storage.data.set(KEY, keptSession(true));
    let answer!: () => void;
    const late = new Promise<void>((resolve) => (answer = resolve));
    // The service answers the renewal late, whatever the page gave up meanwhile.
    const fetch = (async (input: RequestInfo | URL) => {
      if (String(input).includes('grant_type=refresh_token')) await late;
      return tokenAnswer();
    }) as typeof globalThis.fetch;
    const auth = start(storage, fetch);
    const events: Array<string | null> = [];
    auth.onSessionChange((session) => events.push(session?.access_token ?? null));
    const waiting = auth.getSession();
    await settlesAtOnce(waiting);
    events.length = 0;
    await auth.signOut();
    answer();
    expect(await settlesAtOnce(waiting)).toBe(true);
    expect(await waiting).toBeNull();
    for (let turn = 0; turn < 5; turn += 1) await new Promise((resolve) => setImmediate(resolve));
    expect(storage.data.has(KEY)).toBe(false);
    expect(events).toEqual([null]);
    expect(await start(storage, fetch).getSession()).toBeNull();
  });

  it('a renewal whose write the store took only after the sign-out removed the entry is removed again', async () => {
    const data = new Map<string, string>([[KEY, keptSession(true)]]);
    // The store holds the renewal's write until the test lets it land.
    let land!: () => void;
    const landing = new Promise<void>((resolve) => (land = resolve));
    const write = { started: false, landed: false };
    const storage: SessionStorage = {
      getItem: (key) => data.get(key) ?? null,
      setItem: async (key, value) => {
        if (key === KEY) {
          write.started = true;
          await landing;
          write.landed = true;
        }
        data.set(key, value);
      },
      removeItem: (key) => void data.delete(key),
    };
    const fetch = (async () => tokenAnswer()) as typeof globalThis.fetch;
    const auth = start(storage, fetch);
    const events: Array<string | null> = [];
    auth.onSessionChange((session) => events.push(session?.access_token ?? null));
    const waiting = auth.getSession();
    await until(() => write.started);
    expect(write.started).toBe(true);

    await auth.signOut();
    expect(data.has(KEY)).toBe(false);
    land();
    expect(await settlesAtOnce(waiting)).toBe(true);
    expect(await waiting).toBeNull();
    await until(() => write.landed && !data.has(KEY));
    expect(write.landed).toBe(true);
    expect(data.has(KEY)).toBe(false);
    expect(events).toEqual([null]);
    // Neither this page nor a reload finds the renewed session.
    expect(await auth.getSession()).toBeNull();
    expect(await start(storage, fetch).getSession()).toBeNull();
  });

  it('a kept session that cannot be renewed reads as out of reach once the time-out has passed, and is kept', async () => {
    for (const kind of ['silent', 'dead', 'refuses'] as const) {
      const storage = memoryStorage();
      storage.data.set(KEY, keptSession(true));
      const auth = start(storage, network(kind).fetch);
      const read = auth.getSession().catch((error: unknown) => error);
      const token = auth.accessToken().catch((error: unknown) => error);
      await vi.advanceTimersByTimeAsync(SERVICE_TIMEOUT_MS);
      expect(await read, kind).toBeInstanceOf(SessionUnreachable);
      expect(await token, kind).toBeInstanceOf(SessionUnreachable);
      expect(storage.data.has(KEY), kind).toBe(true);
    }
  });

  it('a refusal of an earlier session leaves the one kept now', async () => {
    const storage = memoryStorage();
    storage.data.set(KEY, keptSession(false));
    const auth = start(storage, network('silent').fetch);
    await auth.signOutLocal('access-before');
    await auth.signOutLocal(null);
    expect(storage.data.has(KEY)).toBe(true);
    expect(auth.sessionExpired()).toBe(false);
  });
});

describe('a sign-out whose store refuses to remove the kept session', () => {
  /** The memory storage, but the kept session's removal is refused until the test lets it through. */
  function refusingStore() {
    const storage = memoryStorage();
    const store = { refuse: true, removals: 0 };
    const wrapped: SessionStorage = {
      ...storage,
      removeItem: (key) => {
        if (key !== KEPT_KEY) return storage.removeItem(key);
        store.removals += 1;
        if (store.refuse) return Promise.reject(new Error('credential store unavailable'));
        storage.removeItem(key);
      },
    };
    return { storage: wrapped, data: storage.data, store };
  }

  const service = (async (input: RequestInfo | URL) =>
    String(input).includes('grant_type=password')
      ? tokenAnswer()
      : new Response(null, { status: 204 })) as typeof globalThis.fetch;

  it.each(['signOut', 'signOutLocal'] as const)(
    '%s: signed out all the same, the entry read by no later client of the page, its removal tried again',
    async (how) => {
      const { storage, data, store } = refusingStore();
      data.set(KEPT_KEY, keptSession(false));
      const auth = start(storage, service);
      expect((await auth.getSession())?.access_token).toBe('access-old');
      const events: Array<string | null> = [];
      auth.onSessionChange((session) => events.push(session?.access_token ?? null));

      // Resolves: the callers (sign-out buttons) leave its promise alone.
      await expect(how === 'signOut' ? auth.signOut() : auth.signOutLocal('access-old')).resolves.toBeUndefined();
      expect(events).toEqual([null]);
      expect(auth.entryNotRemoved()).toBe(true);
      expect(data.has(KEPT_KEY)).toBe(true);

      // Neither this page's reads nor the new client's bring the user back, and each tries the removal again.
      const tried = store.removals;
      expect(await auth.getSession()).toBeNull();
      expect((await auth.client.getSession()).data.session).toBeNull();
      expect(await auth.accessToken()).toBeNull();
      expect(store.removals).toBeGreaterThan(tried);
      expect(events).toEqual([null]);

      // Once the store takes it, the entry is gone.
      store.refuse = false;
      expect(await auth.getSession()).toBeNull();
      await vi.waitFor(() => expect(data.has(KEPT_KEY)).toBe(false), inProcess);

      // The next sign-in is kept and read as usual.
      const { error } = await auth.client.signInWithPassword({ email: 'a@b.co', password: 'secret123' });
      expect(error).toBeNull();
      expect(auth.entryNotRemoved()).toBe(false);
      expect((await auth.getSession())?.access_token).toBe('access-1');
      expect(events.at(-1)).toBe('access-1');
    },
  );

  it('a new sign-in over an entry that could not be removed replaces it and is read back', async () => {
    const { storage, data } = refusingStore();
    data.set(KEPT_KEY, keptSession(false));
    const auth = start(storage, service);
    await auth.signOut();
    const { error } = await auth.client.signInWithPassword({ email: 'a@b.co', password: 'secret123' });
    expect(error).toBeNull();
    expect(JSON.parse(data.get(KEPT_KEY) ?? '{}')).toMatchObject({ access_token: 'access-1' });
    expect((await auth.getSession())?.access_token).toBe('access-1');
    expect((await start(storage, service).getSession())?.access_token).toBe('access-1');
  });
});
