import { GoTrueAdminApi, GoTrueClient, isAuthRetryableFetchError, type Session } from '@supabase/auth-js';
import { sessionStorageKey, type SessionStorage } from './sessionStorage';

export type { Session };
export type AuthClient = GoTrueClient;

/** How long a request to the sign-in service, or a read of the session that waits for one, may take. */
export const SERVICE_TIMEOUT_MS = 15_000;

/**
 * A session is kept on this computer but could not be read: it had expired
 * and the sign-in service did not renew it in time (no network, or the
 * service not answering).
 */
export class SessionUnreachable extends Error {
  override name = 'SessionUnreachable';
  constructor() {
    super('the kept session could not be renewed');
  }
}

export interface AuthService {
  /** The sign-in service's client: sign-in, sign-up, reset, password update. Another one after each sign-out. */
  readonly client: AuthClient;
  storageKey: string;
  /**
   * The current session, its access token refreshed first when expired.
   * Throws `SessionUnreachable` when an expired session could not be renewed
   * within the time-out.
   */
  getSession(): Promise<Session | null>;
  /** The current session's access token, null when signed out; throws as `getSession` does. */
  accessToken(): Promise<string | null>;
  /** Every sign-in, sign-out and refresh; null when signed out. */
  onSessionChange(listener: (session: Session | null) => void): () => void;
  /**
   * Signs out on this computer at once, whatever the network does; the
   * service is asked to end the user's sessions in the background.
   */
  signOut(): Promise<void>;
  /**
   * Drops the session kept on this computer (after a refused request), the
   * service being told in the background of this session only. Given the
   * access token (null: none) that the refused request carried, only while
   * the kept session still holds that token: someone who signed in since
   * stays signed in. With nothing kept, only while the page still shows a
   * session: another window of the browser signed out over the same entry.
   */
  signOutLocal(accessToken?: string | null): Promise<void>;
  /** True after a refused request signed the user out, until the next sign-in. */
  sessionExpired(): boolean;
  /**
   * True after a sign-out whose removal of the kept entry the store refused,
   * until the next sign-in: the page reads the entry no more, but the
   * computer may still hold it.
   */
  entryNotRemoved(): boolean;
  /**
   * Notes beside the session, before a reset code is checked, that the session
   * it opens must not outlive the page until the new password is saved.
   * Rejects when the note cannot be kept: the code must not be used then.
   */
  markResetPending(): Promise<void>;
  /** The new password is saved, or the reset given up: the session may stay. */
  clearResetPending(): Promise<void>;
  /** True once, when this start ended a reset left half-way: the page goes back to the sign-in screen. */
  takeInterruptedReset(): Promise<boolean>;
}

/**
 * The note of a password reset whose code opened a session before the new
 * password was saved. It lives in the session's own storage (the credential
 * store in the desktop host), so it survives whatever ends the page: a
 * reload, a crash or a closed window.
 */
export const RESET_PENDING_KEY = 'ulmora.reset-pending';

/** Runs a storage call that may answer at once, throw or reject, as one promise. */
function attempt<T>(call: () => Promise<T> | T): Promise<T> {
  try {
    return Promise.resolve(call());
  } catch (error) {
    return Promise.reject(error);
  }
}

/** The access token of a stored session entry, if it holds one. */
function storedAccessToken(entry: string | null): string | null {
  if (!entry) return null;
  try {
    const token: unknown = (JSON.parse(entry) as { access_token?: unknown }).access_token;
    return typeof token === 'string' && token !== '' ? token : null;
  } catch {
    return null;
  }
}

/**
 * A fetch that gives up after `timeoutMs`, and whose requests under way are
 * listed in `under` so that they can be cut off.
 */
function timedFetch(base: typeof fetch, timeoutMs: number, under: Set<AbortController>): typeof fetch {
  return (input, init = {}) => {
    const controller = new AbortController();
    const outer = init.signal;
    if (outer?.aborted) controller.abort();
    else outer?.addEventListener('abort', () => controller.abort(), { once: true });
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    under.add(controller);
    return base(input, { ...init, signal: controller.signal }).finally(() => {
      clearTimeout(timer);
      under.delete(controller);
    });
  };
}

/**
 * One client of the service with what it has under way. A sign-out retires
 * it: whatever it still does (a refresh of an expired session waiting on a
 * service that does not answer, retried for half a minute) no longer reads
 * or writes the stored session, reaches the network or announces anything,
 * and the next sign-in starts on a new client that waits for none of it.
 * Each one has a storage key of its own, which the storage below maps onto
 * the one real entry: the client names its cross-window channel and its lock
 * after that key, so a retired client's late renewal is heard by no other
 * client of this page or another, and holds none of them up.
 */
