/**
 * The shop a platform user is viewing, kept for this window only: a reload
 * keeps the view, while a new start or another sign-in begins from the
 * user's own shop. Like local storage, a failing store never stops the
 * program: a read that fails counts as no view, a write that fails is ignored.
 */
export const VIEWING_KEY = 'ulmora.viewing';

export interface StoredView {
  /** The platform user who is viewing. */
  userId: string;
  shopId: string;
}

export function readView(): StoredView | null {
  try {
    const raw = window.sessionStorage.getItem(VIEWING_KEY);
    if (raw === null) return null;
    const view = JSON.parse(raw) as Partial<StoredView> | null;
    return typeof view?.userId === 'string' && typeof view.shopId === 'string'
      ? { userId: view.userId, shopId: view.shopId }
      : null;
  } catch {
    return null;
  }
}

export function writeView(view: StoredView | null): void {
  try {
    if (view === null) window.sessionStorage.removeItem(VIEWING_KEY);
    else window.sessionStorage.setItem(VIEWING_KEY, JSON.stringify(view));
  } catch {
    // ignored: the view still holds in memory until the window reloads
  }
}
