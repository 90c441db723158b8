import type { ReactNode } from 'react';
import {
  ListLoading,
  MoreButton,
  errorText,
  useResultRows,
  type ListSearch,
  type LoadingQuery,
  type PagedQuery,
} from '../../shell';

/**
 * The rows column of a repairs list under its search box: the error of a
 * failed first load with its retry, the empty text, or the rows with the
 * next page's button, shown as every list under a search box shows them.
 */
export function ListRows({
  search,
  query,
  count,
  retry,
  empty,
  more,
  children,
}: {
  search: ListSearch;
  query: PagedQuery &
    LoadingQuery & {
      data?: unknown;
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
  const rows = useResultRows(
    { count, children },
    { search: { typed: search.typed, searched: search.q }, query, box: search.box },
  );
  const shown = rows.shown;
  return (
    <div className="rp-rows" {...rows.props}>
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
