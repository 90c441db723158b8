// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ScanSearch, useScanSearch } from '../shell/records/ScanSearch';
import { useListSearch } from '../shell/ui';
import { ListRows } from '../repairs/list/ListRows';
import { PickerBox, PickerOption, usePicker } from '../trade/picker';

/**
 * The result rows under a search box while a pointer is down on them: an
 * answer that comes between the press and the end of the press waits for
 * it, so the click lands on the row that was pressed, whatever the pointer.
 */

afterEach(cleanup);

interface Row {
  id: string;
  name: string;
}

const rowsOf = (...names: string[]): Row[] => names.map((name) => ({ id: name.toLowerCase(), name }));
const FIRST = rowsOf('Ayten', 'Ayşe Çelik', 'Aydın');
// The next answer: another order, one row gone, one new.
const NEXT = rowsOf('Ayşe Çelik', 'Aysel', 'Ayten');

/** A search's query that has its answer and reads nothing more. */
const SETTLED = {
  error: null,
  isError: false,
  isSuccess: true,
  isPending: false,
  fetchStatus: 'idle' as const,
  isFetching: false,
  isPlaceholderData: false,
  hasNextPage: false,
  isFetchingNextPage: false,
  fetchNextPage: async () => undefined,
};

/** The rows a harness shows and the answer it is given next, as a search's query would. */
interface Harness {
  answer(rows: Row[]): void;
}

function scanHarness(onPick: (name: string) => void): Harness {
  const answer: Harness = { answer: () => {} };
  function Picker() {
    const [search, setSearch] = useState('ay');
    const [rows, setRows] = useState(FIRST);
    answer.answer = (next) => setRows(next);
    const scan = useScanSearch(search, 40);
    return (
      <ScanSearch
        scan={scan}
        search={search}
        onSearch={setSearch}
        label="Ara"
        action={null}
        query={{ ...SETTLED, data: rows }}
        rows={rows}
        fresh
        pick={(row) => onPick(row.name)}
        none="Yok"
        row={(row) => <strong>{row.name}</strong>}
      />
    );
  }
  render(<Picker />);
  return answer;
}

function tradeHarness(onPick: (name: string) => void, onEnter: (key: string | null) => void = () => {}): Harness {
  const answer: Harness = { answer: () => {} };
  function Picker() {
    const picker = usePicker(40);
    const [rows, setRows] = useState(FIRST);
    answer.answer = (next) => setRows(next);
    return (
      <PickerBox
        picker={picker}
        label="Ara"
        keys={rows.map((row) => row.id)}
        onEnter={(key) => onEnter(key)}
        query={{ data: rows, isFetching: false, isPlaceholderData: false }}
        options={rows.map((row) => (
          <PickerOption key={row.id} picker={picker} hitKey={row.id} onPick={() => onPick(row.name)}>
            {row.name}
          </PickerOption>
        ))}
      />
    );
  }
  render(<Picker />);
  // The list opens with the box.
  fireEvent.click(screen.getByRole('combobox'));
  return answer;
}

function recordListHarness(onPick: (name: string) => void): Harness {
  const answer: Harness = { answer: () => {} };
  function List() {
    const [rows, setRows] = useState(FIRST);
    const search = useListSearch(40);
    answer.answer = (next) => setRows(next);
    return (
      <ListRows
        search={search}
        query={{ ...SETTLED, data: rows }}
        count={rows.length}
        retry={null}
        empty="Yok"
        more="…"
      >
        {rows.map((row) => (
          <button key={row.id} type="button" className="record-row" onClick={() => onPick(row.name)}>
            {row.name}
          </button>
        ))}
      </ListRows>
    );
  }
  render(<List />);
  return answer;
}

const recordRows = () => [...document.querySelectorAll<HTMLElement>('button.record-row')];

const lists = [
  {
    what: 'a scan search’s rows',
    harness: scanHarness,
    picksOnPress: false,
    box: () => screen.getByRole('searchbox'),
    list: () => document.querySelector<HTMLElement>('.rec-results')!,
    shown: () => [...document.querySelectorAll<HTMLElement>('button.rec-result')].map((row) => row.textContent ?? ''),
    rowsAt: () => [...document.querySelectorAll<HTMLElement>('button.rec-result')],
    row: (name: string) =>
      [...document.querySelectorAll<HTMLElement>('button.rec-result')].find((row) => row.textContent === name)!,
  },
  {
    what: 'a trade picker’s hits',
    harness: tradeHarness,
    picksOnPress: true,
    box: () => screen.getByRole('combobox'),
    list: () => screen.getByRole('listbox'),
    shown: () => screen.queryAllByRole('option').map((row) => row.textContent ?? ''),
    rowsAt: () => screen.queryAllByRole('option'),
    row: (name: string) => screen.getByRole('option', { name }),
  },
];

