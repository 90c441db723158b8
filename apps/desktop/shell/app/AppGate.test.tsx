// @vitest-environment jsdom
import { QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createApi } from '../api/createApi';
import { markAppOutdated, resetAppOutdatedForTests } from '../api/outdated';
import { AuthProvider } from '../auth/AuthContext';
import type { AuthService, Session } from '../auth/createAuth';
import type { SessionStorage } from '../auth/sessionStorage';
import { KEPT_KEY, keptSession, memoryStorage, testAuth } from '../auth/testing';
import { RecoveryProvider, useRecovery } from '../auth/RecoveryContext';
import { AppGate } from './AppGate';
import { createQueryClient } from './queryClient';
import { QUIET_RETRY_MS } from './retryWhenBack';
import { TEST_PATIENCE_MS, patiently } from '../testing/patience';

// The signed-in part and the update screen are modules loaded on demand, through the test runner's loader.
vi.setConfig({ testTimeout: TEST_PATIENCE_MS });

/** A sign-in service whose session the test moves. */
function fakeAuth(initial: Session | null) {
  const listeners = new Set<(s: Session | null) => void>();
  const auth = {
    client: {},
    storageKey: 'sb-127-auth-token',
    getSession: () => Promise.resolve(initial),
    accessToken: () => Promise.resolve(initial?.access_token ?? null),
    onSessionChange: (listener: (s: Session | null) => void) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    signOut: () => Promise.resolve(),
    signOutLocal: () => Promise.resolve(),
    sessionExpired: () => false,
    entryNotRemoved: () => false,
  } as unknown as AuthService;
  const emit = (session: Session | null) => act(() => listeners.forEach((l) => l(session)));
  return { auth, emit };
}

const session = (userId: string) => ({ access_token: 't', user: { id: userId } }) as unknown as Session;

let recovery: ReturnType<typeof useRecovery> | null = null;
function RecoveryHandle() {
  recovery = useRecovery();
  return null;
}

function mount(auth: AuthService) {
  const queryClient = createQueryClient();
  const router = createMemoryRouter([
    {
      path: '*',
      element: (
        <RecoveryProvider>
          <RecoveryHandle />
          <AppGate />
        </RecoveryProvider>
      ),
    },
  ]);
  render(
    <QueryClientProvider client={queryClient}>
      <AuthProvider auth={auth}>
        <RouterProvider router={router} />
      </AuthProvider>
    </QueryClientProvider>,
  );
  return queryClient;
}

