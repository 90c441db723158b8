import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';

/**
 * The rows of a list under a search box: what every such list, picker and
 * drop-down shows, and how a clerk's pick lands on the record he meant.
 *
 * Such a list shows the answer for the text searched last and replaces its
 * rows when the next answer comes, at any moment. So:
 *
 * - From a pointer's press on the list until that press has ended, the list
 *   shows what it showed at the press; an answer that came meanwhile is
 *   shown once the press is over. A press is over with its click, or when it
 *   can no longer end in one: the press was cancelled (a scroll, the browser
 *   taking the gesture, a context menu, a drag, the window losing the focus),
 *   a mouse was released without a click in the same task (a mouse's click
 *   comes with its release or not at all), a finger or pen was lifted off the
 *   row it went down on, or the clerk went on with another press, a key or
 *   the wheel. A finger lifted on its row is followed by the tap's click only
 *   later, once the browser has recognised the gesture: the rows wait for it.
 * - A click that a pointer makes counts only on the element that pointer went
 *   down on: rows are keyed by their record, so the pick is the pressed
 *   record or nothing, whatever moved meanwhile. The same holds for a press
 *   that picks at once (a drop-down's hit takes a mouse's press, a finger's or
 *   a pen's only with its click): a touch's press comes after the finger has
 *   left, and counts only where it began.
 * - The rows are marked stale (`aria-busy`, and dimmed) from the first key of
 *   a text they do not answer until its own answer comes.
 * - A row that has the keyboard's focus keeps it while the new answer holds
 *   its record; when its record goes away, the focus goes back to the search
 *   box instead of falling to the page.
 *
 * `shown` may be the rows themselves or all that the list shows of them:
 * whatever must not change under a press. Spread `props` on the element that
 * holds the rows.
 */
export function useResultRows<T>(
  current: T,
  {
    search,
    query,
    box,
  }: {
    search: RowsSearch;
    query: RowsQuery;
    /** The search box, which takes the focus back from a row that went away. */
    box?: RefObject<HTMLElement | null> | undefined;
  },
): ResultRows<T> {
  const staleNow = search.typed !== search.searched || query.isPlaceholderData === true;
  const [held, setHeld] = useState<Shown<T> | null>(null);
  const list = useRef<HTMLElement | null>(null);
  // What the last commit shows, which a press holds.
  const committed = useRef<Shown<T>>({ value: current, stale: staleNow, answer: query.data });
  const focused = useRef<Element | null>(null);
  const boxRef = useRef(box);
  boxRef.current = box;

  useLayoutEffect(() => {
    if (!held) committed.current = { value: current, stale: staleNow, answer: query.data };
    // A focused row whose record went away hands the focus back to the box.
    const row = focused.current;
    if (row && !row.isConnected) {
      focused.current = null;
      const active = document.activeElement;
      if (active === null || active === document.body || !active.isConnected) boxRef.current?.current?.focus();
    }
  });

  useEffect(
    () =>
      watchPresses(
        list,
        focused,
        () => setHeld((hold) => hold ?? committed.current),
        () => setHeld(null),
      ),
    [],
  );

  const ref = useCallback((node: HTMLElement | null) => {
    list.current = node;
  }, []);

  const shown = held ?? { value: current, stale: staleNow, answer: query.data };
  // An answer came during the press and waits for its end.
  const waiting = held !== null && held.answer !== query.data;
  return {
    shown: shown.value,
    stale: shown.stale,
    props: {
      ref,
      'data-result-rows': true,
      'aria-busy': shown.stale || waiting || query.isFetching === true || undefined,
      'data-rows-stale': shown.stale || undefined,
      'data-answer-waits': waiting || undefined,
    },
  };
}

/** What a list is told of its search box. */
export interface RowsSearch {
  /** The box's text as it is searched once typing pauses (trimmed, cut to the query's limit). */
  typed: string;
  /** The text whose answer the query holds or reads. */
  searched: string;
}

/** What a list is told of its query. */
export interface RowsQuery {
  /** Changes with each answer that comes in. */
  data?: unknown;
  isFetching?: boolean;
  /** The answer shown is the previous text's, kept while the current one is read. */
  isPlaceholderData?: boolean;
}

export interface ResultRows<T> {
  shown: T;
  /** The rows shown do not answer the text in the box. */
  stale: boolean;
  props: {
    ref(node: HTMLElement | null): void;
    /** Marks the element that holds the rows. */
    'data-result-rows': true;
    'aria-busy': true | undefined;
    'data-rows-stale': true | undefined;
    'data-answer-waits': true | undefined;
  };
}

interface Shown<T> {
  value: T;
  stale: boolean;
  answer: unknown;
}

/** What a press or a focus lands on among the rows: a row, or a control among them. */
const PICKABLE = 'a[href], button, input, select, textarea, [role="option"], [tabindex]';