/** Every list under a search box, the pickers' and the record lists' alike. */
const pressedLists = [
  ...lists,
  {
    what: 'a record list’s rows',
    harness: recordListHarness,
    picksOnPress: false,
    list: () => document.querySelector<HTMLElement>('[data-result-rows]')!,
    rowsAt: recordRows,
    shown: () => recordRows().map((row) => row.textContent ?? ''),
    row: (name: string) => recordRows().find((row) => row.textContent === name)!,
  },
];

describe('result rows under a pressed pointer', () => {
  it.each(pressedLists)('$what take a new answer at once while no pointer is down', ({ harness, shown }) => {
    const list = harness(() => {});
    expect(shown()).toEqual(['Ayten', 'Ayşe Çelik', 'Aydın']);
    act(() => list.answer(NEXT));
    expect(shown()).toEqual(['Ayşe Çelik', 'Aysel', 'Ayten']);
  });

  it.each(lists)('$what look stale from the first key of another text until it is searched', async (c) => {
    c.harness(() => {});
    expect(c.list().getAttribute('aria-busy')).toBeNull();
    fireEvent.change(c.box(), { target: { value: 'ayşe' } });
    expect(c.list().getAttribute('aria-busy')).toBe('true');
    // Searched once typing pauses; these rows stand for its answer.
    await waitFor(() => expect(c.list().getAttribute('aria-busy')).toBeNull());
  });

  it.each(lists)(
    '$what keep their order until the release; the held answer comes after it',
    ({ harness, shown, row }) => {
      const picked = vi.fn();
      const list = harness(picked);
      const pressed = row('Aydın');
      fireEvent.pointerDown(pressed, { button: 0 });
      fireEvent.mouseDown(pressed, { button: 0 });
      act(() => list.answer(NEXT));
      expect(shown()).toEqual(['Ayten', 'Ayşe Çelik', 'Aydın']);
      expect(row('Aydın')).toBe(pressed);
      fireEvent.pointerUp(pressed, { button: 0 });
      fireEvent.mouseUp(pressed, { button: 0 });
      fireEvent.click(pressed, { button: 0 });
      // The row pressed is the one picked, though the answer that came meanwhile has no such row.
      expect(picked.mock.calls).toEqual([['Aydın']]);
      expect(shown()).toEqual(['Ayşe Çelik', 'Aysel', 'Ayten']);
    },
  );

  it.each([
    {
      release: 'a release outside the list',
      let: () => {
        fireEvent.pointerUp(document.body);
        fireEvent.click(document.body);
      },
    },
    { release: 'a cancelled press', let: () => void fireEvent.pointerCancel(document.body) },
    { release: 'a window that loses the focus', let: () => void fireEvent.blur(window) },
  ])('the rows take the held answer after $release', ({ let: letGo }) => {
    const { harness, shown, row } = lists[0]!;
    const list = harness(() => {});
    fireEvent.pointerDown(row('Aydın'), { button: 0 });
    act(() => list.answer(NEXT));
    expect(shown()).toEqual(['Ayten', 'Ayşe Çelik', 'Aydın']);
    letGo();
    expect(shown()).toEqual(['Ayşe Çelik', 'Aysel', 'Ayten']);
  });

  it('a release that makes no click lets the rows go in the next task', async () => {
    const { harness, shown, row } = lists[0]!;
    const list = harness(() => {});
    const pressed = row('Ayten');
    fireEvent.pointerDown(pressed, { button: 0 });
    act(() => list.answer(NEXT));
    fireEvent.pointerUp(pressed, { button: 0 });
    expect(shown()).toEqual(['Ayten', 'Ayşe Çelik', 'Aydın']);
    await screen.findByText('Aysel');
    expect(shown()).toEqual(['Ayşe Çelik', 'Aysel', 'Ayten']);
  });
});

