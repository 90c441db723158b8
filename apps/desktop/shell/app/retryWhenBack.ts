import { useEffect, useRef } from 'react';

/** How often a start-up page that could not reach the server tries again by itself. */
export const QUIET_RETRY_MS = 30_000;

/**
 * Tries again by itself while a start-up page says that the server could
 * not be reached: as soon as the computer reports its network back, and
 * every half a minute besides, since a network that took requests and
 * answered none comes back without any such report. Nothing is given while
 * the page has no failure to get over.
 */
export function useRetryWhenBack(retry: (() => void) | undefined): void {
  const latest = useRef(retry);
  useEffect(() => {
    latest.current = retry;
  });
  const waiting = retry !== undefined;
  useEffect(() => {
    if (!waiting) return;
    const again = () => latest.current?.();
    window.addEventListener('online', again);
    const timer = setInterval(again, QUIET_RETRY_MS);
    return () => {
      window.removeEventListener('online', again);
      clearInterval(timer);
    };
  }, [waiting]);
}
