/**
 * Test equipment: an accounts screen inside the signed-in demo shop, under a
 * memory router whose location the test can read, with the sidebar's branch
 * chosen as a clerk would have left it.
 */
import { createMemoryRouter, RouterProvider } from 'react-router';
import type { ComponentType } from 'react';
import { renderInShop } from '../../shell/records/testing/render';
import { DEMO_SHOP } from '../../shell/records/testing/standIn';

export function renderScreen(
  path: string,
  Screen: ComponentType,
  { section, branch }: { section: string; branch?: string } = { section: '/' },
) {
  // The sidebar's branch choice, as ActiveShopProvider reads it; none means all branches.
  localStorage.setItem(`ulmora.activeBranch.${DEMO_SHOP}`, branch ?? 'all');
  const routes =
    section === '/' ? [{ path: '/', element: <Screen /> }] : [{ path: `${section}/:id?/:mode?`, element: <Screen /> }];
  const router = createMemoryRouter([...routes, { path: '*', element: <p>elsewhere</p> }], { initialEntries: [path] });
  const result = renderInShop(() => <RouterProvider router={router} />);
  return { ...result, router };
}
