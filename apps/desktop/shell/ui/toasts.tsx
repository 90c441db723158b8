import { useSyncExternalStore, type ReactNode } from 'react';
import { appTexts } from '../../domain';

export interface ToastInput {
  /** True for success. */
  ok: boolean;
  title: ReactNode;
  body?: ReactNode;
  action?: { label: ReactNode; run(): void };
}

export interface Toast extends ToastInput {
  id: number;
}

export const TOAST_SUCCESS_MS = 6_000;
export const TOAST_ERROR_MS = 12_000;
const MAX_TOASTS = 4;

let toasts: readonly Toast[] = [];
let nextId = 1;
let closing = true;
const listeners = new Set<() => void>();

function publish(next: readonly Toast[]) {
  toasts = next;
  for (const listener of [...listeners]) listener();
}

/**
 * Shows a notice at the foot of the window. At most four are visible: the
 * oldest gives way. It closes by itself after 6 s, an error after 12 s.
 * Callable from anywhere, also from services outside any screen.
 */
export function showToast(toast: ToastInput): number {
  const id = nextId++;
  publish([...toasts.slice(-(MAX_TOASTS - 1)), { ...toast, id }]);
  if (closing) setTimeout(() => dismissToast(id), toast.ok ? TOAST_SUCCESS_MS : TOAST_ERROR_MS);
  return id;
}

export function dismissToast(id: number): void {
  if (!toasts.some((toast) => toast.id === id)) return;
  publish(toasts.filter((toast) => toast.id !== id));
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useToasts(): readonly Toast[] {
  return useSyncExternalStore(
    subscribe,
    () => toasts,
    () => toasts,
  );
}

/**
 * Test seam: a fresh page has no toasts. Ids go on counting: the closing
 * timer of an earlier test's toast must never find a later toast by its id.
 * With `{ held: true }` the toasts shown from then on stay until dismissed,
 * so a test that reads them after real work does not depend on how long
 * that work took on a loaded machine; a test of the closing itself holds
 * the clock instead.
 */
export function resetToastsForTests({ held = false }: { held?: boolean } = {}): void {
  toasts = [];
  closing = !held;
}

/** The shell's one toast list, at the bottom right, oldest at the top. */
export function ToastStack() {
  const list = useToasts();
  return (
    <div className="ui-toasts" role="status" aria-live="polite">
      {list.map((toast) => (
        <div key={toast.id} className={toast.ok ? 'ui-toast' : 'ui-toast ui-toast-error'}>
          <span className="ui-toast-mark" aria-hidden="true">
            {toast.ok ? '✓' : '!'}
          </span>
          <div className="ui-toast-text">
            <strong className="ui-toast-title">{toast.title}</strong>
            {toast.body ? <div className="ui-toast-body">{toast.body}</div> : null}
            {toast.action ? (
              <button
                type="button"
                className="ui-link-btn"
                onClick={() => {
                  dismissToast(toast.id);
                  toast.action?.run();
                }}
              >
                {toast.action.label}
              </button>
            ) : null}
          </div>
          <button
            type="button"
            className="ui-icon-btn"
            aria-label={appTexts.common.close}
            title={appTexts.common.close}
            onClick={() => dismissToast(toast.id)}
          >
            ✕
          </button>
        </div>
      ))}
    </div>
  );
}
