/**
 * The search box with its drop-down that the purchase and the sale pick
 * from: arrow keys move the highlight, Escape empties the box, Enter takes
 * the highlighted hit or hands the typed text to the picker (a scan). The
 * highlight is a hit's key: it stays on that record while the answers hold
 * it, and there is none once an answer lacks it.
 */
import { useEffect, useId, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import {
  FormError,
  keptHighlight,
  searchQuery,
  stepHighlight,
  useDebounced,
  useResultRows,
  useScanText,
  type Scan,
} from '../shell';

export interface PickerState {
  listId: string;
  text: string;
  /**
   * The trimmed text once typing has paused, cut to the picker's `limit`;
   * `text` keeps all that was typed or scanned.
   */
  q: string;
  /** The key of the highlighted hit, or null. */
  highlight: string | null;
  setHighlight(key: string | null): void;
  /** Enter: the box's text taken whole as a scan (`useScanText`), or null when it is blank. */
  take(): Scan | null;
  /**
   * A scan's record was taken: empties the box, the highlight and the list,
   * but only while the box still holds that scan's text.
   */
  done(scan: Scan): void;
  /** Settles once no code is being typed into the box. */
  quiet(): Promise<void>;
  /**
   * Shows a line below the box: the scanned `code` and what became of it.
   * The lines stay, one under the other, until the clerk picks by hand or
   * empties the box: a scanner goes on with the next code at once, and its
   * typing must not hide what became of the one before.
   */
  report(code: string, message: string): void;
  /** Empties the box, drops the highlight and the messages and closes the list. */
  clear(): void;
}

interface PickerInternals extends PickerState {
  setText(text: string): void;
  box: ReturnType<typeof useScanText>['box'];
  /** What `q` becomes once typing pauses: the list answers another text while the two differ. */
  typedQ: string;
  open: boolean;
  setOpen(open: boolean): void;
  messages: readonly ScanMessage[];
}

interface ScanMessage {
  code: string;
  message: string;
}

/**
 * `limit`: the most characters the searched operations take in `q`
 * (`searchLimit` of their query types), so a long paste or a scanner's
 * run-on input searches its beginning instead of being refused.
 */
export function usePicker(limit: number): PickerInternals {
  const listId = useId();
  const scans = useScanText();
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState<string | null>(null);
  const [messages, setMessages] = useState<readonly ScanMessage[]>([]);
  const typedQ = searchQuery(scans.text, limit);
  const q = useDebounced(typedQ, 300);
  return {
    listId,
    box: scans.box,
    text: scans.text,
    setText: scans.setText,
    typedQ,
    q,
    open,
    setOpen,
    highlight,
    setHighlight,
    messages,
    take: scans.take,
    done: (scan) => {
      if (!scans.done(scan)) return;
      setHighlight(null);
      setOpen(false);
    },
    quiet: scans.quiet,
    report: (code, message) =>
      setMessages((shown) =>
        shown.some((line) => line.code === code && line.message === message) ? shown : [...shown, { code, message }],
      ),
    clear: () => {
      scans.setText('');
      setHighlight(null);
      setMessages([]);
      setOpen(false);
    },
  };
}

/**
 * The box and, while it is open or holds text, its list of `options`;
 * `children` come after the error line.
 */
export function PickerBox({
  picker,
  label,
  keys,
  onEnter,
  options,
  query,
  children,
}: {
  picker: PickerInternals;
  label: string;
  /** The keys of the hits the list shows, in their order. */
  keys: readonly string[];
  /** The searches the hits come from. */
  query: { data: unknown; isFetching: boolean; isPlaceholderData: boolean };
  /** Enter with the highlighted hit's key, or null when none is highlighted. */
  onEnter(highlight: string | null): void;
  options: ReactNode;
  children?: ReactNode;
}) {
  const { listId, text } = picker;
  const shown = picker.open || text !== '';
  const rows = useResultRows(
    { options, keys },
    { search: { typed: picker.typedQ, searched: picker.q }, query, box: picker.box },
  );
  const highlight = keptHighlight(picker.highlight, rows.shown.keys);
  const { setHighlight } = picker;
  // A highlighted record that the hits no longer hold is not highlighted again when it comes back.
  useEffect(() => {
    if (highlight === null) setHighlight(null);
  }, [highlight, setHighlight]);

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    switch (event.key) {
      case 'ArrowDown':
        event.preventDefault();
        picker.setOpen(true);
        picker.setHighlight(stepHighlight(highlight, rows.shown.keys, 1));
        return;
      case 'ArrowUp':
        event.preventDefault();
        picker.setHighlight(stepHighlight(highlight, rows.shown.keys, -1));
        return;
      case 'Escape':
        event.preventDefault();
        picker.clear();
        return;
      case 'Enter':
        event.preventDefault();
        onEnter(highlight);
        return;
    }
  };

  return (
    <div className="trade-picker">
      <input
        ref={picker.box}
        type="search"
        role="combobox"
        className="ui-input"
        autoFocus
        placeholder={label}
        aria-label={label}
        aria-expanded={shown}
        aria-controls={listId}
        aria-activedescendant={shown && highlight !== null ? optionId(listId, highlight) : undefined}
        value={text}
        onChange={(event) => {
          picker.setText(event.target.value);
          picker.setOpen(true);
          picker.setHighlight(null);
        }}
        onClick={() => picker.setOpen(true)}
        onBlur={() => picker.setOpen(false)}
        onKeyDown={onKeyDown}
      />
      {shown ? (
        <ul
          id={listId}
          role="listbox"
          className="trade-picker-list"
          aria-label={label}
          {...rows.props}
          onMouseDown={(event) => event.preventDefault()}
        >
          {rows.shown.options}
        </ul>
      ) : null}
      <FormError>
        {picker.messages.length > 0
          ? picker.messages.map(({ code, message }) => (
              <span key={`${code}\n${message}`} className="trade-picker-message">
                <span className="mono">{code}</span> <span>{message}</span>
              </span>
            ))
          : null}
      </FormError>
      {children}
    </div>
  );
}

const optionId = (listId: string, key: string) => `${listId}-${key}`;

/**
 * One hit of the list, named by its record's `hitKey`. A mouse's left press
 * takes it; a finger's or a pen's press only with its click, so one lifted
 * off the hit takes nothing.
 */
export function PickerOption({
  picker,
  hitKey,
  onPick,
  children,
}: {
  picker: PickerState;
  hitKey: string;
  onPick(): void;
  children: ReactNode;
}) {
  // The last press on the hit was a finger's or a pen's.
  const tapped = useRef(false);
  return (
    <li
      id={optionId(picker.listId, hitKey)}
      role="option"
      aria-selected={hitKey === picker.highlight}
      className="trade-picker-hit"
      onMouseEnter={() => picker.setHighlight(hitKey)}
      onPointerDown={(event) => {
        tapped.current = event.pointerType === 'touch' || event.pointerType === 'pen';
      }}
      onMouseDown={(event) => {
        if (event.button === 0 && !tapped.current) onPick();
      }}
      onClick={() => {
        if (tapped.current) onPick();
        tapped.current = false;
      }}
    >
      {children}
    </li>
  );
}

/** A line of the list that is not a hit: a group's heading or the "nothing found". */
export function PickerNote({ kind, children }: { kind: 'group' | 'none'; children: ReactNode }) {
  return (
    <li className={`trade-picker-${kind}`} role="presentation">
      {children}
    </li>
  );
}
