// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ScanSearch, useScanSearch } from '../shell/records/ScanSearch';
import { ListRows } from '../repairs/list/ListRows';
import { PickerBox, PickerOption, usePicker } from '../trade/picker';

/**
 * The result rows under a search box while a pointer is down on them: an
 * answer that comes between the press and the release waits for the release,
 * so the click lands on the row that was pressed.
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

function tradeHarness(onPick: (name: string) => void): Harness {
  const answer: Harness = { answer: () => {} };
  function Picker() {
    const picker = usePicker(40);
    const [rows, setRows] = useState(FIRST);
    answer.answer = (next) => setRows(next);
    return (
      <PickerBox
        picker={picker}
        label="Ara"
        count={rows.length}
        onEnter={() => {}}
        stale={false}
        options={rows.map((row, index) => (
          <PickerOption key={row.id} picker={picker} index={index} onPick={() => onPick(row.name)}>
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
    answer.answer = (next) => setRows(next);
    return (
      <ListRows query={SETTLED} count={rows.length} retry={null} empty="Yok" more="…">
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
    box: () => screen.getByRole('searchbox'),
    list: () => document.querySelector<HTMLElement>('.rec-results')!,
    shown: () => [...document.querySelectorAll<HTMLElement>('button.rec-result')].map((row) => row.textContent ?? ''),
    row: (name: string) =>
      [...document.querySelectorAll<HTMLElement>('button.rec-result')].find((row) => row.textContent === name)!,
  },
  {
    what: 'a trade picker’s hits',
    harness: tradeHarness,
    box: () => screen.getByRole('combobox'),
    list: () => screen.getByRole('listbox'),
    shown: () => screen.queryAllByRole('option').map((row) => row.textContent ?? ''),
    row: (name: string) => screen.getByRole('option', { name }),
  },
];

/** Every list under a search box, the pickers' and the record lists' alike. */
const pressedLists = [
  ...lists,
  {
    what: 'a record list’s rows',
    harness: recordListHarness,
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
