import { GoTrueClient, type Session } from '@supabase/auth-js';
import { sessionStorageKey, type SessionStorage } from './sessionStorage';

export type { Session };
export type AuthClient = GoTrueClient;

export interface AuthService {
  /** The sign-in service's client: sign-in, sign-up, reset, password update. */
  client: AuthClient;
  storageKey: string;
  /** The current session, its access token refreshed first when expired. */
  getSession(): Promise<Session | null>;
  accessToken(): Promise<string | null>;
  /** Every sign-in, sign-out and refresh; null when signed out. */
  onSessionChange(listener: (session: Session | null) => void): () => void;
  /** Ends the user's sessions at the service and on this computer. */
  signOut(): Promise<void>;
  /**
   * Drops the session kept on this computer only (after an expired sign-in).
   * Given the access token (null: none) that a refused request carried, only
   * while the kept session still holds that token: someone who signed in
   * since stays signed in.
   */
  signOutLocal(accessToken?: string | null): Promise<void>;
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
export const RESET_PENDING_KEY = 'ulmora.resetPending';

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

export interface AuthDeps {
  supabaseUrl: string;
  supabaseKey: string;
  storage: SessionStorage;
  fetch?: typeof fetch;
}

export function createAuth(deps: AuthDeps): AuthService {
  const storageKey = sessionStorageKey(deps.supabaseUrl);
  const kept = deps.storage;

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
    await attempt(() => kept.removeItem(storageKey)).catch(() => undefined);
    await attempt(() => kept.removeItem(RESET_PENDING_KEY)).catch(() => undefined);
    if (token) void attempt(() => client.admin.signOut(token, 'local')).catch(() => undefined);
  }
  let interrupted = false;
  let settled: Promise<void> | null = null;
  const settle = () => (settled ??= settlePendingReset());

  // Every read and write of the client waits for that, the first one included.
  const storage: SessionStorage = {
    getItem: async (key) => {
      await settle();
      return kept.getItem(key);
    },
    setItem: async (key, value) => {
      await settle();
      return kept.setItem(key, value);
    },
    removeItem: async (key) => {
      await settle();
      return kept.removeItem(key);
    },
  };

  // The service's own client library, as its umbrella package would set it
  // up for the authentication part alone (the program uses nothing else).
  const client = new GoTrueClient({
    url: `${deps.supabaseUrl.replace(/\/+$/, '')}/auth/v1`,
    headers: { apikey: deps.supabaseKey, Authorization: `Bearer ${deps.supabaseKey}` },
    autoRefreshToken: true,
    persistSession: true,
    detectSessionInUrl: false,
    storage,
    storageKey,
    ...(deps.fetch ? { fetch: deps.fetch } : {}),
  });
  const forcedListeners = new Set<(session: null) => void>();

  /**
   * The client keeps its stored session when its own sign-out request fails
   * (the service unreachable). Signing out must not depend on the network:
   * the entry on this computer is removed and the change is announced here.
   */
  async function dropStoredSession(): Promise<void> {
    try {
      await deps.storage.removeItem(storageKey);
    } finally {
      for (const listener of [...forcedListeners]) listener(null);
    }
  }

  async function signOutWith(scope: 'global' | 'local'): Promise<void> {
    let failed: boolean;
    try {
      const { error } = await client.signOut({ scope });
      failed = error !== null;
    } catch {
      failed = true;
    }
    if (failed) await dropStoredSession();
  }

  return {
    client,
    storageKey,
    async getSession() {
      const { data } = await client.getSession();
      return data.session;
    },
    async accessToken() {
      const { data } = await client.getSession();
      return data.session?.access_token ?? null;
    },
    onSessionChange(listener) {
      const { data } = client.onAuthStateChange((_event, session) => listener(session));
      forcedListeners.add(listener);
      return () => {
        data.subscription.unsubscribe();
        forcedListeners.delete(listener);
      };
    },
    signOut: () => signOutWith('global'),
    async signOutLocal(accessToken) {
      if (accessToken !== undefined) {
        const { data } = await client.getSession();
        if ((data.session?.access_token ?? null) !== accessToken) return;
      }
      await signOutWith('local');
    },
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
