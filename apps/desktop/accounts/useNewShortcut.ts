import { useEffect, useRef } from 'react';

/**
 * Ctrl+N (⌘+N on a Mac), in either letter case, anywhere on the screen: the
 * browser's own "new window" is always suppressed, and `open` runs unless
 * `disabled` or a dialog is open.
 */
export function useNewShortcut(open: () => void, disabled: boolean): void {
  const latest = useRef({ open, disabled });
  latest.current = { open, disabled };
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.altKey || event.key.toLowerCase() !== 'n') return;
      event.preventDefault();
      // A dialog in progress (a payment, a confirmation) keeps the keyboard.
      if (document.querySelector('dialog[open]')) return;
      if (!latest.current.disabled) latest.current.open();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);
}
