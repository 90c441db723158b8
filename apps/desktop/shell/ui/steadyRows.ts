import { useEffect, useState, type PointerEvent as ReactPointerEvent } from 'react';

/**
 * The rows of a list under a search box, kept still under a pressed pointer.
 *
 * Such a list shows the answer for the text searched last and replaces its
 * rows when the next answer comes. An answer that comes between the press on
 * a row and its release would move the rows under the pointer: the release
 * lands on another row or between rows, and the clerk gets another record or
 * none. So from a press on the list (`onPointerDown`, spread on the element
 * that holds the rows) until its release, `shown` stays what was shown at the
 * press; the answer that came meanwhile is shown right after the release's
 * click. A release anywhere counts, also outside the list or the window (the
 * browser sends the release to the page that got the press); moving off the
 * row before releasing cancels as for any button, since the click then goes
 * to no row.
 *
 * `shown` may be the rows themselves or all that the list shows of them (the
 * elements, whether they are stale): whatever must not change under the press.
 */
export function useSteadyRows<T>(current: T): {
  shown: T;
  /** A press holds what was shown at it. */
  held: boolean;
  onPointerDown(event: ReactPointerEvent<HTMLElement>): void;
} {
  const [held, setHeld] = useState<{ value: T } | null>(null);
  const pressed = held !== null;

  useEffect(() => {
    if (!pressed) return;
    let after: ReturnType<typeof setTimeout> | undefined;
    const release = () => setHeld(null);
    // The click of a release comes after its pointerup, in the same task:
    // the rows may change once it has been handled (this listens last, on
    // the window as the event bubbles up). A release that makes no click
    // (an element that went away in between) lets go in the next task.
    const onPointerUp = () => {
      clearTimeout(after);
      after = setTimeout(release, 0);
    };
    window.addEventListener('pointerup', onPointerUp, true);
    window.addEventListener('click', release);
    window.addEventListener('pointercancel', release, true);
    // A window that loses the focus mid-press may never see the release.
    window.addEventListener('blur', release);
    return () => {
      clearTimeout(after);
      window.removeEventListener('pointerup', onPointerUp, true);
      window.removeEventListener('click', release);
      window.removeEventListener('pointercancel', release, true);
      window.removeEventListener('blur', release);
    };
  }, [pressed]);

  return {
    shown: held ? held.value : current,
    held: pressed,
    // What this render shows is what the pointer went down on.
    onPointerDown: () => setHeld((hold) => hold ?? { value: current }),
  };
}
