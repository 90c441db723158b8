/**
 * Test equipment of the settings and the back-office: a screen inside the
 * signed-in shop under a memory router, signed in as any demo account of the
 * stand-in, with the sign-in service's client pointed at the same stand-in.
 */
import type { ComponentType } from 'react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { AuthProvider } from '../shell/auth/AuthContext';
import { createAuth, type AuthService } from '../shell/auth/createAuth';
import { target } from '../shell/records/testing/api';
import { renderInShop } from '../shell/records/testing/render';

const DEMO_KEY = 'sb_publishable_ulmora_local_demo_key_notsecret';

export const accounts = {
  owner: { email: 'sahip@ulmora.test', password: 'ulmora-sahip' },
  manager: { email: 'mudur@ulmora.test', password: 'ulmora-mudur' },
  staff: { email: 'calisan@ulmora.test', password: 'ulmora-calisan' },
  admin: { email: 'admin@ulmora.test', password: 'ulmora-admin' },
  sales: { email: 'satis@ulmora.test', password: 'ulmora-satis' },
  noShop: { email: 'yeni@ulmora.test', password: 'ulmora-yeni' },
} as const;
export type Account = keyof typeof accounts;

async function post(url: string, body: unknown, headers: Record<string, string> = {}) {
  const response = await fetch(url, {
    method: 'POST',
    headers: { 'content-type': 'application/json', ...headers },
    body: JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, body: text ? JSON.parse(text) : null };
}

/** A demo account's access token at the stand-in. */
export async function tokenOf(account: Account): Promise<string> {
  const { email, password } = accounts[account];
  const answer = await post(
    `${target.url}/auth/v1/token?grant_type=password`,
    { email, password },
    { apikey: DEMO_KEY },
  );
  if (answer.status !== 200) throw new Error(`sign-in of ${account} failed: ${JSON.stringify(answer.body)}`);
  return answer.body.access_token as string;
}

/** Calls the stand-in as a demo account. */
export async function callAs(account: Account, method: string, path: string, body?: unknown) {
  const response = await fetch(`${target.url}${path}`, {
    method,
    headers: {
      authorization: `Bearer ${await tokenOf(account)}`,
      'x-desktop-version': '0.1.2',
      ...(body !== undefined ? { 'content-type': 'application/json' } : {}),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, body: text ? JSON.parse(text) : null };
}

/**
 * Makes the mocked API client act as this account. A platform user gets a
 * shop of his own first: without one the program shows him the onboarding.
 */
export async function actAs(account: Account): Promise<void> {
  if (account === 'admin' || account === 'sales') {
    const me = await callAs(account, 'GET', '/v1/me');
    if (me.body.memberships.length === 0)
      await callAs(account, 'POST', '/v1/shops', { name: 'Platform Ofisi', businessType: 'phone' });
  }
  target.token = await tokenOf(account);
}

/** The sign-in service's client against the stand-in, keeping its session in memory. */
export function testAuth(): AuthService {
  const kept = new Map<string, string>();
  return createAuth({
    supabaseUrl: target.url,
    supabaseKey: DEMO_KEY,
    storage: {
      getItem: (key) => kept.get(key) ?? null,
      setItem: (key, value) => void kept.set(key, value),
      removeItem: (key) => void kept.delete(key),
    },
  });
}

// One client per test file: several on one storage key make the library warn.
let sharedAuth: AuthService | null = null;

/** A root screen at a path of its section, inside the ready shop; the router shows where it led. */
export function renderAt(
  path: string,
  section: '/settings' | '/admin',
  Screen: ComponentType,
  auth: AuthService = (sharedAuth ??= testAuth()),
) {
  const router = createMemoryRouter(
    [
      { path: `${section}/:id?/:mode?`, element: <Screen /> },
      { path: '*', element: <p>elsewhere</p> },
    ],
    { initialEntries: [path] },
  );
  const result = renderInShop(() => (
    <AuthProvider auth={auth}>
      <RouterProvider router={router} />
    </AuthProvider>
  ));
  return { ...result, router, auth };
}
