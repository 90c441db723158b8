import { useEffect, useId, useLayoutEffect, useRef, useState, type MouseEvent, type ReactNode } from 'react';
import { appTexts } from '../../domain';
import { Button } from './form';
import { useMarkOpenForm } from './openForms';

export interface DialogProps {
  open: boolean;
  onClose(): void;
  title: ReactNode;
  children?: ReactNode;
  wide?: boolean;
}

/**
 * A modal on the native dialog element. Escape and a click on the backdrop
 * ask the owner to close (onClose) instead of closing by themselves, so an
 * owner that is busy can keep it open.
 */
export function Dialog({ open, onClose, title, children, wide }: DialogProps) {
  const ref = useRef<HTMLDialogElement>(null);
  const titleId = useId();
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;
  // The content mounts only once the dialog is shown: an element inside a
  // closed dialog cannot take the focus, so `autoFocus` would come to nothing.
  const [shown, setShown] = useState(false);
  useMarkOpenForm(open);

  useLayoutEffect(() => {
    const dialog = ref.current;
    if (!dialog || !open) {
      setShown(false);
      return;
    }
    // The control that opened the dialog gets the focus back when it closes,
    // so a keyboard user goes on from where he was instead of from the page's top.
    const { opener, place } = openerNow();
    if (!dialog.open) {
      if (typeof dialog.showModal === 'function') dialog.showModal();
      else dialog.setAttribute('open', '');
    }
    setShown(true);
    // Runs when `open` turns false and when the owner unmounts the dialog while open.
    return () => {
      const focused = document.activeElement;
      const focusInside = focused === null || focused === document.body || dialog.contains(focused);
      // Closed first: while the modal is shown, everything outside it is inert and cannot take the focus.
      if (dialog.open) {
        if (typeof dialog.close === 'function') dialog.close();
        else dialog.removeAttribute('open');
      }
      if (focusInside && opener) giveFocusBack(opener, place, dialog);
    };
  }, [open]);

  useEffect(() => {
    const dialog = ref.current;
    if (!dialog) return;
    const onCancel = (event: Event) => {
      event.preventDefault();
      onCloseRef.current();
    };
    dialog.addEventListener('cancel', onCancel);
    return () => dialog.removeEventListener('cancel', onCancel);
  }, []);

  const onBackdrop = (event: MouseEvent<HTMLDialogElement>) => {
    // A click on the dialog element itself outside its box is a click on the backdrop.
    if (event.target !== event.currentTarget) return;
    const box = event.currentTarget.getBoundingClientRect();
    const inside =
      event.clientX >= box.left &&
      event.clientX <= box.right &&
      event.clientY >= box.top &&
      event.clientY <= box.bottom;
    if (!inside) onClose();
  };

  return (
    <dialog
      ref={ref}
      className={wide ? 'ui-dialog ui-dialog-wide' : 'ui-dialog'}
      aria-labelledby={titleId}
      onClick={onBackdrop}
    >
      {open && shown ? (
        <>
          <header className="ui-dialog-head">
            <h2 id={titleId} className="ui-dialog-title">
              {title}
            </h2>
            <button
              type="button"
              className="ui-icon-btn"
              aria-label={appTexts.common.close}
              title={appTexts.common.close}
              onClick={onClose}
            >
              ✕
            </button>
          </header>
          <div className="ui-dialog-body">{children}</div>
        </>
      ) : null}
    </dialog>
  );
}

/**
 * The element that last lost the focus to the page, and where it was, until
 * anything takes the focus again. A button that sends a request is disabled
 * while it runs, and a form that sent one may be removed by the answer; the
 * browser then drops the focus, so the dialog that the answer opens finds it
 * on the page and would not know where it came from.
 */
let dropped: { opener: HTMLElement; place: Place; disabled: boolean } | null = null;

if (typeof document !== 'undefined') {
  document.addEventListener(
    'focusout',
    (event) => {
      const target = event.target;
      // Where it was is read now: the answer that opens the dialog may remove it in the same moment.
      dropped =
        event.relatedTarget === null && target instanceof HTMLElement
          ? { opener: target, place: placeOf(target), disabled: (target as HTMLButtonElement).disabled === true }
          : null;
    },
    true,
  );
  document.addEventListener(
    'focusin',
    () => {
      dropped = null;
    },
    true,
  );
}