/** Lets the task that dispatched an event end, as the browser does before it sends the next one. */
const nextTask = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 5)));

/**
 * What the browser sends for one press on a row, in order, as steps: each
 * event goes to the row that was pressed (`pressed`), to the element where
 * the pointer is at that moment (`at`: for a press on a row, whatever row now
 * stands where the pressed one stood), or elsewhere; `task` ends the task
 * (a touch's click comes from the gesture, after the finger has left).
 * `answer` marks where the next answer may come in.
 */
type Step =
  | { event: 'pointerDown' | 'pointerUp' | 'pointerCancel'; to: 'pressed' | 'at' | 'outside' }
  | { event: 'mouseDown' | 'mouseUp' | 'click'; to: 'at' | 'list' | 'outside' }
  | { event: 'task' }
  | { event: 'answer' };

const clickAt = (to: 'at' | 'list' | 'outside'): Step[] => [
  { event: 'mouseDown', to },
  { event: 'mouseUp', to },
  { event: 'click', to },
];

const orders: Array<{ order: string; pointer: 'mouse' | 'touch' | 'pen'; steps: Step[]; picked: boolean }> = [
  {
    order: 'a mouse’s click on the row',
    pointer: 'mouse',
    steps: [
      { event: 'pointerDown', to: 'pressed' },
      { event: 'mouseDown', to: 'at' },
      { event: 'answer' },
      { event: 'pointerUp', to: 'at' },
      ...clickAt('at').slice(1),
    ],
    picked: true,
  },
  ...(['touch', 'pen'] as const).flatMap((pointer) =>
    (['while it is down', 'after it has left'] as const).map((when) => ({
      order: `a ${pointer} tap, the answer coming ${when}`,
      pointer,
      steps: [
        { event: 'pointerDown', to: 'pressed' },
        ...(when === 'while it is down' ? [{ event: 'answer' } as const] : []),
        { event: 'pointerUp', to: 'pressed' },
        ...(when === 'after it has left' ? [{ event: 'answer' } as const] : []),
        { event: 'task' },
        ...clickAt('at'),
      ] as Step[],
      picked: true,
    })),
  ),
  // A pen's mouse events come with its press and its lift, as a mouse's do, not after the gesture.
  ...(
    [
      { where: 'on the row', up: 'pressed', click: 'at', picked: true },
      // The click goes to what holds both the press and the lift.
      { where: 'off the rows', up: 'outside', click: 'list', picked: false },
    ] as const
  ).map(({ where, up, click, picked }) => ({
    order: `a pen pressed, lifted ${where}`,
    pointer: 'pen' as const,
    steps: [
      { event: 'pointerDown', to: 'pressed' },
      { event: 'mouseDown', to: 'at' },
      { event: 'answer' },
      { event: 'pointerUp', to: up },
      { event: 'mouseUp', to: up === 'pressed' ? 'at' : up },
      { event: 'click', to: click },
    ] as Step[],
    picked,
  })),
  {
    order: 'a touch cancelled by a scroll',
    pointer: 'touch',
    steps: [{ event: 'pointerDown', to: 'pressed' }, { event: 'answer' }, { event: 'pointerCancel', to: 'pressed' }],
    picked: false,
  },
  {
    order: 'a mouse’s press released off the rows',
    pointer: 'mouse',
    steps: [
      { event: 'pointerDown', to: 'pressed' },
      { event: 'mouseDown', to: 'at' },
      { event: 'answer' },
      { event: 'pointerUp', to: 'outside' },
      { event: 'mouseUp', to: 'outside' },
      // The click goes to what holds both the press and the release.
      { event: 'click', to: 'list' },
    ],
    picked: false,
  },
  {
    order: 'a finger lifted off the row, and a click of the gesture where the row stood',
    pointer: 'touch',
    steps: [
      { event: 'pointerDown', to: 'pressed' },
      { event: 'answer' },
      { event: 'pointerUp', to: 'outside' },
      { event: 'task' },
      ...clickAt('at'),
    ],
    picked: false,
  },
];

