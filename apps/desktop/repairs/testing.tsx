/**
 * Test equipment: a repairs screen inside the signed-in demo shop, under a
 * memory router whose location the test reads, and the demo tickets as the
 * stand-in answers them.
 */
import { fireEvent, screen } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import type { Repair, RepairListItem } from '../domain';
import { renderInShop } from '../shell/records/testing/render';
import { settledResult } from '../shell/records/testing/results';
import { DEMO_SHOP, type RunningStandIn } from '../shell/records/testing/standIn';
import RepairsScreen from './list/RepairsScreen';
import ModelsScreen from './models/ModelsScreen';

/** Renders the program's repairs and models routes at `path`; `branch` is the sidebar's choice (all by default). */
export function renderRepairs(path: string, { branch }: { branch?: string } = {}) {
  localStorage.setItem(`ulmora.activeBranch.${DEMO_SHOP}`, branch ?? 'all');
  const router = createMemoryRouter(
    [
      { path: '/repairs/:id?/:mode?', element: <RepairsScreen /> },
      { path: '/models/:id?', element: <ModelsScreen /> },
      { path: '*', element: <p>elsewhere</p> },
    ],
    { initialEntries: [path] },
  );
  const result = renderInShop(() => <RouterProvider router={router} />);
  return { ...result, router, path: () => router.state.location.pathname };
}

/** Every ticket of the demo shop with its full answer. */
export async function demoTickets(api: RunningStandIn): Promise<Repair[]> {
  const rows: RepairListItem[] = [];
  for (const status of ['open', 'closed']) {
    let offset: number | null | undefined = 0;
    while (typeof offset === 'number') {
      const page: { body: { repairs: RepairListItem[]; next?: number | null } } = await api.call(
        'GET',
        `/v1/shops/${DEMO_SHOP}/repairs?status=${status}&offset=${offset}`,
      );
      rows.push(...page.body.repairs);
      offset = page.body.next;
    }
  }
  return Promise.all(
    rows.map(async (row) => (await api.call('GET', `/v1/shops/${DEMO_SHOP}/repairs/${row.id}`)).body.repair as Repair),
  );
}

/** The first demo ticket that satisfies the test, or a clear failure. */
export async function demoTicket(api: RunningStandIn, what: string, test: (r: Repair) => boolean): Promise<Repair> {
  const found = (await demoTickets(api)).find(test);
  if (!found) throw new Error(`the demo has no ${what}`);
  return found;
}

/** In the intake wizard, the demo customer Ayşe Çelik and an Apple iPhone 13 Pro, each picked from its search. */
export async function pickIntakeCustomerAndModel(): Promise<void> {
  fireEvent.change(await screen.findByRole('searchbox', { name: 'İsim veya telefonla ara' }), {
    target: { value: 'ayşe' },
  });
  fireEvent.click(await settledResult(/Ayşe Çelik/, /ayşe/i));
  fireEvent.change(await screen.findByRole('searchbox', { name: /Model ara/ }), {
    target: { value: 'iphone 13 pro' },
  });
  fireEvent.click(await settledResult(/Apple iPhone 13 Pro/, /iphone 13 pro/i));
}