/**
 * Where the focus is as a dialog opens: the focused element, else the one
 * that lost it by being disabled or removed (not one the clerk left by a
 * click beside it), and where it is or was.
 */
function openerNow(): { opener: HTMLElement | null; place: Place } {
  const focused = document.activeElement;
  if (focused instanceof HTMLElement && focused !== document.body) return { opener: focused, place: placeOf(focused) };
  if (dropped && (dropped.disabled || !dropped.opener.isConnected)) return dropped;
  return { opener: null, place: [] };
}

/** Each ancestor of the opener with the element just before the opener's branch in it, nearest first. */
type Place = Array<{ ancestor: HTMLElement; before: Element | null }>;

function placeOf(opener: HTMLElement): Place {
  const place: Place = [];
  for (let child: HTMLElement = opener; child.parentElement && child.parentElement !== document.body;) {
    place.push({ ancestor: child.parentElement, before: child.previousElementSibling });
    child = child.parentElement;
  }
  return place;
}

/** Parts of a screen with a heading of their own, where the focus may rest when nothing in them takes it. */
const REGION = 'article, section, aside, main, form, [role="region"], [role="tabpanel"]';
const TABBABLE = 'a[href], button, input:not([type="hidden"]), select, textarea, [tabindex]';

function tabbablesIn(root: HTMLElement, dialog: HTMLDialogElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(TABBABLE)).filter(
    (element) =>
      element.tabIndex >= 0 &&
      !(element as HTMLButtonElement).disabled &&
      !dialog.contains(element) &&
      element.closest('[hidden], [inert], dialog:not([open])') === null,
  );
}

/**
 * Gives the focus back to the opener or, when it has gone or can no longer
 * take it (the step's button was replaced by the next step's, the row left
 * the list), to the nearest control still there in the opener's old
 * surroundings: the first one after where the opener's branch was, else the
 * last before it; a part of the screen with nothing left to focus gives its
 * heading. The search goes outwards from the opener's parent, so the focus
 * lands as close as the page now allows instead of on the page itself.
 */
function giveFocusBack(opener: HTMLElement, place: Place, dialog: HTMLDialogElement) {
  const tryFocus = (element: HTMLElement) => {
    element.focus();
    return document.activeElement === element;
  };
  if (opener.isConnected && tryFocus(opener)) return;
  for (const { ancestor, before } of place) {
    if (!ancestor.isConnected) continue;
    const found = tabbablesIn(ancestor, dialog);
    const anchor = before?.parentElement === ancestor ? before : null;
    const after = anchor
      ? found.filter(
          (element) =>
            !anchor.contains(element) &&
            (anchor.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0,
        )
      : found;
    const following = new Set(after);
    const beforeIt = found.filter((element) => !following.has(element));
    for (const candidate of [...after, ...beforeIt.reverse()]) {
      if (tryFocus(candidate)) return;
    }
    if (ancestor.matches(REGION)) {
      const heading = ancestor.querySelector<HTMLElement>('h1, h2, h3, h4, h5, h6');
      if (heading && !dialog.contains(heading)) {
        if (!heading.hasAttribute('tabindex')) heading.tabIndex = -1;
        if (tryFocus(heading)) return;
      }
    }
  }
}

export interface ConfirmDialogProps {
  open: boolean;
  title: ReactNode;
  body?: ReactNode;
  action: ReactNode;
  cancel?: ReactNode;
  onCancel(): void;
  onConfirm(): void;
  pending?: boolean;
}

/** A question with a cancel button (focused first) and a danger-coloured action. */
export function ConfirmDialog({ open, title, body, action, cancel, onCancel, onConfirm, pending }: ConfirmDialogProps) {
  return (
    <Dialog open={open} onClose={onCancel} title={title}>
      {body ? <p className="ui-confirm-body">{body}</p> : null}
      <div className="ui-dialog-actions">
        <Button kind="second" autoFocus disabled={pending} onClick={onCancel}>
          {cancel ?? appTexts.common.cancel}
        </Button>
        <Button className="ui-btn-danger" disabled={pending} onClick={onConfirm}>
          {action}
        </Button>
      </div>
    </Dialog>
  );
}
