import type { ReactNode } from 'react';
import { appTexts } from '../../domain';
import { Button } from './fields';

/**
 * A failure in place of a whole page: its text, "Tekrar dene" and, where
 * nothing else can, "Çıkış yap". While a try runs (`retrying`) the view stays
 * as it is and "Tekrar dene" shows that it is busy.
 */
export function ErrorView({
  message,
  onRetry,
  onSignOut,
  retrying = false,
}: {
  message: ReactNode;
  onRetry?: () => void;
  onSignOut?: () => void;
  retrying?: boolean;
}) {
  return (
    <div className="ui-view">
      <p role="alert">{message}</p>
      {onRetry ? (
        <Button kind="second" onClick={onRetry} disabled={retrying} aria-busy={retrying}>
          {retrying ? <span className="ui-spinner" aria-hidden="true" /> : null}
          {appTexts.common.retry}
        </Button>
      ) : null}
      {onSignOut ? (
        <Button kind="ghost" onClick={onSignOut}>
          {appTexts.common.signOut}
        </Button>
      ) : null}
    </div>
  );
}
