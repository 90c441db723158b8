import type { AddressInfo } from 'node:net';
import { serve, type ServerType } from '@hono/node-server';
import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEMO_PUBLISHABLE_KEY } from '../src/options.ts';
import { DEMO_ACCOUNTS, standIn } from './helpers.ts';

/**
 * The hosted service's own client library, pointed at the stand-in over a
 * loopback port, exactly as the desktop program uses it.
 */
let server: ServerType;
let base = '';
const s = standIn({ now: () => new Date() });

beforeAll(async () => {
  await new Promise<void>((resolve) => {
    server = serve({ fetch: s.app.fetch, port: 0, hostname: '127.0.0.1' }, () => resolve());
  });
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});
afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

function memoryStorage() {
  const items = new Map<string, string>();
  return {
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
    removeItem: (key: string) => void items.delete(key),
  };
}

function signInClient(): SupabaseClient {
  return createClient(base, DEMO_PUBLISHABLE_KEY, {
    auth: { storage: memoryStorage(), persistSession: true, autoRefreshToken: false, detectSessionInUrl: false },
  });
}

async function me(token: string) {
  const response = await fetch(`${base}/v1/me`, {
    headers: { authorization: `Bearer ${token}`, 'x-desktop-version': '0.1.2' },
  });
  return response.status;
}

describe('the sign-in client library against the stand-in', () => {
  it('maps a wrong password to invalid_credentials', async () => {
    const { error } = await signInClient().auth.signInWithPassword({
      email: DEMO_ACCOUNTS.owner.email,
      password: 'yanlis-sifre',
    });
    expect(error?.name).toBe('AuthApiError');
    expect(error?.code).toBe('invalid_credentials');
  });

  it('signs in, refreshes and signs out; the session drives the API', async () => {
    const client = signInClient();
    const { data, error } = await client.auth.signInWithPassword({
      email: DEMO_ACCOUNTS.manager.email,
      password: DEMO_ACCOUNTS.manager.password,
    });
    expect(error).toBeNull();
    expect(data.user?.user_metadata.full_name).toBe(DEMO_ACCOUNTS.manager.name);
    expect(await me(data.session!.access_token)).toBe(200);

    const refreshed = await client.auth.refreshSession();
    expect(refreshed.error).toBeNull();
    expect(refreshed.data.session!.refresh_token).not.toBe(data.session!.refresh_token);
    expect(await me(refreshed.data.session!.access_token)).toBe(200);

    expect((await client.auth.signOut()).error).toBeNull();
    expect((await client.auth.getSession()).data.session).toBeNull();
    expect(await me(refreshed.data.session!.access_token)).toBe(401);
  });

  it('signs up a new account straight into a session, and refuses a taken address', async () => {
    const taken = await signInClient().auth.signUp({ email: DEMO_ACCOUNTS.staff.email, password: 'uzun-sifre-1' });
    expect(taken.error?.code).toBe('user_already_exists');
    const weak = await signInClient().auth.signUp({ email: 'zayif@example.com', password: 'kisa' });
    expect(weak.error?.code).toBe('weak_password');
    const fresh = await signInClient().auth.signUp({
      email: 'yepyeni@example.com',
      password: 'uzun-sifre-1',
      options: { data: { full_name: 'Yep Yeni' } },
    });
    expect(fresh.error).toBeNull();
    expect(fresh.data.session?.user.email).toBe('yepyeni@example.com');
  });

  it('resets a password with the e-mailed code, then changes it once more while signed in', async () => {
    const client = signInClient();
    const email = DEMO_ACCOUNTS.staffBesiktas.email;
    expect((await client.auth.resetPasswordForEmail(email)).error).toBeNull();
    const { code } = (await (await fetch(`${base}/__test/reset-code?email=${email}`)).json()) as { code: string };

    const wrong = await client.auth.verifyOtp({
      email,
      token: code === '000000' ? '999999' : '000000',
      type: 'recovery',
    });
    expect(wrong.error?.code).toBe('otp_expired');
    const verified = await client.auth.verifyOtp({ email, token: code, type: 'recovery' });
    expect(verified.error).toBeNull();

    expect((await client.auth.updateUser({ password: DEMO_ACCOUNTS.staffBesiktas.password })).error?.code).toBe(
      'same_password',
    );
    expect((await client.auth.updateUser({ password: 'yeni-sifre-456' })).error).toBeNull();
    const again = await signInClient().auth.signInWithPassword({ email, password: 'yeni-sifre-456' });
    expect(again.error).toBeNull();
  });
});
