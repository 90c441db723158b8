import { useSyncExternalStore } from 'react';

/**
 * Where the window stands in its history and how far forward it can go.
 * Tracked for the whole page, not only while the sidebar is shown, so that
 * a trip through a page without the sidebar (adding a shop, the signed-out
 * screens) does not lose the forward entries. Both the router of the
 * signed-in part and the signed-out screens' own address report each move
 * here; neither is needed to read it.
 */
export interface HistoryPosition {
  position: number;
  furthest: number;
}

/** How the address last changed: a new entry, back or forward, or an entry replaced. */
export type HistoryMove = 'push' | 'pop' | 'replace';

/** The index the router keeps in each history entry (`idx`); 0 for an entry without one. */
export function historyIndex(): number {
  const state: unknown = window.history.state;
  if (typeof state === 'object' && state !== null && 'idx' in state && typeof state.idx === 'number') return state.idx;
  return 0;
}

let current: HistoryPosition | null = null;
const listeners = new Set<() => void>();

function snapshot(): HistoryPosition {
  current ??= { position: historyIndex(), furthest: historyIndex() };
  return current;
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Takes in a change of address that has just happened. */
export function noteHistoryMove(move: HistoryMove): void {
  const index = historyIndex();
  const { furthest } = snapshot();
  // A new entry drops the ones ahead of it; back, forward and replace keep them.
  current = { position: index, furthest: move === 'push' ? index : Math.max(furthest, index) };
  for (const listener of [...listeners]) listener();
}

/**
 * Where the window stands at this moment. The history index moves as soon
 * as back or forward arrives, while the tracked position follows only once
 * the page has re-rendered, so a key or mouse button pressed in between is
 * judged by this one: else a quick second back at the first entry would
 * leave the program, and a forward right after a back would be dropped.
 * Right after a new entry the furthest may still count entries it dropped;
 * forward then finds nothing ahead and stays.
 */
export function liveHistoryPosition(): HistoryPosition {
  const position = historyIndex();
  return { position, furthest: Math.max(snapshot().furthest, position) };
}

export function useHistoryPosition(): HistoryPosition {
  return useSyncExternalStore(subscribe, snapshot, snapshot);
}

/** Test seam: a fresh page. */
export function resetHistoryPositionForTests(): void {
  current = null;
}
