import type { ReactNode } from 'react';
import { appTexts } from '../../domain';
import { Button } from './form';

/** A centred "Yükleniyor…", marked busy. */
export function LoadingView() {
  return (
    <div className="ui-view" aria-busy="true">
      <span className="ui-spinner" aria-hidden="true" />
      <p className="muted">{appTexts.common.loading}</p>
    </div>
  );
}

export function ErrorView({ message, onRetry }: { message: ReactNode; onRetry?: () => void }) {
  return (
    <div className="ui-view">
      <p role="alert">{message}</p>
      {onRetry ? (
        <Button kind="second" onClick={onRetry}>
          {appTexts.common.retry}
        </Button>
      ) : null}
    </div>
  );
}

export function EmptyView({ title, body, children }: { title?: ReactNode; body?: ReactNode; children?: ReactNode }) {
  return (
    <div className="ui-view">
      {title ? <h2 className="ui-view-title">{title}</h2> : null}
      {body ? <p className="muted ui-view-body">{body}</p> : null}
      {children}
    </div>
  );
}
