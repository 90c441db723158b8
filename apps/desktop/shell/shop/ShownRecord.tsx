import { useMemo, useRef, type ReactNode } from 'react';
import { appTexts } from '../../domain';
import { isApiError } from '../api/apiError';
import { errorText } from '../api/errorText';
import { ErrorView, LoadingView, RetryIconButton } from '../ui';
import { OpenFormsContext, type OpenForms } from '../ui/openForms';

/** What a page needs of the query that reads the record it shows. */
export interface RecordQuery<T> {
  data: T | undefined;
  error: unknown;
  refetch(): unknown;
}

/**
 * The answers that refuse the record itself: not to be seen here (403), not
 * there (404), gone for good (410). Any other failure (no answer, the
 * server's, a limit, a conflict, a request it turned down, an ended session,
 * which signs out on its own) says only that it could not be read now.
 */
const refusals: ReadonlySet<number> = new Set([403, 404, 410]);
const isRefusal = (error: unknown) => isApiError(error) && refusals.has(error.status);

/**
 * A page of one record (a ticket, a product, a contact, the shop's team):
 * the loading view until the record is first read, its failure, or
 * `children` with the record. A switch of the sidebar's shop or branch
 * drops every cached answer and reads it again; meanwhile the page keeps
 * showing the record it had, so the forms open on it, and the write state
 * they hold (a key, an attempt whose answer was lost, its sentence), stay as
 * the clerk left them. A read that fails otherwise keeps the page too, with
 * the failure and a retry above it. Only when the record is refused
 * (gone, or not to be seen in the new scope) does the page give way to the
 * failure, taking what was open on it along and saying so; the next form is
 * one the clerk opens.
 *
 * `identity` names the record: what was shown of one record is never shown
 * for another.
 */
export function ShownRecord<T>({
  query,
  identity,
  children,
}: {
  query: RecordQuery<T>;
  identity: string;
  children(record: T): ReactNode;
}) {
  const kept = useRef<{ identity: string; record: T } | null>(null);
  if (query.data !== undefined) kept.current = { identity, record: query.data };
  const held = kept.current?.identity === identity ? kept.current.record : undefined;

  const openCount = useRef(0);
  const forms = useMemo<OpenForms>(
    () => ({
      open() {
        openCount.current += 1;
        return () => {
          openCount.current -= 1;
        };
      },
    }),
    [],
  );
  // Whether a dialog was open when its record went, taken on the render that
  // removes it (the dialogs unmount after it) and kept while the failure shows.
  const closedForm = useRef<boolean | null>(null);

  const gone = held !== undefined && isRefusal(query.error);
  if (held !== undefined && !gone) {
    closedForm.current = null;
    return (
      <OpenFormsContext.Provider value={forms}>
        {/* What is shown may be of the branch before: the clerk sees that it was not read again, and may try. */}
        {query.error != null ? (
          <div className="ui-row-wrap">
            <p role="alert">{errorText(query.error)}</p>
            <RetryIconButton onRetry={() => void query.refetch()} />
          </div>
        ) : null}
        {children(held)}
      </OpenFormsContext.Provider>
    );
  }
  if (gone) {
    // A refused record is not shown again from memory: a retry reads it afresh.
    kept.current = null;
    closedForm.current ??= openCount.current > 0;
  }
  if (query.error == null) {
    closedForm.current = null;
    return <LoadingView />;
  }
  const why = errorText(query.error);
  return (
    <ErrorView
      message={closedForm.current ? `${why} ${appTexts.shop.formClosed}` : why}
      onRetry={() => void query.refetch()}
    />
  );
}
