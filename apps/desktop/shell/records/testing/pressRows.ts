/**
 * Test equipment: a list under a search box while the answer for the next
 * text comes in, as it happens in any list that the clerk types into: a tap
 * on a row at once, the line that says nothing matched, a row that has the
 * keyboard's focus.
 */
import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import type { QueryClient } from '@tanstack/react-query';
import { expect } from 'vitest';
import { patiently } from '../../testing/patience';
import { holdAnswers } from './api';

/** A search text that no record of the demo matches. */
export const MATCHES_NOTHING = 'zqxwv';
/** Another such text. */
const ALSO_MATCHES_NOTHING = 'zqxwvk';

export interface TappedList {
  /** The list's search box. */
  box(): HTMLElement;
  /** What a row is among the list's elements. */
  rows: string;
  /** The record a row stands for, as `picked` names it. */
  record(row: HTMLElement): string | null;
  /** The record picked or opened so far, if any. */
  picked(): string | null;
  queryClient: QueryClient;
}

const list = () => document.querySelector<HTMLElement>('[data-result-rows]');
const rowsOf = (c: { rows: string }) => [...(list()?.querySelectorAll<HTMLElement>(c.rows) ?? [])];
const nextTask = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 10)));

/**
 * Types a text that matches nothing and taps the first row of the previous
 * text at once; the new answer comes while the finger is down, and the tap's
 * click comes from the gesture after the finger has left, aimed at the place
 * where the row stood. The rows are marked stale from the first key, stay as
 * they were until the tap's click, and the record tapped is the one picked.
 */
export async function tapWhileTheNextAnswerComes(c: TappedList): Promise<void> {
  let before: HTMLElement[] = [];
  await waitFor(() => {
    expect(list()?.getAttribute('aria-busy')).toBeNull();
    before = rowsOf(c);
    expect(before.length).toBeGreaterThan(1);
  }, patiently);
  const pressed = before[0]!;
  const meant = c.record(pressed);
  expect(meant).not.toBeNull();
  const shownBefore = before.map((row) => row.textContent);
  const hold = holdAnswers((url) => url.searchParams.get('q') === MATCHES_NOTHING);
  try {
    fireEvent.change(c.box(), { target: { value: MATCHES_NOTHING } });
    // From the first key the rows answer another text than the box's.
    expect(list()!.getAttribute('aria-busy')).toBe('true');
    expect(list()!.hasAttribute('data-rows-stale')).toBe(true);

    const touch = { pointerId: 11, pointerType: 'touch', isPrimary: true, button: 0, buttons: 1 };
    fireEvent.pointerDown(pressed, touch);
    await hold.requested;
    hold.release();
    // The new answer is in the cache, and the list holds it back.
    await waitFor(() => {
      const answered = c.queryClient
        .getQueryCache()
        .findAll()
        .some((query) => JSON.stringify(query.queryKey).includes(MATCHES_NOTHING) && query.state.status === 'success');
      expect(answered).toBe(true);
      expect(list()?.getAttribute('data-answer-waits')).toBe('true');
    }, patiently);
    expect(rowsOf(c).map((row) => row.textContent)).toEqual(shownBefore);

    fireEvent.pointerUp(pressed, { ...touch, buttons: 0 });
    // The tap's click comes once the browser has recognised the gesture.
    await nextTask();
    const there = rowsOf(c)[0] ?? document.body;
    for (const event of ['mouseDown', 'mouseUp', 'click'] as const) fireEvent[event](there, { button: 0, detail: 1 });
    await nextTask();
    expect(c.picked()).toBe(meant);
  } finally {
    hold.release();
  }
}

/**
 * The same in a record list at `path` under the router `router`: its rows are
 * links, and the tap opens the address of the record tapped.
 */
export function tapInRecordList({
  router,
  path,
  box,
  queryClient,
}: {
  router: { state: { location: { pathname: string } } };
  path: string;
  box: string;
  queryClient: QueryClient;
}): Promise<void> {
  return tapWhileTheNextAnswerComes({
    box: () => screen.getByRole('searchbox', { name: box }),
    rows: 'a[href]',
    record: (row) => row.getAttribute('href'),
    picked: () => (router.state.location.pathname === path ? null : router.state.location.pathname),
    queryClient,
  });
}

/**
 * Types a text that matches nothing and waits for the list's line that says
 * so (`empty`), then types another such text whose answer is held back. The
 * line answers the previous text from the first key until the answer comes:
 * meanwhile it is marked stale as rows are, or not shown.
 */
export async function emptyWhileTheNextAnswerComes(c: { box(): HTMLElement; empty: string }): Promise<void> {
  const lines = () => screen.queryAllByText(c.empty);
  // What marks the element that holds a line as the rows are marked.
  const markOf = (line: HTMLElement) => {
    const holder = line.closest('[data-result-rows]');
    return { busy: holder?.getAttribute('aria-busy') ?? null, stale: holder?.hasAttribute('data-rows-stale') ?? false };
  };
  const STALE = { busy: 'true', stale: true };
  fireEvent.change(c.box(), { target: { value: MATCHES_NOTHING } });
  await waitFor(() => {
    expect(lines()).toHaveLength(1);
    expect(markOf(lines()[0]!)).toEqual({ busy: null, stale: false });
  }, patiently);
  const hold = holdAnswers((url) => url.searchParams.get('q') === ALSO_MATCHES_NOTHING);
  try {
    fireEvent.change(c.box(), { target: { value: ALSO_MATCHES_NOTHING } });
    expect(lines().map(markOf)).toEqual([STALE]);
    // The list has shown the search of the new text by the time its request is sent.
    await hold.requested;
    for (const line of lines()) expect(markOf(line)).toEqual(STALE);
    hold.release();
    await waitFor(() => expect(lines().map(markOf)).toEqual([{ busy: null, stale: false }]), patiently);
  } finally {
    hold.release();
  }
}

/**
 * Types a text that matches nothing and moves the keyboard's focus to the
 * first row before its answer comes, as a clerk who tabs down to the rows:
 * the answer takes that row away, and the focus goes back to the box.
 */
export async function focusBackWhenItsRowGoes(c: { box(): HTMLElement; rows: string }): Promise<void> {
  let row: HTMLElement | undefined;
  await waitFor(() => {
    expect(list()?.getAttribute('aria-busy')).toBeNull();
    row = rowsOf(c)[0];
    expect(row).toBeDefined();
  }, patiently);
  fireEvent.change(c.box(), { target: { value: MATCHES_NOTHING } });
  row!.focus();
  expect(document.activeElement).toBe(row);
  await waitFor(() => expect(row!.isConnected).toBe(false), patiently);
  expect(document.activeElement).toBe(c.box());
}