beforeEach(() => {
  resetAppOutdatedForTests();
  window.localStorage.clear();
  // The signed-in program asks for the user; it never answers here, so it stays loading.
  vi.stubGlobal('fetch', () => new Promise(() => undefined));
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const signInButton = () => screen.queryByRole('button', { name: 'Giriş yap' });

describe('the app gate', () => {
  it('shows the sign-in screen once the stored sign-in is read and there is none', async () => {
    const { auth } = fakeAuth(null);
    mount(auth);
    expect(screen.getByText('Yükleniyor…')).toBeTruthy();
    await waitFor(() => expect(signInButton()).not.toBeNull());
  });

  it('moves with the session events, and a sign-out clears the whole cache', async () => {
    const { auth, emit } = fakeAuth(null);
    const queryClient = mount(auth);
    await waitFor(() => expect(signInButton()).not.toBeNull());
    emit(session('u1'));
    await waitFor(() => expect(signInButton()).toBeNull());
    // The signed-in program is a module loaded on demand; under a loaded test run its first load takes a while.
    await waitFor(() => expect(queryClient.getQueryCache().find({ queryKey: ['me'] })).toBeDefined(), patiently);
    queryClient.setQueryData(['repairs', 'shop-1'], { repairs: ['from u1'] });
    emit(null);
    await waitFor(() => expect(signInButton()).not.toBeNull());
    expect(queryClient.getQueryCache().getAll()).toHaveLength(0);
  });

  it('keeps the signed-out screens up while a password reset finishes, though a session exists', async () => {
    const { auth, emit } = fakeAuth(null);
    mount(auth);
    await waitFor(() => expect(signInButton()).not.toBeNull());
    act(() => recovery?.setRecovering(true));
    emit(session('u1'));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(signInButton()).not.toBeNull();
    act(() => recovery?.setRecovering(false));
    await waitFor(() => expect(signInButton()).toBeNull());
  });

  it('"app_outdated" replaces even the sign-in screen with the update-required screen', async () => {
    const { auth } = fakeAuth(null);
    mount(auth);
    await waitFor(() => expect(signInButton()).not.toBeNull());
    act(() => markAppOutdated());
    // The update-required screen is a module loaded on demand too.
    await waitFor(() => expect(screen.getByRole('heading', { name: 'Güncelleme gerekli' })).toBeTruthy(), patiently);
    expect(signInButton()).toBeNull();
  });
});

describe('the app gate over the sign-in client, with a sign-in service that never answers', () => {
  /** A session kept on this computer: valid for an hour, or expired a minute ago. */
  function kept(expired: boolean) {
    const storage = memoryStorage();
    storage.data.set(KEPT_KEY, keptSession(expired));
    return { data: storage.data, storage };
  }

  // Every request to the sign-in service waits until it is given up.
  const silent = ((_input: RequestInfo | URL, init?: RequestInit) =>
    new Promise<Response>((_, reject) =>
      init?.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))),
    )) as typeof fetch;

  const serviceAuth = (storage: SessionStorage, timeoutMs?: number) =>
    testAuth(storage, silent, timeoutMs === undefined ? {} : { timeoutMs });

  it('a refused request shows the sign-in screen at once, telling why, with nothing kept', async () => {
    const { data, storage } = kept(false);
    const auth = serviceAuth(storage);
    const queryClient = mount(auth);
    // Signed in: the signed-in program asks for the user (and gets no answer here).
    await waitFor(() => expect(queryClient.getQueryCache().find({ queryKey: ['me'] })).toBeDefined(), patiently);
    expect(signInButton()).toBeNull();
    const api = createApi({
      baseUrl: 'http://127.0.0.1:1',
      version: '0.1.2',
      auth,
      fetch: async () =>
        new Response('{"error":{"code":"unauthorized"}}', {
          status: 401,
          headers: { 'content-type': 'application/json' },
        }),
    });
    await expect(api.callApi(api.apiClient('GET /v1/me'))).rejects.toMatchObject({ status: 401 });
    await waitFor(() => expect(signInButton()).not.toBeNull());
    expect(screen.getByRole('alert').textContent).toBe('Oturumunuz sona erdi. Lütfen tekrar giriş yapın.');
    expect(data.has(KEPT_KEY)).toBe(false);
  });

  it('an expired session that cannot be renewed ends in the network page, which offers to sign out', async () => {
    const { data, storage } = kept(true);
    // The time-out is shortened here; the sign-in client's own tests hold it to its length.
    const auth = serviceAuth(storage, 50);
    mount(auth);
    await waitFor(() =>
      expect(screen.getByRole('alert').textContent).toBe('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.'),
    );
    // "Tekrar dene" reads it again, with the same outcome while the service stays silent; the
    // page stays up meanwhile, its "Çıkış yap" at hand, and only "Tekrar dene" shows that it tries.
    fireEvent.click(screen.getByRole('button', { name: 'Tekrar dene' }));
    expect(screen.getByRole('alert').textContent).toBe('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.');
    expect(screen.getByRole('button', { name: 'Tekrar dene' }).getAttribute('aria-busy')).toBe('true');
    expect(screen.getByRole('button', { name: 'Çıkış yap' })).toBeTruthy();
    await waitFor(() =>
      expect((screen.getByRole('button', { name: 'Tekrar dene' }) as HTMLButtonElement).disabled).toBe(false),
    );
    expect(screen.getByRole('alert').textContent).toBe('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.');
    expect(data.has(KEPT_KEY)).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Çıkış yap' }));
    await waitFor(() => expect(signInButton()).not.toBeNull());
    expect(data.has(KEPT_KEY)).toBe(false);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it.each([
    { kept: 'a valid session, signed out by the program', expired: false },
    { kept: 'an expired session, signed out from the network page', expired: true },
  ])(
    '$kept: a store that refuses the removal does not bring the user back, and the clerk is told',
    async ({ expired }) => {
      const { data, storage } = kept(expired);
      const refusing: SessionStorage = {
        ...storage,
        removeItem: (key) =>
          key === KEPT_KEY ? Promise.reject(new Error('credential store unavailable')) : storage.removeItem(key),
      };
      const auth = serviceAuth(refusing, 50);
      const queryClient = mount(auth);
      if (expired) {
        fireEvent.click(await screen.findByRole('button', { name: 'Çıkış yap' }));
      } else {
        await waitFor(() => expect(queryClient.getQueryCache().find({ queryKey: ['me'] })).toBeDefined(), patiently);
        await act(() => auth.signOut());
      }
      await waitFor(() => expect(signInButton()).not.toBeNull());
      expect(screen.getByRole('alert').textContent).toBe(
        'Çıkış yapıldı, ancak oturum bilgisi bu bilgisayardan silinemedi. Program açık kaldıkça silme yeniden denenecek.',
      );
      expect(data.has(KEPT_KEY)).toBe(true);
      // The page reads the session again (as the clients do on their own): nobody is signed in.
      expect(await act(() => auth.getSession())).toBeNull();
      expect(signInButton()).not.toBeNull();
      expect(queryClient.getQueryCache().find({ queryKey: ['me'] })).toBeUndefined();
    },
  );
});

describe('the network page of a kept session, once the sign-in service answers again', () => {
  // The client's own refresh renews the session, and its change event moves the gate on.
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it.each([
    { how: 'the computer reports its network back', report: true },
    { how: 'nothing reports it', report: false },
  ])('goes on to the program by itself: $how', async ({ report }) => {
    const storage = memoryStorage();
    storage.data.set(KEPT_KEY, keptSession(true));
    let answering = false;
    const service = ((input: RequestInfo | URL, init?: RequestInit) => {
      if (answering && String(input).includes('grant_type=refresh_token')) {
        return Promise.resolve(
          new Response(
            JSON.stringify({
              access_token: 'access-new',
              token_type: 'bearer',
              expires_in: 3600,
              expires_at: Math.floor(Date.now() / 1000) + 3600,
              refresh_token: 'refresh-new',
              user: { id: 'u1', aud: 'authenticated', email: 'a@b.co', app_metadata: {}, user_metadata: {} },
            }),
            { status: 200, headers: { 'content-type': 'application/json' } },
          ),
        );
      }
      return new Promise<Response>((_, reject) =>
        init?.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))),
      );
    }) as typeof fetch;
    mount(testAuth(storage, service));
    const pass = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
    await pass(20_000);
    expect(screen.getByRole('alert').textContent).toBe('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.');

    answering = true;
    if (report) act(() => void window.dispatchEvent(new Event('online')));
    await pass(QUIET_RETRY_MS + 2 * 15_000);
    expect(screen.queryByRole('alert')).toBeNull();
    expect(signInButton()).toBeNull();
    expect(JSON.parse(storage.data.get(KEPT_KEY) ?? '{}')).toMatchObject({ access_token: 'access-new' });
  });
});
