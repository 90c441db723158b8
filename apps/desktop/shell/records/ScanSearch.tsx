import { useEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { errorText } from '../api/errorText';
import { FormError, MoreButton, searchQuery, useDebounced, useResultRows, type PagedQuery } from '../ui';

/** Moves the focus among a list's result rows with the arrow keys; from outside the rows, to the first or last. */
function moveFocus(list: HTMLElement | null, from: Element | null, step: 1 | -1) {
  if (!list) return;
  const rows = Array.from(list.querySelectorAll<HTMLButtonElement>('button.rec-result'));
  if (rows.length === 0) return;
  const at = rows.indexOf(from as HTMLButtonElement);
  const next = at < 0 ? (step === 1 ? 0 : rows.length - 1) : at + step;
  rows[next]?.focus();
}

/**
 * The search box of a picker that doubles as a scanner's target: the term
 * searched is the typed text once typing pauses, but Enter searches at once.
 * The term is cut to `limit`, what the operation's query takes in `q`
 * (`searchLimit` of its type), so a long paste or a scanner's run-on input
 * searches its beginning instead of being refused; `text` stays whole for
 * the picker's own use of it. Hand the query of `term` to `ScanSearch`.
 */
export function useScanSearch(search: string, limit: number) {
  const text = search.trim();
  const q = searchQuery(search, limit);
  const settled = useDebounced(q);
  const [scanned, setScanned] = useState<string | null>(null);
  const term = scanned !== null && scanned === q ? scanned : settled;
  return { text, q, settled, scanned, setScanned, term };
}

/**
 * The rows that answer a scan search. A scan that finds exactly one row
 * picks it; the arrow keys move from the box into the rows (`list` holds
 * them as `button.rec-result`) and among them. `fresh` says the rows answer
 * the current term; `answer` changes with each answer that comes in.
 */
function useScanRows<Row>(
  scan: ReturnType<typeof useScanSearch>,
  { rows, fresh, answer, pick }: { rows: readonly Row[]; fresh: boolean; answer: unknown; pick(row: Row): void },
) {
  const { text, q, settled, scanned, setScanned, term } = scan;
  const list = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (scanned === null || scanned !== term || !fresh) return;
    setScanned(null);
    if (rows.length === 1) pick(rows[0]!);
    // Runs when a waiting scan's answer comes in (`answer`); rows and pick are this render's, read then.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [scanned, term, fresh, answer]);

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      if (text === '') return;
      if (q === settled && fresh && rows.length === 1) return pick(rows[0]!);
      setScanned(q);
      // The next code a scanner types replaces this one instead of running on (`useScanText`).
      event.currentTarget.select();
    } else if (event.key === 'ArrowDown') {
      event.preventDefault();
      moveFocus(list.current, null, 1);
    }
  };

  const onRowKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
    event.preventDefault();
    moveFocus(list.current, event.currentTarget, event.key === 'ArrowDown' ? 1 : -1);
  };

  return { list, onKeyDown, onRowKeyDown };
}

/** The box, the picker's own button beside it, and the rows of a scan search. */
export function ScanSearch<Row extends { id: string }>({
  scan,
  search,
  onSearch,
  label,
  autoFocus,
  action,
  query,
  rows,
  fresh,
  pick,
  none,
  row,
  children,
}: {
  scan: ReturnType<typeof useScanSearch>;
  search: string;
  onSearch(text: string): void;
  label: string;
  autoFocus?: boolean;
  /** The button beside the box. */
  action: ReactNode;
  query: PagedQuery & {
    data: unknown;
    error: unknown;
    isError: boolean;
    isFetching: boolean;
    /** The rows are the previous text's, kept while the current one is read. */
    isPlaceholderData?: boolean;
  };
  rows: readonly Row[];
  /** The rows answer the current term. */
  fresh: boolean;
  pick(row: Row): void;
  /** The text when nothing matches. */
  none: string;
  /** What a result row shows. */
  row(row: Row): ReactNode;
  children?: ReactNode;
}) {
  const { list, onKeyDown, onRowKeyDown } = useScanRows(scan, { rows, fresh, answer: query.data, pick });
  const box = useRef<HTMLInputElement>(null);
  const results = useResultRows({ rows, fresh }, { search: { typed: scan.q, searched: scan.term }, query, box });
  const shown = results.shown;
  return (
    <div className="rec-picker">
      <div className="rec-search-row">
        <input
          ref={box}
          className="ui-input"
          type="search"
          autoFocus={autoFocus}
          autoComplete="off"
          placeholder={label}
          aria-label={label}
          value={search}
          onChange={(event) => {
            scan.setScanned(null);
            onSearch(event.target.value);
          }}
          onKeyDown={onKeyDown}
        />
        {action}
      </div>
      {query.isError ? <FormError>{errorText(query.error)}</FormError> : null}
      <div
        className="rec-results"
        {...results.props}
        ref={(node) => {
          results.props.ref(node);
          list.current = node;
        }}
      >
        {shown.rows.map((item) => (
          <button
            key={item.id}
            type="button"
            className="rec-result"
            onClick={() => pick(item)}
            onKeyDown={onRowKeyDown}
          >
            {row(item)}
          </button>
        ))}
        {shown.fresh && shown.rows.length === 0 ? <p className="muted rec-none">{none}</p> : null}
        <MoreButton query={query} kind="ghost">
          …
        </MoreButton>
      </div>
      {children}
    </div>
  );
}
