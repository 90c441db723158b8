/**
 * Test equipment: the sign-in client over a storage and a service that
 * tests make up, and a session as the client keeps it.
 */
import { createAuth, type AuthDeps } from './createAuth';
import type { SessionStorage } from './sessionStorage';

/** The session entry's key for the service address below. */
export const KEPT_KEY = 'sb-127-auth-token';

export const testUser = {
  id: '11111111-1111-4111-8111-111111111111',
  aud: 'authenticated',
  email: 'a@b.co',
  app_metadata: {},
  user_metadata: {},
  created_at: '2026-01-01T00:00:00Z',
};

/** A storage in memory, its entries in sight. */
export function memoryStorage(): SessionStorage & { data: Map<string, string> } {
  const data = new Map<string, string>();
  return {
    data,
    getItem: (key) => data.get(key) ?? null,
    setItem: (key, value) => void data.set(key, value),
    removeItem: (key) => void data.delete(key),
  };
}

/** A session as the client stores it, with the access token "access-old": valid for an hour, or expired a minute ago. */
export function keptSession(expired: boolean): string {
  return JSON.stringify({
    access_token: 'access-old',
    token_type: 'bearer',
    expires_in: 3600,
    expires_at: Math.floor(Date.now() / 1000) + (expired ? -60 : 3600),
    refresh_token: 'refresh-old',
    user: testUser,
  });
}

/** The sign-in client of a service at 127.0.0.1:8787 that answers through `fetch`. */
export function testAuth(
  storage: SessionStorage,
  fetch: typeof globalThis.fetch,
  options: Pick<AuthDeps, 'timeoutMs'> = {},
) {
  return createAuth({
    supabaseUrl: 'http://127.0.0.1:8787',
    supabaseKey: 'sb_publishable_0123456789abcdefghijklmnopqrstu',
    storage,
    fetch,
    ...options,
  });
}
