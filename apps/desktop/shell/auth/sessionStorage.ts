import { isDesktopShell } from '../native/bridge';
import { secureDelete, secureGet, secureSet } from '../native/credentialStore';

/**
 * Where the sign-in service's client keeps its session: the operating
 * system's credential store inside the desktop host, the browser's local
 * storage elsewhere. Failures go to the client unchanged.
 */
export interface SessionStorage {
  getItem(key: string): Promise<string | null> | string | null;
  setItem(key: string, value: string): Promise<void> | void;
  removeItem(key: string): Promise<void> | void;
}

export const secureSessionStorage: SessionStorage = {
  getItem(key) {
    return isDesktopShell() ? secureGet(key) : window.localStorage.getItem(key);
  },
  setItem(key, value) {
    return isDesktopShell() ? secureSet(key, value) : window.localStorage.setItem(key, value);
  },
  removeItem(key) {
    return isDesktopShell() ? secureDelete(key) : window.localStorage.removeItem(key);
  },
};

/** The session entry's key: "sb-" + the first label of the service's host + "-auth-token". */
export function sessionStorageKey(serviceUrl: string): string {
  return `sb-${new URL(serviceUrl).hostname.split('.')[0]}-auth-token`;
}
