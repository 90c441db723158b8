import { useEffect, useSyncExternalStore } from 'react';
import { useLocation, useNavigationType } from 'react-router';

/**
 * Where the window stands in its history and how far forward it can go.
 * Tracked for the whole page, not only while the sidebar is shown, so that
 * a trip through a page without the sidebar (adding a shop) does not lose
 * the forward entries.
 */
interface HistoryPosition {
  position: number;
  furthest: number;
}

function historyIndex(): number {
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

/** Follows every change of location; mounted once, under the router. */
export function useHistoryTracking(): void {
  const location = useLocation();
  const navigationType = useNavigationType();
  useEffect(() => {
    const index = historyIndex();
    const { furthest } = snapshot();
    // A new entry drops the ones ahead of it; back, forward and replace keep them.
    current = { position: index, furthest: navigationType === 'PUSH' ? index : Math.max(furthest, index) };
    for (const listener of [...listeners]) listener();
  }, [location.key, navigationType]);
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
