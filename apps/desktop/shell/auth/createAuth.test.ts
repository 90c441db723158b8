import { describe, expect, it } from 'vitest';
import { createAuth } from './createAuth';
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
