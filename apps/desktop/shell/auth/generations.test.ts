// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { KEPT_KEY, keptSession, memoryStorage, testAuth as start, testUser as user } from './testing';

/**
 * In a browser-like page the sign-in library opens a channel to the page's
 * other clients and, once it has read the session, a refresh ticker and a
 * visibility listener. A client retired at a sign-out must reach none of
 * the clients that come after it, whatever it still finishes.
 */

function tokenAnswer(token: string) {
  return new Response(
    JSON.stringify({
      access_token: token,
      token_type: 'bearer',
      expires_in: 3600,
      expires_at: Math.floor(Date.now() / 1000) + 3600,
      refresh_token: `refresh-${token}`,
      user,
    }),
    { status: 200, headers: { 'content-type': 'application/json' } },
  );
}

/**
 * A service whose renewal answers only when the test says so, whatever the
 * page gave up meanwhile (the request was on its way); password sign-ins go
 * through at once.
 */
function lateRenewal() {
  let answer!: () => void;
  const answered = new Promise<void>((resolve) => (answer = resolve));
  const renewals: string[] = [];
  const fetch = (async (input: RequestInfo | URL) => {
    const url = String(input);
    if (url.includes('grant_type=refresh_token')) {
      renewals.push(url);
      await answered;
      return tokenAnswer('access-late');
    }
    if (url.includes('grant_type=password')) return tokenAnswer('access-next');
    return new Response(null, { status: 204 });
  }) as typeof globalThis.fetch;
  return { fetch, renewals, answer };
}

/** Lets the page run whatever is due without moving the (fake) clock: promise turns and channel messages. */
async function turns(count = 30): Promise<void> {
  for (let turn = 0; turn < count; turn += 1) await new Promise((resolve) => setImmediate(resolve));
}

/** Runs the page, the clock held, until `done` holds; fails when it never does. */
async function until(done: () => boolean): Promise<void> {
  for (let turn = 0; turn < 1000 && !done(); turn += 1) await new Promise((resolve) => setImmediate(resolve));
  expect(done()).toBe(true);
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('a client retired at a sign-out while it renews an expired session', () => {
  it.each([
    { channel: 'as the program leaves it', leftOpen: false },
    { channel: 'never closed by anyone', leftOpen: true },
  ])('announces its late renewal to nobody, its channel $channel', async ({ leftOpen }) => {
    if (leftOpen) vi.spyOn(BroadcastChannel.prototype, 'close').mockImplementation(() => undefined);
    const posted = vi.spyOn(BroadcastChannel.prototype, 'postMessage');
    const storage = memoryStorage();
    storage.data.set(KEPT_KEY, keptSession(true));
    const service = lateRenewal();
    const auth = start(storage, service.fetch);
    const events: Array<string | null> = [];
    auth.onSessionChange((session) => events.push(session?.access_token ?? null));
    const waiting = auth.getSession();
    await until(() => service.renewals.length > 0);

    await auth.signOut();
    // The client that came with the sign-out, and everything that listens to it.
    const next = auth.client;
    const heard: string[] = [];
    next.onAuthStateChange((event, session) => {
      if (event !== 'INITIAL_SESSION') heard.push(`${event} ${session?.access_token ?? null}`);
    });
    await turns();
    service.answer();
    await turns(200);

    if (leftOpen) {
      // The retired client saved nothing, but still told its channel.
      expect(posted.mock.calls.map(([message]) => (message as { event: string }).event)).toContain('TOKEN_REFRESHED');
    }
    expect(await waiting).toBeNull();
    expect(heard).toEqual([]);
    expect(events).toEqual([null]);
    expect((await next.getSession()).data.session).toBeNull();
    expect(await auth.getSession()).toBeNull();
    expect(storage.data.has(KEPT_KEY)).toBe(false);
    // A window opened afterwards finds nobody signed in either.
    expect(await start(storage, service.fetch).getSession()).toBeNull();
  });

  it('starts no refresh ticker and no visibility listener once its reading ends', async () => {
    const visibility = { added: 0, removed: 0 };
    const add = window.addEventListener.bind(window);
    const remove = window.removeEventListener.bind(window);
    vi.spyOn(window, 'addEventListener').mockImplementation((type, ...rest) => {
      if (type === 'visibilitychange') visibility.added += 1;
      add(type, ...rest);
    });
    vi.spyOn(window, 'removeEventListener').mockImplementation((type, ...rest) => {
      if (type === 'visibilitychange') visibility.removed += 1;
      remove(type, ...rest);
    });
    const live = () => ({ listeners: visibility.added - visibility.removed, timers: vi.getTimerCount() });

    // What one signed-out client leaves running on this page.
    const before = live();
    const idle = start(memoryStorage(), lateRenewal().fetch);
    expect(await idle.getSession()).toBeNull();
    await turns();
    const one = live();
    const perClient = { listeners: one.listeners - before.listeners, timers: one.timers - before.timers };

    const storage = memoryStorage();
    storage.data.set(KEPT_KEY, keptSession(true));
    const service = lateRenewal();
    const auth = start(storage, service.fetch);
    await until(() => service.renewals.length > 0);
    await auth.signOut();
    service.answer();
    await turns();
    // The retired client's reading ended with the late answer; only its successor runs.
    expect(live()).toEqual({
      listeners: one.listeners + perClient.listeners,
      timers: one.timers + perClient.timers,
    });
  });
});
