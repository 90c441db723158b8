// @vitest-environment jsdom
import { cleanup, screen, waitFor } from '@testing-library/react';
import { Suspense, type ComponentType, type ReactNode } from 'react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderInShop } from '../shell/records/testing/render';
import { standInForEachTest } from '../shell/records/testing/standIn';
import { AdminShopList } from '../settings/admin/AdminShopList';
import { AdminUserList } from '../settings/admin/AdminUserList';
import { plugins } from './plugins';
import { TEST_PATIENCE_MS, patiently } from '../shell/testing/patience';

vi.mock('../shell/api/api', () => import('../shell/records/testing/api'));

standInForEachTest();

/**
 * Holds the page's requests whose address matches `held` until `release`;
 * the rest go through.
 */
function holdRequests(held: RegExp) {
  const real = globalThis.fetch;
  let release!: () => void;
  const released = new Promise<void>((resolve) => (release = resolve));
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(input instanceof Request ? input.url : String(input));
    if ((init?.method ?? 'GET') === 'GET' && held.test(url.pathname)) await released;
    return real(input, init);
  });
  return release;
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const screenAt = (path: string) => () => {
  const Screen = plugins.screens[`/${path.split('/')[1]}` as keyof typeof plugins.screens] as ComponentType;
  return <Screen />;
};

// Each list screen, the request of its list, and the route that shows it.
const lists: Array<{ name: string; path: string; request: RegExp; element: () => ReactNode }> = [
  { name: 'Servis', path: '/repairs', request: /\/repairs$/, element: screenAt('/repairs') },
  { name: 'Kişiler', path: '/contacts', request: /\/contacts$/, element: screenAt('/contacts') },
  { name: 'Gelir / gider', path: '/money', request: /\/money-entries$/, element: screenAt('/money') },
  { name: 'Stok: cihazlar', path: '/stock/devices', request: /\/stock$/, element: screenAt('/stock') },
  { name: 'Stok: ürünler', path: '/stock/products', request: /\/products$/, element: screenAt('/stock') },
  { name: 'Alış-satış kayıtları', path: '/deals/sale', request: /\/deals$/, element: screenAt('/deals') },
  { name: 'Cihaz modelleri', path: '/models', request: /\/models\/own$/, element: screenAt('/models') },
  { name: 'Ayarlar: ekip', path: '/settings/team', request: /\/invitations$/, element: screenAt('/settings') },
  {
    name: 'Platform: işletmeler',
    path: '/admin/shops',
    request: /\/admin\/shops$/,
    element: () => <AdminShopList shownId={undefined} />,
  },
  {
    name: 'Platform: kullanıcılar',
    path: '/admin/users',
    request: /\/admin\/users$/,
    element: () => <AdminUserList shownId={undefined} />,
  },
];

describe('a list whose answer is on its way', () => {
  it.each(lists)(
    '$name says it is loading, and stops saying so once the answer is in',
    async ({ path, request, element }) => {
      const release = holdRequests(request);
      const Element = element;
      const router = createMemoryRouter(
        [
          {
            path: `/${path.split('/')[1]}/:id?/:mode?`,
            element: (
              <Suspense fallback={null}>
                <Element />
              </Suspense>
            ),
          },
        ],
        { initialEntries: [path] },
      );
      renderInShop(() => <RouterProvider router={router} />);
      // The list's own "Yükleniyor…", told to assistive technology as a status.
      const listLoading = () => screen.queryAllByRole('status').filter((el) => el.textContent === 'Yükleniyor…');
      // The first case loads the screens' modules, slow on a busy machine.
      await waitFor(() => expect(listLoading()).toHaveLength(1), patiently);
      release();
      await waitFor(() => expect(screen.queryByText('Yükleniyor…')).toBeNull(), patiently);
    },
    TEST_PATIENCE_MS,
  );
});
