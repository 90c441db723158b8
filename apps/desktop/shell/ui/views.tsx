import type { ReactNode } from 'react';
import { appTexts } from '../../domain';
import { Button, type ButtonProps } from './fields';

// Apart, so that the first screen's script carries them without the other views.
export { ErrorView } from './ErrorView';
export { LoadingView } from './LoadingView';

export function EmptyView({ title, body, children }: { title?: ReactNode; body?: ReactNode; children?: ReactNode }) {
  return (
    <div className="ui-view">
      {title ? <h2 className="ui-view-title">{title}</h2> : null}
      {body ? <p className="muted ui-view-body">{body}</p> : null}
      {children}
    </div>
  );
}

/** What `ListLoading` needs of a list's query. */
export interface LoadingQuery {
  isPending: boolean;
  fetchStatus: 'fetching' | 'paused' | 'idle';
}

/**
 * "Yükleniyor…" in a list whose first answer is on its way, or waits for the
 * network to come back; nothing once an answer or an error is in, nor for a
 * list that is not asked for.
 */
export function ListLoading({ query }: { query: LoadingQuery }) {
  if (!query.isPending || query.fetchStatus === 'idle') return null;
  return (
    <div className="ui-list-loading" role="status" aria-busy="true">
      <span className="ui-spinner" aria-hidden="true" />
      <span className="muted">{appTexts.common.loading}</span>
    </div>
  );
}

/** The "↻" icon button that loads a failed list again. */
export function RetryIconButton({ onRetry }: { onRetry(): void }) {
  return (
    <button
      type="button"
      className="ui-icon-btn"
      aria-label={appTexts.common.retry}
      title={appTexts.common.retry}
      onClick={onRetry}
    >
      ↻
    </button>
  );
}

/** What `MoreButton` needs of a paged query. */
export interface PagedQuery {
  hasNextPage: boolean;
  isFetchingNextPage: boolean;
  fetchNextPage(): Promise<unknown>;
}

/** Loads a paged list's next page; nothing once the last page is in. */
export function MoreButton({
  query,
  kind = 'second',
  children,
}: {
  query: PagedQuery;
  kind?: ButtonProps['kind'];
  children: ReactNode;
}) {
  if (!query.hasNextPage) return null;
  return (
    <Button kind={kind} disabled={query.isFetchingNextPage} onClick={() => void query.fetchNextPage()}>
      {children}
    </Button>
  );
}
