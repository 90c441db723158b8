import { useCallback, useEffect, useRef, useState } from 'react';
import { flushSync } from 'react-dom';

/** One Enter in a search box: the text it ended, trimmed, as it stood at that moment. */
export interface Scan {
  readonly text: string;
}

/**
 * The text of a search box that a barcode scanner types into. A scanner
 * types its next code right after the Enter of the last one, while that one
 * may still be looked up. So each Enter takes the box's text whole as one
 * scan and selects it: what is typed next replaces it instead of running
 * on, and every Enter acts on what was typed since the one before. What a
 * scan's answer does to the box it does only while the box still holds that
 * scan's text with nothing typed, cleared or scanned since (`holds`), so an
 * answer never empties or cuts what came after its Enter.
 */
export function useScanText() {
  const box = useRef<HTMLInputElement>(null);
  const [text, set] = useState('');
  // The text last handed to React: the box's text once the render is done.
  const latest = useRef('');
  // The latest scan, while the box still shows its text untouched.
  const held = useRef<{ scan: Scan } | null>(null);
  // Those waiting for the box to hold nothing typed after the last Enter.
  const waiting = useRef<Array<() => void>>([]);

  const wake = useCallback(() => {
    if (held.current === null && latest.current.trim() !== '') return;
    const ready = waiting.current;
    waiting.current = [];
    for (const resolve of ready) resolve();
  }, []);

  /** Any change of the text but a scan's own: typing, clearing, a filter reset. */
  const setText = useCallback(
    (next: string) => {
      held.current = null;
      latest.current = next;
      set(next);
      wake();
    },
    [wake],
  );

  /** Enter: the box's text as a scan, selected in the box; null when the box is blank. */
  const take = useCallback((): Scan | null => {
    const raw = box.current ? box.current.value : latest.current;
    const scan: Scan = { text: raw.trim() };
    if (scan.text === '') return null;
    held.current = { scan };
    box.current?.select();
    wake();
    return scan;
  }, [wake]);

  /** The box still holds the scan's text, with nothing typed, cleared or scanned since. */
  const holds = useCallback((scan: Scan) => held.current?.scan === scan, []);

  /**
   * While the box holds the scan, it shows `shown` in its place (the search
   * the scan became), selected as the scan's text was. Answers whether it
   * held it.
   */
  const show = useCallback((scan: Scan, shown: string) => {
    if (held.current?.scan !== scan) return false;
    latest.current = shown;
    // Written at once, so that the selection is made on the new text.
    flushSync(() => set(shown));
    box.current?.select();
    return true;
  }, []);

  /** The scan is done with: the box is emptied if it still holds it. Answers whether it did. */
  const done = useCallback(
    (scan: Scan) => {
      if (held.current?.scan !== scan) return false;
      setText('');
      return true;
    },
    [setText],
  );

  /**
   * Settles once the box holds nothing typed after its last Enter: the
   * scanner is not in the middle of a code, so whatever takes the focus from
   * the box takes none of its keys.
   */
  const quiet = useCallback(() => {
    const settled = new Promise<void>((resolve) => waiting.current.push(resolve));
    wake();
    return settled;
  }, [wake]);

  return { box, text, setText, take, holds, show, done, quiet };
}

export type ScanText = ReturnType<typeof useScanText>;

/**
 * Takes the answers of a box's scans in the order the scans were made,
 * whatever order they come back in: `then` runs for a scan once it has run
 * (and, when it answers a promise, settled) for every scan before it. Nothing
 * runs once the box has gone.
 */
export function useInTurn() {
  const tail = useRef<Promise<void>>(Promise.resolve());
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);
  return useCallback(<T>(answer: Promise<T>, then: (value: T) => unknown, failed: (error: unknown) => void) => {
    // Held as a settled outcome at once, so a failure that comes before its turn is not taken for an unhandled one.
    const outcome = answer.then(
      (value) => ({ ok: true as const, value }),
      (error: unknown) => ({ ok: false as const, error }),
    );
    const turn = tail.current
      .then(() => outcome)
      .then((result) => {
        if (!live.current) return;
        if (result.ok) return then(result.value);
        failed(result.error);
      });
    tail.current = turn.then(
      () => undefined,
      () => undefined,
    );
  }, []);
}
