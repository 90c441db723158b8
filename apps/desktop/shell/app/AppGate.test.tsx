// @vitest-environment jsdom
import { QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { markAppOutdated, resetAppOutdatedForTests } from '../api/outdated';
import { AuthProvider } from '../auth/AuthContext';
import type { AuthService, Session } from '../auth/createAuth';
import { RecoveryProvider, useRecovery } from '../auth/RecoveryContext';
import { AppGate } from './AppGate';
import { createQueryClient } from './queryClient';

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
    await waitFor(() => expect(queryClient.getQueryCache().find({ queryKey: ['me'] })).toBeDefined(), {
      timeout: 10_000,
    });
    queryClient.setQueryData(['repairs', 'shop-1'], { repairs: ['from u1'] });
    emit(null);
    await waitFor(() => expect(signInButton()).not.toBeNull());
    expect(queryClient.getQueryCache().getAll()).toHaveLength(0);
  }, 20_000);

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
    await waitFor(() => expect(screen.getByRole('heading', { name: 'Güncelleme gerekli' })).toBeTruthy(), {
      timeout: 10_000,
    });
    expect(signInButton()).toBeNull();
  }, 20_000);
});