describe('the events of a press, in the order each pointer sends them', () => {
  afterEach(() => vi.restoreAllMocks());

  it.each(pressedLists.flatMap((list) => orders.map((order) => ({ ...list, ...order }))))(
    '$order on $what: the pressed row is picked, or nothing',
    async (c) => {
      const picked = vi.fn();
      const list = c.harness(picked);
      const before = c.shown();
      const pressed = c.row('Aydın');
      const place = before.indexOf('Aydın');
      const atPlace = () => c.rowsAt()[place] ?? null;
      let where: Element = pressed;
      // A finger is captured by what it went down on: where it is, the page reads from the point under it.
      if (typeof document.elementFromPoint !== 'function') document.elementFromPoint = () => null;
      vi.spyOn(document, 'elementFromPoint').mockImplementation(() => where);
      const pointer = { pointerId: 7, pointerType: c.pointer, isPrimary: true, button: 0, buttons: 1 };
      for (const step of c.steps) {
        if (step.event === 'answer') act(() => list.answer(NEXT));
        else if (step.event === 'task') await nextTask();
        else {
          const target =
            step.to === 'pressed'
              ? pressed
              : step.to === 'outside'
                ? document.body
                : step.to === 'list'
                  ? c.list()
                  : atPlace();
          if (step.event === 'pointerUp') where = target ?? document.body;
          // Nothing stands where the row stood: the event goes to the page.
          const to = target ?? document.body;
          if (step.event.startsWith('pointer')) fireEvent[step.event](to, pointer);
          else fireEvent[step.event](to, { button: 0, detail: 1 });
        }
      }
      await nextTask();
      // A drop-down's hit is taken by the mouse's press itself.
      const pickedAtPress = c.picksOnPress && c.pointer === 'mouse';
      expect(picked.mock.calls).toEqual(c.picked || pickedAtPress ? [['Aydın']] : []);
      // Once the press is over the list shows the answer that came.
      expect(c.shown()).toEqual(['Ayşe Çelik', 'Aysel', 'Ayten']);
    },
  );
});

describe('the keyboard’s highlight follows its record', () => {
  it('stays on the highlighted record when the next answer moves it, and Enter takes that record', () => {
    const entered = vi.fn();
    const list = tradeHarness(() => {}, entered);
    const box = screen.getByRole('combobox');
    fireEvent.keyDown(box, { key: 'ArrowDown' });
    fireEvent.keyDown(box, { key: 'ArrowDown' });
    expect(screen.getByRole('option', { selected: true }).textContent).toBe('Ayşe Çelik');
    act(() => list.answer(NEXT));
    expect(screen.getByRole('option', { selected: true }).textContent).toBe('Ayşe Çelik');
    expect(box.getAttribute('aria-activedescendant')).toBe(screen.getByRole('option', { name: 'Ayşe Çelik' }).id);
    fireEvent.keyDown(box, { key: 'ArrowDown' });
    expect(screen.getByRole('option', { selected: true }).textContent).toBe('Aysel');
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(entered.mock.calls).toEqual([['aysel']]);
  });

  it('is gone when the next answer lacks its record, also when a later answer brings it back', () => {
    const entered = vi.fn();
    const list = tradeHarness(() => {}, entered);
    const box = screen.getByRole('combobox');
    for (let i = 0; i < 3; i++) fireEvent.keyDown(box, { key: 'ArrowDown' });
    expect(screen.getByRole('option', { selected: true }).textContent).toBe('Aydın');
    act(() => list.answer(NEXT));
    expect(screen.queryByRole('option', { selected: true })).toBeNull();
    expect(box.getAttribute('aria-activedescendant')).toBeNull();
    fireEvent.keyDown(box, { key: 'Enter' });
    act(() => list.answer(FIRST));
    expect(screen.queryByRole('option', { selected: true })).toBeNull();
    expect(entered.mock.calls).toEqual([[null]]);
  });

  it('a focused row keeps the focus while its record stays, and hands it to the box when it goes', () => {
    const { harness, row, box } = lists[0]!;
    const list = harness(() => {});
    fireEvent.keyDown(box(), { key: 'ArrowDown' });
    fireEvent.keyDown(document.activeElement!, { key: 'ArrowDown' });
    const focused = row('Ayşe Çelik');
    expect(document.activeElement).toBe(focused);
    act(() => list.answer(NEXT));
    expect(document.activeElement).toBe(focused);
    act(() => list.answer(rowsOf('Aysel')));
    expect(document.activeElement).toBe(box());
    // Typing goes on in the box.
    fireEvent.keyDown(document.activeElement!, { key: 'ArrowDown' });
    expect(document.activeElement).toBe(row('Aysel'));
  });
});
