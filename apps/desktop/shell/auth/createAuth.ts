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
  /** Drops the session kept on this computer only (after an expired sign-in). */
  signOutLocal(): Promise<void>;
}

export interface AuthDeps {
  supabaseUrl: string;
  supabaseKey: string;
  storage: SessionStorage;
  fetch?: typeof fetch;
}

export function createAuth(deps: AuthDeps): AuthService {
  const storageKey = sessionStorageKey(deps.supabaseUrl);
  // The service's own client library, as its umbrella package would set it
  // up for the authentication part alone (the program uses nothing else).
  const client = new GoTrueClient({
    url: `${deps.supabaseUrl.replace(/\/+$/, '')}/auth/v1`,
    headers: { apikey: deps.supabaseKey, Authorization: `Bearer ${deps.supabaseKey}` },
    autoRefreshToken: true,
    persistSession: true,
    detectSessionInUrl: false,
    storage: deps.storage,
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
    let failed = false;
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
    signOutLocal: () => signOutWith('local'),
  };
}
