import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useDebounced } from '../ui';

/** Moves the focus among a list's result rows with the arrow keys; from outside the rows, to the first or last. */
function moveFocus(list: HTMLElement | null, from: Element | null, step: 1 | -1) {
  if (!list) return;
  const rows = Array.from(list.querySelectorAll<HTMLButtonElement>('button.rec-result'));
  if (rows.length === 0) return;
  const at = rows.indexOf(from as HTMLButtonElement);
  const next = at < 0 ? (step === 1 ? 0 : rows.length - 1) : at + step;
  rows[next]?.focus();
}

/**
 * The search box of a picker that doubles as a scanner's target: the term
 * searched is the typed text once typing pauses, but Enter searches at once.
 * Give the query's answer to `useScanRows`.
 */
export function useScanSearch(search: string) {
  const text = search.trim();
  const settled = useDebounced(text);
  const [scanned, setScanned] = useState<string | null>(null);
  const term = scanned !== null && scanned === text ? scanned : settled;
  return { text, settled, scanned, setScanned, term };
}

/**
 * The rows that answer a scan search. A scan that finds exactly one row
 * picks it; the arrow keys move from the box into the rows (`list` holds
 * them as `button.rec-result`) and among them. `fresh` says the rows answer
 * the current term; `answer` changes with each answer that comes in.
 */
export function useScanRows<Row>(
  scan: ReturnType<typeof useScanSearch>,
  { rows, fresh, answer, pick }: { rows: readonly Row[]; fresh: boolean; answer: unknown; pick(row: Row): void },
) {
  const { text, settled, scanned, setScanned, term } = scan;
  const list = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (scanned === null || scanned !== term || !fresh) return;
    setScanned(null);
    if (rows.length === 1) pick(rows[0]!);
  }, [scanned, term, fresh, answer]);

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      if (text === '') return;
      if (text === settled && fresh && rows.length === 1) pick(rows[0]!);
      else setScanned(text);
    } else if (event.key === 'ArrowDown') {
      event.preventDefault();
      moveFocus(list.current, null, 1);
    }
  };

  const onRowKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
    event.preventDefault();
    moveFocus(list.current, event.currentTarget, event.key === 'ArrowDown' ? 1 : -1);
  };

  return { list, onKeyDown, onRowKeyDown };
}
