/**
 * Test equipment: the result rows of the shared pickers (contacts, models,
 * products, stock), once the search typed last has answered.
 */
import { waitFor } from '@testing-library/react';
import { expect } from 'vitest';

/**
 * Waits until the pickers' result rows all match what was searched for, so
 * a click lands on a row of the new answer and not on one of the previous
 * list that is about to be replaced.
 */
export async function settledResults(match: RegExp): Promise<HTMLElement[]> {
  let rows: HTMLElement[] = [];
  await waitFor(() => {
    expect(document.querySelector('.rec-results[aria-busy="true"]')).toBeNull();
    rows = [...document.querySelectorAll<HTMLElement>('button.rec-result')];
    expect(rows.length).toBeGreaterThan(0);
    expect(rows.every((row) => match.test(row.textContent ?? ''))).toBe(true);
  });
  return rows;
}

/** The settled row named `name`, among rows that all match `all` (the search). */
export async function settledResult(name: RegExp, all: RegExp = name): Promise<HTMLElement> {
  const row = (await settledResults(all)).find((candidate) => name.test(candidate.textContent ?? ''));
  if (!row) throw new Error(`no result row ${name}`);
  return row;
}