interface Generation {
  client: AuthClient;
  retired: boolean;
  /** Settles when the generation is retired. */
  ended: Promise<void>;
  retire(): void;
}

export interface AuthDeps {
  supabaseUrl: string;
  supabaseKey: string;
  storage: SessionStorage;
  fetch?: typeof fetch;
  timeoutMs?: number;
}

export function createAuth(deps: AuthDeps): AuthService {
  const storageKey = sessionStorageKey(deps.supabaseUrl);
  const kept = deps.storage;
  const url = `${deps.supabaseUrl.replace(/\/+$/, '')}/auth/v1`;
  const headers = { apikey: deps.supabaseKey, Authorization: `Bearer ${deps.supabaseKey}` };
  const timeoutMs = deps.timeoutMs ?? SERVICE_TIMEOUT_MS;
  const baseFetch: typeof fetch = deps.fetch ?? ((input, init) => fetch(input, init));
  // Sign-outs sent to the service after the page signed out; nobody waits for them.
  const admin = new GoTrueAdminApi({ url, headers, fetch: timedFetch(baseFetch, timeoutMs, new Set()) });

  /**
   * Whoever holds the e-mailed code can open a session with it; until the new
   * password is saved, that session must not survive the page. A reset left
   * half-way (its note still there when the page starts) is ended here, before
   * the client reads the session: the entry on this computer goes, and the
   * service is asked to end that session too, without waiting for its answer,
   * so that a start never hangs on the network. A note that cannot be read
   * counts as there.
   */
  async function settlePendingReset(): Promise<void> {
    const pending = await attempt(() => kept.getItem(RESET_PENDING_KEY)).catch(() => 'unreadable');
    if (pending === null) return;
    interrupted = true;
    const token = storedAccessToken(await attempt(() => kept.getItem(storageKey)).catch(() => null));
    await dropKept();
    await attempt(() => kept.removeItem(RESET_PENDING_KEY)).catch(() => undefined);
    if (token) void admin.signOut(token, 'local').catch(() => undefined);
  }
  let interrupted = false;
  let settled: Promise<void> | null = null;
  const settle = () => (settled ??= settlePendingReset());

  /**
   * Set while an entry that had to go could not be removed (the store
   * refused): no client of this page may read it back and sign its user in
   * again, so it reads as nothing, and every later read tries the removal
   * once more. The next sign-in's write replaces it.
   */
  let stale = false;
  // Successful writes of the entry, so that a removal that fails after a newer write marks nothing.
  let writes = 0;

  /** Removes the kept entry; true when the store took the removal. */
  async function dropKept(): Promise<boolean> {
    const before = writes;
    const removed = await attempt(() => kept.removeItem(storageKey)).then(
      () => true,
      () => false,
    );
    if (writes === before) stale = !removed;
    return removed;
  }

  /** The kept entry as the clients of this page may see it. */
  function readKept(key: string): Promise<string | null> {
    if (key === storageKey && stale) {
      void dropKept();
      return Promise.resolve(null);
    }
    return attempt(() => kept.getItem(key));
  }

  async function writeKept(key: string, value: string): Promise<void> {
    await kept.setItem(key, value);
    if (key !== storageKey) return;
    writes += 1;
    stale = false;
  }

  const listeners = new Set<(session: Session | null) => void>();
  let expired = false;
  let notRemoved = false;
  // Whether the page was last given a session (read or announced), so that
  // it shows someone signed in; a sign-out's announcement ends it.
  let holding = false;
  function announce(session: Session | null): void {
    holding = session !== null;
    if (session) {
      expired = false;
      notRemoved = false;
    }
    for (const listener of [...listeners]) listener(session);
  }

  // Names the clients' own keys apart from those of the page's other windows,
  // whose clients would otherwise share their first one's channel; not a secret.
  const pageTag = Math.random().toString(36).slice(2, 10);
  let generations = 0;

  function makeGeneration(): Generation {
    const requests = new Set<AbortController>();
    const send = timedFetch(baseFetch, timeoutMs, requests);
    generations += 1;
    const ownKey = `${storageKey}.${pageTag}.${generations}`;
    // The client's keys (its entry and the ones it names after it) onto the real ones.
    const real = (key: string) => (key.startsWith(ownKey) ? storageKey + key.slice(ownKey.length) : key);
    // Every read and write of the client waits for the reset check, the first one included.
    const storage: SessionStorage = {
      getItem: async (key) => {
        await settle();
        return gen.retired ? null : readKept(real(key));
      },
      setItem: async (key, value) => {
        await settle();
        if (gen.retired) return;
        await writeKept(real(key), value);
        // Retired while the write was on its way: the sign-out's removal may have gone first.
        if (gen.retired) await (real(key) === storageKey ? dropKept() : kept.removeItem(real(key)));
      },
      removeItem: async (key) => {
        await settle();
        if (!gen.retired) await kept.removeItem(real(key));
      },
    };
    // The service's own client library, as its umbrella package would set it
    // up for the authentication part alone (the program uses nothing else).
    const client = new GoTrueClient({
      url,
      headers,
      autoRefreshToken: true,
      persistSession: true,
      detectSessionInUrl: false,
      storage,
      storageKey: ownKey,
      fetch: (input, init) =>
        gen.retired ? Promise.reject(new TypeError('signed out on this computer')) : send(input, init),
    });
    const { data } = client.onAuthStateChange((event, session) => {
      // The first session is read, not announced: the client announces none
      // when an expired one cannot be renewed, though it is still kept.
      if (event !== 'INITIAL_SESSION' && !gen.retired) announce(session);
    });
    // Once it has read the session the client starts its refresh ticker and,
    // in a browser, listens for the window coming back into view; one retired
    // while it was still reading (renewing an expired session) must not.
    const stopIfRetired = () => {
      if (gen.retired) void client.stopAutoRefresh();
    };
    void client.initialize().then(stopIfRetired, stopIfRetired);
    let end!: () => void;
    const gen: Generation = {
      client,
      retired: false,
      ended: new Promise<void>((resolve) => (end = resolve)),
      retire() {
        gen.retired = true;
        end();
        data.subscription.unsubscribe();
        void client.stopAutoRefresh();
        for (const request of requests) request.abort();
      },
    };
    return gen;
  }

  let current = makeGeneration();

  /**
   * Signs out on this computer without waiting for the service: the client
   * is retired with whatever it has under way, the stored entry removed, and
   * the change announced; the service is told afterwards, in the background,
   * for as long as one request may take. A store that refuses the removal
   * does not undo the sign-out: the entry stays unreadable to this page and
   * the clerk is told.
   */
  async function endSession(scope: 'global' | 'local', refused: boolean): Promise<void> {
    await settle();
    current.retire();
    const token = storedAccessToken(await readKept(storageKey).catch(() => null));
    const removed = await dropKept();
    // Made once the entry is gone, so that it does not read it back.
    current = makeGeneration();
    expired = refused;
    notRemoved = !removed;
    announce(null);
    if (token) void admin.signOut(token, scope).catch(() => undefined);
  }
  // A second sign-out while one is under way (a double press, two refused requests) joins it.
  let ending: Promise<void> | null = null;
  function signOutOnce(scope: 'global' | 'local', refused: boolean): Promise<void> {
    ending ??= endSession(scope, refused).finally(() => (ending = null));
    return ending;
  }

  async function readSession(): Promise<Session | null> {
    const gen = current;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const late = new Promise<never>((_, reject) => {
      timer = setTimeout(() => reject(new SessionUnreachable()), timeoutMs);
    });
    try {
      // Signed out meanwhile: that is the answer, whatever the retired client still waits for.
      const signedOut = gen.ended.then(() => ({ data: { session: null }, error: null }));
      const { data, error } = await Promise.race([gen.client.getSession(), late, signedOut]);
      if (gen.retired) return null;
      // The client gives no session when it could not renew an expired one, though it still keeps it.
      if (error && isAuthRetryableFetchError(error)) throw new SessionUnreachable();
      if (data.session) holding = true;
      return data.session;
    } catch (error) {
      if (gen.retired) return null;
      throw error;
    } finally {
      clearTimeout(timer);
    }
  }

  return {
    get client() {
      return current.client;
    },
    storageKey,
    getSession: readSession,
    async accessToken() {
      return (await readSession())?.access_token ?? null;
    },
    onSessionChange(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    signOut: () => signOutOnce('global', false),
    async signOutLocal(accessToken) {
      if (accessToken !== undefined) {
        // The entry as it is kept, not the client's session: reading that
        // would first renew an expired one, waiting on the service.
        await settle();
        const stored = storedAccessToken(await readKept(storageKey).catch(() => null));
        // Nothing kept while the page still shows someone signed in: another
        // window of the browser signed out over the same entry, and the
        // refused request is how this one learns it.
        const signedOutElsewhere = stored === null && holding;
        if (!signedOutElsewhere && (stored === null || stored !== accessToken)) return;
      }
      await signOutOnce('local', true);
    },
    sessionExpired: () => expired,
    entryNotRemoved: () => notRemoved,
    async markResetPending() {
      await settle();
      await attempt(() => kept.setItem(RESET_PENDING_KEY, '1'));
    },
    async clearResetPending() {
      await settle();
      await attempt(() => kept.removeItem(RESET_PENDING_KEY));
    },
    async takeInterruptedReset() {
      await settle();
      const was = interrupted;
      interrupted = false;
      return was;
    },
  };
}
