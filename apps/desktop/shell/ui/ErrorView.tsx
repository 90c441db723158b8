import type { ReactNode } from 'react';
import { appTexts } from '../../domain';
import { Button } from './fields';

/** A failure in place of a whole page: its text, "Tekrar dene" and, where nothing else can, "Çıkış yap". */
export function ErrorView({
  message,
  onRetry,
  onSignOut,
}: {
  message: ReactNode;
  onRetry?: () => void;
  onSignOut?: () => void;
}) {
  return (
    <div className="ui-view">
      <p role="alert">{message}</p>
      {onRetry ? (
        <Button kind="second" onClick={onRetry}>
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