function pickableIn(list: HTMLElement | null, target: EventTarget | null): Element | null {
  const found = target instanceof Element ? target.closest(PICKABLE) : null;
  return found && list?.contains(found) ? found : null;
}

/** The element under a pointer's release, where a click of it would be aimed. */
function underRelease(event: PointerEvent): EventTarget | null {
  // A touch is captured by what it went down on: the event's target says nothing of where it left.
  const at =
    typeof document.elementFromPoint === 'function' ? document.elementFromPoint(event.clientX, event.clientY) : null;
  return at ?? event.target;
}

/**
 * Follows the pointer's presses, clicks and the focus in the window for one
 * list; `hold` and `letGo` start and end what the list keeps still. Answers
 * the clean-up.
 */
function watchPresses(
  list: RefObject<HTMLElement | null>,
  focused: { current: Element | null },
  hold: () => void,
  letGo: () => void,
): () => void {
  // The last press of a pointer and what it went down on among the rows (none outside them).
  let press: { id: number; on: Element | null } | null = null;
  let holding = false;
  let after: ReturnType<typeof setTimeout> | undefined;

  const end = () => {
    clearTimeout(after);
    after = undefined;
    if (!holding) return;
    holding = false;
    letGo();
  };
  // Lets go once this task is over, unless a click ends the press first.
  const endAfterTask = () => {
    clearTimeout(after);
    after = setTimeout(end, 0);
  };

  const onPointerDown = (event: PointerEvent) => {
    press = { id: event.pointerId, on: pickableIn(list.current, event.target) };
    if (list.current?.contains(event.target as Node) === true) {
      clearTimeout(after);
      after = undefined;
      holding = true;
      hold();
    } else {
      end();
    }
  };

  const onPointerUp = (event: PointerEvent) => {
    if (!holding || press === null || press.id !== event.pointerId) return;
    if (event.pointerType === 'mouse' || event.pointerType === '') return endAfterTask();
    // A finger or pen lifted on its row: the tap's click comes once the gesture is recognised.
    const over = underRelease(event);
    if (press.on !== null && over instanceof Node && press.on.contains(over)) return;
    endAfterTask();
  };

  // The press is over: clicked, or cancelled.
  const pressOver = () => {
    press = null;
    end();
  };

  // A pointer's click or press counts only on what that pointer went down on.
  const guard = (event: MouseEvent) => {
    if (event.detail === 0 || press === null) return; // a key's click, or no press seen
    const on = pickableIn(list.current, event.target);
    if (on === null || on === press.on) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (event.type === 'click') pressOver();
  };

  const onFocusIn = (event: FocusEvent) => {
    focused.current = pickableIn(list.current, event.target);
  };
  const onFocusOut = (event: FocusEvent) => {
    const row = event.target as Element;
    if (row !== focused.current || event.relatedTarget !== null) return;
    // Focus gone to nowhere: a row taken out of the page keeps its mark for the list's next commit.
    setTimeout(() => {
      if (focused.current === row && row.isConnected) focused.current = null;
    }, 0);
  };

  const listeners: Array<[string, EventListener, AddEventListenerOptions]> = [
    ['pointerdown', onPointerDown as EventListener, { capture: true }],
    ['pointerup', onPointerUp as EventListener, { capture: true }],
    ['mousedown', guard as EventListener, { capture: true }],
    ['click', guard as EventListener, { capture: true }],
    ['click', pressOver, {}],
    ['pointercancel', pressOver, { capture: true }],
    ['contextmenu', pressOver, { capture: true }],
    ['dragstart', pressOver, { capture: true }],
    ['keydown', end, { capture: true }],
    ['wheel', end, { capture: true, passive: true }],
    // A window that loses the focus mid-press may never see the release.
    ['blur', pressOver, {}],
    ['focusin', onFocusIn as EventListener, { capture: true }],
    ['focusout', onFocusOut as EventListener, { capture: true }],
  ];
  for (const [type, listener, options] of listeners) window.addEventListener(type, listener, options);
  return () => {
    clearTimeout(after);
    for (const [type, listener, options] of listeners) window.removeEventListener(type, listener, options);
  };
}

/**
 * The keyboard's highlight in a drop-down, kept as the key of its record: it
 * stays on that record while the rows hold it, else there is none.
 */
export function keptHighlight(highlight: string | null, keys: readonly string[]): string | null {
  return highlight !== null && keys.includes(highlight) ? highlight : null;
}

/** The highlight one step down (from none, the first) or up (from the first, none). */
export function stepHighlight(highlight: string | null, keys: readonly string[], step: 1 | -1): string | null {
  const at = highlight === null ? -1 : keys.indexOf(highlight);
  if (step === 1) return keys[Math.min(at + 1, keys.length - 1)] ?? null;
  return at <= 0 ? null : keys[at - 1]!;
}
