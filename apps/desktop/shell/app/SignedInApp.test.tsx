// @vitest-environment jsdom
import { useQueryClient, type QueryClient } from '@tanstack/react-query';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetAppOutdatedForTests } from '../api/outdated';
import { AuthProvider } from '../auth/AuthContext';
import type { AuthService, Session } from '../auth/createAuth';
import { RecoveryProvider } from '../auth/RecoveryContext';
import { resetHistoryPositionForTests } from '../layout/historyPosition';
import { ShellPluginsProvider } from '../routes/screens';
import { readyShopForTests } from '../shop/testing';
import { ThemeProvider } from '../theme/ThemeProvider';
import { AppGate } from './AppGate';
import { TEST_PATIENCE_MS, patiently } from '../testing/patience';

const shop = readyShopForTests();

// Each mount of the shop's provider notes the query cache it finds.
const caches: QueryClient[] = [];
vi.mock('../shop/ActiveShopProvider', () => ({
  ActiveShopProvider: ({ children }: { children: ReactNode }) => {
    const client = useQueryClient();
    if (caches.at(-1) !== client) caches.push(client);
    return children;
  },
  useActiveShop: () => shop,
  useReadyShop: () => shop,
  useBlocked: () => ({ blocked: false, message: '' }),
}));

/** A sign-in service whose session the test moves. */
function fakeAuth(initial: Session | null) {
  const listeners = new Set<(s: Session | null) => void>();
  const auth = {
    client: {},
    getSession: () => Promise.resolve(initial),
    onSessionChange: (listener: (s: Session | null) => void) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    signOut: () => Promise.resolve(),
    takeInterruptedReset: () => Promise.resolve(false),
    sessionExpired: () => false,
    entryNotRemoved: () => false,
  } as unknown as AuthService;
  const emit = (session: Session | null) => act(() => listeners.forEach((l) => l(session)));
  return { auth, emit };
}

const session = (userId: string) => ({ access_token: 't', user: { id: userId } }) as unknown as Session;

/** As the program starts: no query cache and no router above the gate. */
function start(auth: AuthService) {
  render(
    <ThemeProvider>
      <AuthProvider auth={auth}>
        <ShellPluginsProvider plugins={{ screens: {} }}>
          <RecoveryProvider>
            <AppGate />
          </RecoveryProvider>
        </ShellPluginsProvider>
      </AuthProvider>
    </ThemeProvider>,
  );
}

// The signed-in part is a module loaded on demand; under a loaded test run its first load takes a while.
const LOADED = patiently;
vi.setConfig({ testTimeout: TEST_PATIENCE_MS });
const where = () => window.location.pathname + window.location.search;

beforeEach(() => {
  resetAppOutdatedForTests();
  resetHistoryPositionForTests();
  window.localStorage.clear();
  caches.length = 0;
});

afterEach(cleanup);

describe('the signed-in part', () => {
  it('brings a router on the window’s history and a query cache of its own, and drops both at sign-out', async () => {
    window.history.replaceState(null, '', '/contacts');
    const { auth, emit } = fakeAuth(session('u1'));
    start(auth);
    // A reload on a section's path opens that section.
    await screen.findByRole('heading', { name: 'Kişiler' }, LOADED);
    const nav = screen.getByRole('navigation', { name: 'Bölümler' });
    fireEvent.click(within(nav).getByRole('link', { name: 'Servis' }));
    await screen.findByRole('heading', { name: 'Servis' });
    expect(where()).toBe('/repairs');
    expect(caches).toHaveLength(1);
    const first = caches[0]!;
    first.setQueryData(['repairs', 's1'], { repairs: ['from u1'] });

    emit(null);
    await screen.findByRole('button', { name: 'Giriş yap' });
    // The signed-out screens have no "/repairs": the address is replaced.
    await waitFor(() => expect(where()).toBe('/'));
    expect(first.getQueryCache().getAll()).toHaveLength(0);
    // Back to a section's entry while signed out: the sign-in screen, in its place.
    const arrived = new Promise((resolve) => window.addEventListener('popstate', resolve, { once: true }));
    window.history.back();
    await act(() => arrived);
    await waitFor(() => expect(where()).toBe('/'));
    expect(screen.getByRole('button', { name: 'Giriş yap' })).toBeTruthy();

    emit(session('u2'));
    await screen.findByRole('heading', { name: 'Özet' }, LOADED);
    expect(caches).toHaveLength(2);
    expect(caches[1]).not.toBe(first);
    expect(caches[1]!.getQueryData(['repairs', 's1'])).toBeUndefined();
  });
});
