/**
 * Local storage that never stops the program: a read that fails counts as
 * nothing stored and a write that fails is ignored (private windows, a full
 * or blocked storage).
 */
export function readLocal(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeLocal(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // ignored: the choice still holds in memory for this run
  }
}

export function removeLocal(key: string): void {
  try {
    window.localStorage.removeItem(key);
  } catch {
    // ignored
  }
}
