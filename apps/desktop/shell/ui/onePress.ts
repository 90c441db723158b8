import { useCallback, useRef } from 'react';

/**
 * What a press that came while an earlier one was still under way gets: a
 * promise that never settles, so whatever its caller meant to do after the
 * write (close the dialog, print, move on) runs once, for the press that
 * was taken. Each press gets its own, which goes with whatever waits on it;
 * one shared promise would keep every ignored press's waiting code alive
 * for as long as the page.
 */
function ignored(): Promise<never> {
  return new Promise<never>(() => undefined);
}

/**
 * One press, one write. The returned function runs `write` unless an earlier
 * run has not settled yet, in which case it does nothing. The hold is taken
 * in the press itself, not at the next render: a double click, or Enter
 * pressed twice, comes in before the button can show that it is busy.
 */
export function useOnePress(): <T>(write: () => Promise<T>) => Promise<T> {
  const running = useRef(false);
  return useCallback(<T>(write: () => Promise<T>): Promise<T> => {
    if (running.current) return ignored();
    running.current = true;
    let sent: Promise<T>;
    try {
      sent = write();
    } catch (error) {
      running.current = false;
      throw error;
    }
    const release = () => {
      running.current = false;
    };
    sent.then(release, release);
    return sent;
  }, []);
}
