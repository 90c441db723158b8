/**
 * Test equipment of the trade screens: the stock and deals screens mounted
 * at their routes in a memory router, inside the demo shop, with the API
 * client pointed at the stand-in (the test mocks `shell/api/api`).
 */
import { act, screen } from '@testing-library/react';
import { createMemoryRouter, RouterProvider, useLocation } from 'react-router';
import { useReadyShop, type ReadyShop } from '../shell';
import { renderInShop } from '../shell/records/testing/render';
import { DealsScreen } from './deals/DealsScreen';
import { StockScreen } from './stock/StockScreen';

function Elsewhere() {
  const location = useLocation();
  return <p data-testid="elsewhere">{location.pathname + location.search}</p>;
}

/** Hands the test the ready shop, as the sidebar holds it. */
function ShopHandle({ into }: { into: { shop: ReadyShop | null } }) {
  into.shop = useReadyShop();
  return null;
}

/**
 * Renders the route as the program would; `router.state.location` tells where
 * the clerk ended up, and `pickBranch` moves the sidebar's branch.
 */
export function renderTradeRoute(path: string) {
  const handle: { shop: ReadyShop | null } = { shop: null };
  const router = createMemoryRouter(
    [
      { path: '/stock/:id?/:mode?', element: <StockScreen /> },
      { path: '/deals/:id?/:mode?', element: <DealsScreen /> },
      { path: '*', element: <Elsewhere /> },
    ],
    { initialEntries: [path] },
  );
  const rendered = renderInShop(() => (
    <>
      <ShopHandle into={handle} />
      <RouterProvider router={router} />
    </>
  ));
  return {
    ...rendered,
    router,
    path: () => router.state.location.pathname + router.state.location.search,
    pickBranch: (branchId: string | null) => act(() => handle.shop!.pickBranch(branchId)),
  };
}

/**
 * The basket or purchase line of a product. The picker's list names the
 * product before the line holds it, so this waits for the name inside a table
 * row, never for the first place the name shows up.
 */
export async function findLineRow(name: string): Promise<HTMLElement> {
  return (await screen.findByText(name, { selector: 'tr *' })).closest('tr')!;
}

export { settledResults } from '../shell/records/testing/results';
