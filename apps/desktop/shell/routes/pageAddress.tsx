import { useMemo, useSyncExternalStore, type AnchorHTMLAttributes, type MouseEvent } from 'react';
import { historyIndex, noteHistoryMove } from '../layout/historyMoves';

/**
 * The window's address for the screens shown before anyone signs in. They
 * need only the path and the query, so they keep them over the History API
 * themselves, and the router (with the query cache) comes only with the
 * signed-in part. Entries are written in the router's own form, its index
 * in `idx`, so that the history buttons count them and the router, once
 * made, takes them over as its own.
 */
export interface PageAddress {
  pathname: string;
  search: string;
}

const listeners = new Set<() => void>();

function tell() {
  for (const listener of [...listeners]) listener();
}

function onPop() {
  noteHistoryMove('pop');
  tell();
}

function subscribe(listener: () => void) {
  if (listeners.size === 0) {
    // The router numbers the entry it starts on 0; so does this.
    const state: unknown = window.history.state;
    if (typeof state !== 'object' || state === null || !('idx' in state)) {
      window.history.replaceState({ ...(state as object | null), idx: historyIndex() }, '');
    }
    window.addEventListener('popstate', onPop);
  }
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
    if (listeners.size === 0) window.removeEventListener('popstate', onPop);
  };
}

const currentHref = () => window.location.pathname + window.location.search;

/** The path and query of the window's address, following every move. */
export function usePageAddress(): PageAddress {
  const href = useSyncExternalStore(subscribe, currentHref, currentHref);
  return useMemo(() => {
    const query = href.indexOf('?');
    return query < 0 ? { pathname: href, search: '' } : { pathname: href.slice(0, query), search: href.slice(query) };
  }, [href]);
}

/** The router's key of an entry: a short random text. */
const entryKey = () => Math.random().toString(36).slice(2, 10);

/** Goes to a path of this origin: a new history entry, or in place of the current one. */
export function goTo(to: string, { replace = false }: { replace?: boolean } = {}): void {
  const index = historyIndex();
  const state = { usr: null, key: entryKey(), idx: replace ? index : index + 1 };
  if (replace) window.history.replaceState(state, '', to);
  else window.history.pushState(state, '', to);
  noteHistoryMove(replace ? 'replace' : 'push');
  tell();
}

/**
 * The path a screen is chosen by: matched as the router matches its routes,
 * without regard to case, percent-encoding or trailing slashes.
 */
export function screenPath(pathname: string): string {
  let path = pathname;
  try {
    path = decodeURI(pathname);
  } catch {
    // Matched as written.
  }
  return path.toLowerCase().replace(/\/+$/, '') || '/';
}

function leftToBrowser(event: MouseEvent<HTMLAnchorElement>, target: string | undefined): boolean {
  return (
    event.button !== 0 ||
    event.metaKey ||
    event.altKey ||
    event.ctrlKey ||
    event.shiftKey ||
    (target !== undefined && target !== '' && target !== '_self')
  );
}

/**
 * A link to a path of this origin. A plain click stays in the page (in place
 * of the current entry when it leads where the window already is, as the
 * router's links do); a click with a modifier, another button or another
 * target is left to the browser, and a click whose handler prevented it
 * goes nowhere.
 */
export function PageLink({
  to,
  onClick,
  ...anchor
}: Omit<AnchorHTMLAttributes<HTMLAnchorElement>, 'href'> & { to: string }) {
  return (
    <a
      {...anchor}
      href={to}
      onClick={(event) => {
        onClick?.(event);
        if (event.defaultPrevented || leftToBrowser(event, anchor.target)) return;
        event.preventDefault();
        const next = new URL(to, window.location.href);
        const here = window.location;
        const same = next.pathname === here.pathname && next.search === here.search && next.hash === here.hash;
        goTo(to, { replace: same });
      }}
    />
  );
}
