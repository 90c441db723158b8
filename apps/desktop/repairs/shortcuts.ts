import { useEffect, useRef } from 'react';

/** Calls `run` for Ctrl (or ⌘) with the key, instead of the browser's own action, while mounted and enabled. */
function useCtrlKey(key: string, run: () => void, enabled = true) {
  const latest = useRef(run);
  latest.current = run;
  useEffect(() => {
    if (!enabled) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.altKey || event.key.toLowerCase() !== key) return;
      event.preventDefault();
      latest.current();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [key, enabled]);
}

/** Ctrl+N (⌘+N): a new record, unless writes are blocked. */
export function useNewShortcut(open: () => void, blocked: boolean) {
  useCtrlKey('n', open, !blocked);
}

/** Ctrl+Enter (⌘+Enter) anywhere in a wizard submits it. */
export function useSubmitShortcut(submit: () => void) {
  useCtrlKey('enter', submit);
}

/** Ctrl+P (⌘+P): the label, never the browser's page print. */
export function usePrintShortcut(print: () => void) {
  useCtrlKey('p', print);
}
