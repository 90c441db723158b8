import { useEffect, useState, type RefObject } from 'react';
import { useNavigate } from 'react-router';
import { useScanText } from './scans';

/** The value as it was once it stayed unchanged for the delay; at first the initial value. */
export function useDebounced<T>(value: T, delay = 300): T {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(value), delay);
    return () => clearTimeout(timer);
  }, [value, delay]);
  return settled;
}

function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target.closest('dialog[open]')) return true;
  if (
    target instanceof HTMLInputElement ||
    target instanceof HTMLTextAreaElement ||
    target instanceof HTMLSelectElement
  ) {
    return true;
  }
  return target instanceof HTMLElement && target.isContentEditable;
}

/**
 * A printable key typed anywhere outside a field, a drop-down or an open
 * dialog moves the focus to the search box; the key itself is not swallowed,
 * so its character lands in the box.
 */
export function useTypeToFocus(searchBox: RefObject<HTMLInputElement | null>, disabled = false): void {
  useEffect(() => {
    if (disabled) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      if ([...event.key].length !== 1) return;
      if (isTypingTarget(event.target)) return;
      if (document.querySelector('dialog[open]')) return;
      const box = searchBox.current;
      if (!box || box === document.activeElement) return;
      box.focus();
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => window.removeEventListener('keydown', onKeyDown, true);
  }, [searchBox, disabled]);
}

/**
 * What a search box sends for its text: trimmed, then at most `limit`
 * characters (UTF-16 code units, as the API counts them), so a long paste
 * searches its beginning instead of being refused. A cut never splits a
 * character made of two code units.
 */
export function searchQuery(text: string, limit: number): string {
  let q = text.trim();
  if (q.length <= limit) return q;
  q = q.slice(0, limit);
  if (/[\uD800-\uDBFF]$/.test(q)) q = q.slice(0, -1);
  return q.trimEnd();
}

/**
 * A list's search box: the typed text, what it searches (`typed`: trimmed
 * and cut to the operation's `limit`, `searchLimit` of its query type), the
 * search it sends once typing has paused (`q`), and the box's ref, which a printable key typed elsewhere
 * focuses (unless `disabled`, as while a form covers the list). The box keeps
 * all that was typed or scanned, so Enter's scanner rules still see it whole;
 * each Enter takes it as one scan (`useScanText`).
 */
export function useListSearch(limit: number, disabled = false) {
  const scans = useScanText();
  const typed = searchQuery(scans.text, limit);
  const q = useDebounced(typed, 300);
  useTypeToFocus(scans.box, disabled);
  return { ...scans, typed, q, limit };
}

export type ListSearch = ReturnType<typeof useListSearch>;

/**
 * Leaves a form for another route once the unsaved-changes guard has seen
 * that it saved: the guard's own effect (a child's) runs before this one, so
 * the move is not held up by the guard's question.
 */
export function useLeaveAfterSave() {
  const navigate = useNavigate();
  const [target, setTarget] = useState<string | null>(null);
  useEffect(() => {
    if (target !== null) void navigate(target, { replace: true });
  }, [target, navigate]);
  return { leaving: target !== null, leave: setTarget };
}
