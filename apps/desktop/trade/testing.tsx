/**
 * Test equipment of the trade screens: the stock and deals screens mounted
 * at their routes in a memory router, inside the demo shop, with the API
 * client pointed at the stand-in (the test mocks `shell/api/api`).
 */
import { configure, waitFor } from '@testing-library/react';
import { createMemoryRouter, RouterProvider, useLocation } from 'react-router';
import { expect, vi } from 'vitest';
import { renderInShop } from '../shell/records/testing/render';
import { DealsScreen } from './deals/DealsScreen';
import { StockScreen } from './stock/StockScreen';

// These tests talk to a stand-in process over HTTP; on a machine busy with the
// whole suite its answers can take longer than the library's one second.
configure({ asyncUtilTimeout: 5000 });
vi.setConfig({ testTimeout: 30_000 });

function Elsewhere() {
  const location = useLocation();
  return <p data-testid="elsewhere">{location.pathname + location.search}</p>;
}

/** Renders the route as the program would; `router.state.location` tells where the clerk ended up. */
export function renderTradeRoute(path: string) {
  const router = createMemoryRouter(
    [
      { path: '/stock/:id?/:mode?', element: <StockScreen /> },
      { path: '/deals/:id?/:mode?', element: <DealsScreen /> },
      { path: '*', element: <Elsewhere /> },
    ],
    { initialEntries: [path] },
  );
  const rendered = renderInShop(() => <RouterProvider router={router} />);
  return { ...rendered, router, path: () => router.state.location.pathname + router.state.location.search };
}

/**
 * Waits until the shared pickers' result rows all match what was searched
 * for, so a click lands on a row of the new answer and not on one of the
 * previous list that is about to be replaced.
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
