import { useEffect, useId, useLayoutEffect, useRef, useState, type MouseEvent, type ReactNode } from 'react';
import { appTexts } from '../../domain';
import { Button } from './form';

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

  useLayoutEffect(() => {
    const dialog = ref.current;
    if (!dialog || !open) {
      setShown(false);
      return;
    }
    // The control that opened the dialog gets the focus back when it closes,
    // so a keyboard user goes on from where he was instead of from the page's top.
    const opener = document.activeElement;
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
      if (focusInside && opener instanceof HTMLElement && opener !== document.body && opener.isConnected) {
        opener.focus();
      }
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
