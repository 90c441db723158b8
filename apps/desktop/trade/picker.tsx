/**
 * The search box with its drop-down that the purchase and the sale pick
 * from: arrow keys move the highlight, Escape empties the box, Enter takes
 * the highlighted hit or hands the typed text to the picker (a scan).
 */
import { useId, useState, type KeyboardEvent, type ReactNode } from 'react';
import { FormError, searchQuery, useDebounced, useSteadyRows } from '../shell';

export interface PickerState {
  listId: string;
  text: string;
  /**
   * The trimmed text once typing has paused, cut to the picker's `limit`;
   * `text` keeps all that was typed or scanned.
   */
  q: string;
  highlight: number;
  setHighlight(index: number): void;
  setMessage(message: string | null): void;
  /** Empties the box, drops the highlight and the message and closes the list. */
  clear(): void;
}

interface PickerInternals extends PickerState {
  setText(text: string): void;
  /** What `q` becomes once typing pauses: the list answers another text while the two differ. */
  typedQ: string;
  open: boolean;
  setOpen(open: boolean): void;
  message: string | null;
  moveHighlight(step: 1 | -1, count: number): void;
}

/**
 * `limit`: the most characters the searched operations take in `q`
 * (`searchLimit` of their query types), so a long paste or a scanner's
 * run-on input searches its beginning instead of being refused.
 */
export function usePicker(limit: number): PickerInternals {
  const listId = useId();
  const [text, setText] = useState('');
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(-1);
  const [message, setMessage] = useState<string | null>(null);
  const typedQ = searchQuery(text, limit);
  const q = useDebounced(typedQ, 300);
  return {
    listId,
    text,
    setText,
    typedQ,
    q,
    open,
    setOpen,
    highlight,
    setHighlight,
    message,
    setMessage,
    moveHighlight: (step, count) =>
      setHighlight((index) => (step === 1 ? Math.min(index + 1, count - 1) : Math.max(index - 1, -1))),
    clear: () => {
      setText('');
      setHighlight(-1);
      setMessage(null);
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
  count,
  onEnter,
  options,
  stale,
  children,
}: {
  picker: PickerInternals;
  label: string;
  /** How many hits the list shows. */
  count: number;
  /** The hits are the previous text's, kept while the current one is read. */
  stale: boolean;
  /** Enter with the highlighted hit's index, or -1 when none is highlighted. */
  onEnter(highlight: number): void;
  options: ReactNode;
  children?: ReactNode;
}) {
  const { listId, text, highlight } = picker;
  const shown = picker.open || text !== '';
  const steady = useSteadyRows({ options, stale: stale || picker.typedQ !== picker.q });

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    switch (event.key) {
      case 'ArrowDown':
        event.preventDefault();
        picker.setOpen(true);
        picker.moveHighlight(1, count);
        return;
      case 'ArrowUp':
        event.preventDefault();
        picker.moveHighlight(-1, count);
        return;
      case 'Escape':
        event.preventDefault();
        picker.setText('');
        picker.setHighlight(-1);
        picker.setOpen(false);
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
        type="search"
        role="combobox"
        className="ui-input"
        autoFocus
        placeholder={label}
        aria-label={label}
        aria-expanded={shown}
        aria-controls={listId}
        aria-activedescendant={shown && highlight >= 0 ? `${listId}-${highlight}` : undefined}
        value={text}
        onChange={(event) => {
          picker.setText(event.target.value);
          picker.setMessage(null);
          picker.setOpen(true);
          picker.setHighlight(-1);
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
          aria-busy={steady.shown.stale || undefined}
          onMouseDown={(event) => event.preventDefault()}
          onPointerDown={steady.onPointerDown}
        >
          {steady.shown.options}
        </ul>
      ) : null}
      <FormError>{picker.message}</FormError>
      {children}
    </div>
  );
}

/** One hit of the list; a left press takes it. */
export function PickerOption({
  picker,
  index,
  onPick,
  children,
}: {
  picker: PickerState;
  index: number;
  onPick(): void;
  children: ReactNode;
}) {
  return (
    <li
      id={`${picker.listId}-${index}`}
      role="option"
      aria-selected={index === picker.highlight}
      className="trade-picker-hit"
      onMouseEnter={() => picker.setHighlight(index)}
      onMouseDown={(event) => {
        if (event.button === 0) onPick();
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
