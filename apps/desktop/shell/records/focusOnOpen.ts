import { useEffect } from 'react';

/**
 * Focuses the element with the id once a dialog has opened. A modal dialog
 * focuses its own first control (the ✕ of its header) when it is shown,
 * which happens after its children mounted, so a field's autoFocus alone
 * loses the focus again; this runs a frame later.
 */
export function useFocusOnOpen(id: string): void {
  useEffect(() => {
    const frame = requestAnimationFrame(() => document.getElementById(id)?.focus());
    return () => cancelAnimationFrame(frame);
  }, [id]);
}
