import { useSyncExternalStore } from 'react';

/**
 * The update-required latch: set once the API has answered "app_outdated",
 * and never cleared until the program starts again.
 */
let outdated = false;
const listeners = new Set<() => void>();

export function markAppOutdated(): void {
  if (outdated) return;
  outdated = true;
  for (const listener of [...listeners]) listener();
}

export function isAppOutdated(): boolean {
  return outdated;
}

export function subscribeAppOutdated(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The latch, re-rendering its user when it turns true. */
export function useAppOutdated(): boolean {
  return useSyncExternalStore(subscribeAppOutdated, isAppOutdated, isAppOutdated);
}

/** Test seam: a fresh page starts with the latch down. */
export function resetAppOutdatedForTests(): void {
  outdated = false;
  listeners.clear();
}
