// @vitest-environment jsdom
import { onlineManager, QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, render, screen } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { REQUEST_TIMEOUT_MS } from '../api/createApi';
import { AuthProvider } from '../auth/AuthContext';
import type { AuthService } from '../auth/createAuth';
import { ShellPluginsProvider } from '../routes/screens';
import { ActiveShopProvider } from '../shop/ActiveShopProvider';
import { ThemeProvider } from '../theme/ThemeProvider';
import { createQueryClient } from './queryClient';
import { QUIET_RETRY_MS } from './retryWhenBack';
import { ShopRoutes } from './ShopRoutes';

/**
 * The signed-in start over the real API client and query cache, on a
 * network that takes every request and answers none (until it comes back).
 */

let network: 'silent' | 'back';
let sent: string[];

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
  window.localStorage.clear();
  network = 'silent';
  sent = [];
  vi.stubGlobal('fetch', (input: RequestInfo | URL, init?: RequestInit) => {
    const path = new URL(String(input)).pathname;
    sent.push(path);
    if (network === 'silent') {
      return new Promise<Response>((_, reject) =>
        init?.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))),
      );
    }
    // The user belongs to no shop: the page that follows is the onboarding form.
    const body = path === '/v1/me' ? { user: { id: 'u1', email: 'a@b.co', name: 'A' }, memberships: [] } : {};
    return Promise.resolve(
      new Response(JSON.stringify(body), { status: 200, headers: { 'content-type': 'application/json' } }),
    );
  });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function start() {
  const auth = { signOut: () => Promise.resolve() } as unknown as AuthService;
  const router = createMemoryRouter([{ path: '*', element: <ShopRoutes /> }]);
  render(
    <ThemeProvider>
      <QueryClientProvider client={createQueryClient()}>
        <AuthProvider auth={auth}>
          <ShellPluginsProvider plugins={{ screens: {} }}>
            <ActiveShopProvider>
              <RouterProvider router={router} />
            </ActiveShopProvider>
          </ShellPluginsProvider>
        </AuthProvider>
      </QueryClientProvider>
    </ThemeProvider>,
  );
}

/** Moves the clock, and lets the page do whatever comes due. */
const pass = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

const alert = () => screen.queryByRole('alert')?.textContent ?? null;
const NETWORK = 'Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.';
const onboarding = () => screen.queryByRole('heading', { name: 'İşletmenizi kuralım' });
const userReads = () => sent.filter((path) => path === '/v1/me').length;

describe('the start on a network that takes requests and answers none', () => {
  it.each([
    { retry: 'fails as well', back: false },
    { retry: 'is answered', back: true },
  ])('tells the clerk after one time-out, whatever the retry does: it $retry', async ({ back }) => {
    start();
    await pass(0);
    expect(screen.getByText('Yükleniyor…')).toBeTruthy();
    await pass(REQUEST_TIMEOUT_MS - 100);
    expect(alert()).toBeNull();
    await pass(200);
    expect(alert()).toBe(NETWORK);
    expect(screen.getByRole('button', { name: 'Tekrar dene' })).toBeTruthy();
    // The retry goes on behind the message: the page moves on if it is answered.
    if (back) network = 'back';
    await pass(REQUEST_TIMEOUT_MS + 2_000);
    expect(userReads()).toBe(2);
    if (back) {
      expect(onboarding()).not.toBeNull();
      expect(alert()).toBeNull();
    } else {
      expect(alert()).toBe(NETWORK);
    }
  });

  it.each([
    { how: 'the computer reports its network back', report: true },
    { how: 'nothing reports it', report: false },
  ])('goes on by itself once the network is back: $how', async ({ report }) => {
    start();
    // Both attempts have failed.
    await pass(2 * REQUEST_TIMEOUT_MS + 2_000);
    expect(alert()).toBe(NETWORK);
    const reads = userReads();
    network = 'back';
    if (report) {
      act(() => void window.dispatchEvent(new Event('online')));
      await pass(0);
    } else {
      await pass(QUIET_RETRY_MS);
    }
    expect(userReads()).toBeGreaterThan(reads);
    expect(onboarding()).not.toBeNull();
    expect(alert()).toBeNull();
  });

  it('keeps its message and "Çıkış yap" up through every try, by itself or by "Tekrar dene", until one is answered', async () => {
    start();
    await pass(REQUEST_TIMEOUT_MS + 100);
    expect(alert()).toBe(NETWORK);
    const retryButton = () => screen.getByRole('button', { name: 'Tekrar dene' });
    const busy = new Set<boolean>();
    let pressed = false;
    const reads = userReads();
    // Second by second through four quiet tries and the clerk's own.
    for (let second = 0; second < (4 * QUIET_RETRY_MS) / 1000; second += 1) {
      await pass(1_000);
      expect(alert(), `after ${second + 1} s`).toBe(NETWORK);
      expect(screen.queryByText('Yükleniyor…'), `after ${second + 1} s`).toBeNull();
      expect(screen.getByRole('button', { name: 'Çıkış yap' })).toBeTruthy();
      const trying = retryButton().getAttribute('aria-busy') === 'true';
      expect((retryButton() as HTMLButtonElement).disabled).toBe(trying);
      busy.add(trying);
      if (!trying && !pressed && second > QUIET_RETRY_MS / 1000) {
        pressed = true;
        act(() => retryButton().click());
        await pass(0);
        expect(retryButton().getAttribute('aria-busy')).toBe('true');
        expect(alert()).toBe(NETWORK);
      }
    }
    expect(pressed).toBe(true);
    expect([...busy].sort()).toEqual([false, true]);
    expect(userReads()).toBeGreaterThan(reads);

    // An answer, and only an answer, moves the page on.
    network = 'back';
    await pass(QUIET_RETRY_MS + 2 * REQUEST_TIMEOUT_MS);
    expect(onboarding()).not.toBeNull();
    expect(alert()).toBeNull();
  });

  it('a try made while the computer reports no network waits for it with the message still up', async () => {
    start();
    await pass(2 * REQUEST_TIMEOUT_MS + 2_000);
    expect(alert()).toBe(NETWORK);
    try {
      act(() => onlineManager.setOnline(false));
      act(() => screen.getByRole('button', { name: 'Tekrar dene' }).click());
      await pass(REQUEST_TIMEOUT_MS);
      expect(alert()).toBe(NETWORK);
      expect(screen.getByRole('button', { name: 'Tekrar dene' }).getAttribute('aria-busy')).toBe('true');
      expect(screen.queryByText('Yükleniyor…')).toBeNull();
      network = 'back';
    } finally {
      act(() => onlineManager.setOnline(true));
    }
    await pass(0);
    expect(onboarding()).not.toBeNull();
  });

  it('while the network stays silent, keeps its message up and tries again now and then', async () => {
    start();
    await pass(2 * REQUEST_TIMEOUT_MS + 2_000);
    const reads = userReads();
    await pass(4 * QUIET_RETRY_MS);
    // A quiet try that comes while the last one still waits joins it: a read and its retry at a time.
    expect(userReads() - reads).toBeGreaterThan(0);
    expect(userReads() - reads).toBeLessThanOrEqual(4 * 2);
    expect(alert()).toBe(NETWORK);
    expect(screen.queryByText('Yükleniyor…')).toBeNull();
  });
});
