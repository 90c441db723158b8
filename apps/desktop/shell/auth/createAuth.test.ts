import { describe, expect, it, vi } from 'vitest';
import { createAuth, RESET_PENDING_KEY } from './createAuth';
import type { SessionStorage } from './sessionStorage';

function memoryStorage(): SessionStorage & { data: Map<string, string> } {
  const data = new Map<string, string>();
  return {
    data,
    getItem: (key) => data.get(key) ?? null,
    setItem: (key, value) => void data.set(key, value),
    removeItem: (key) => void data.delete(key),
  };
}

const user = {
  id: '11111111-1111-4111-8111-111111111111',
  aud: 'authenticated',
  email: 'a@b.co',
  app_metadata: {},
  user_metadata: {},
  created_at: '2026-01-01T00:00:00Z',
};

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
  const auth = createAuth({
    supabaseUrl: 'http://127.0.0.1:8787',
    supabaseKey: 'sb_publishable_0123456789abcdefghijklmnopqrstu',
    storage,
    fetch,
  });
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

  const start = (storage: SessionStorage, fetch: typeof globalThis.fetch) =>
    createAuth({
      supabaseUrl: 'http://127.0.0.1:8787',
      supabaseKey: 'sb_publishable_0123456789abcdefghijklmnopqrstu',
      storage,
      fetch,
    });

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
    await vi.waitFor(() => expect(service.logouts).toEqual(['?scope=local Bearer access-1']));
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
