import type { ReactNode } from 'react';
import { ListLoading, MoreButton, errorText, useSteadyRows, type LoadingQuery, type PagedQuery } from '../../shell';

/**
 * The rows column of a repairs list: dimmed while an older answer stands in,
 * the error of a failed first load with its retry, the empty text, or the
 * rows with the next page's button. The rows under a pressed pointer stay
 * as they were at the press.
 */
export function ListRows({
  query,
  count,
  retry,
  empty,
  more,
  children,
}: {
  query: PagedQuery &
    LoadingQuery & {
      error: unknown;
      isError: boolean;
      isSuccess: boolean;
      isFetching: boolean;
      isPlaceholderData: boolean;
    };
  /** How many rows are loaded. */
  count: number;
  /** The button that loads again after a failure. */
  retry: ReactNode;
  empty: string;
  more: string;
  children: ReactNode;
}) {
  const steady = useSteadyRows({ count, children });
  const shown = steady.shown;
  return (
    <div
      className={query.isPlaceholderData ? 'rp-rows rp-rows-stale' : 'rp-rows'}
      aria-busy={query.isFetching || undefined}
      onPointerDown={steady.onPointerDown}
    >
      <ListLoading query={query} />
      {query.isError && shown.count === 0 ? (
        <div className="rp-rows-error">
          <p role="alert">{errorText(query.error)}</p>
          {retry}
        </div>
      ) : query.isSuccess && shown.count === 0 ? (
        <p className="muted rp-rows-empty">{empty}</p>
      ) : (
        shown.children
      )}
      <MoreButton query={query} kind="ghost">
        {more}
      </MoreButton>
    </div>
  );
}
