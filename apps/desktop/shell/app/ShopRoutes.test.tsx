// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AuthProvider } from '../auth/AuthContext';
import { ApiError } from '../api/apiError';
import type { AuthService } from '../auth/createAuth';
import { ShellPluginsProvider } from '../routes/screens';
import type { ActiveShopState } from '../shop/ActiveShopProvider';
import { readyShopForTests } from '../shop/testing';
import { ThemeProvider } from '../theme/ThemeProvider';
import { ShopRoutes } from './ShopRoutes';

const shop = readyShopForTests();
// What the active-shop provider answers; the shop is ready unless a test says otherwise.
let state: ActiveShopState = shop;

vi.mock('../shop/ActiveShopProvider', () => ({
  useActiveShop: () => state,
  useReadyShop: () => shop,
  useBlocked: () => ({ blocked: false, message: '' }),
}));

afterEach(() => {
  cleanup();
  state = shop;
});

function renderShell(path: string, signOut = () => Promise.resolve()) {
  const auth = { signOut } as unknown as AuthService;
  const router = createMemoryRouter([{ path: '*', element: <ShopRoutes /> }], { initialEntries: [path] });
  render(
    <ThemeProvider>
      <AuthProvider auth={auth}>
        <ShellPluginsProvider plugins={{ screens: { '/': () => <h1>Özet ekranı</h1> } }}>
          <RouterProvider router={router} />
        </ShellPluginsProvider>
      </AuthProvider>
    </ThemeProvider>,
  );
  return router;
}

describe('the shell of a ready shop', () => {
  it('lists a section that has no screen yet and shows that it is coming', () => {
    const router = renderShell('/');
    expect(screen.getByRole('heading', { name: 'Özet ekranı' })).toBeTruthy();
    const nav = screen.getByRole('navigation', { name: 'Bölümler' });
    expect(
      within(nav)
        .getAllByRole('link')
        .map((link) => link.textContent),
    ).toContain('Servis');

    fireEvent.click(within(nav).getByRole('link', { name: 'Servis' }));
    expect(router.state.location.pathname).toBe('/repairs');
    expect(screen.getByRole('heading', { name: 'Servis' })).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Bu bölüm yapım aşamasında' })).toBeTruthy();
  });

  it('offers the keyboard a way past the sidebar to the screen, first of all', () => {
    renderShell('/');
    const skip = screen.getByRole('link', { name: 'İçeriğe geç' });
    const main = screen.getByRole('main');
    expect(document.querySelector('a, button, select, input')).toBe(skip);
    fireEvent.click(skip);
    expect(document.activeElement).toBe(main);
    expect(screen.getByRole('complementary', { name: 'Menü' })).toBeTruthy();
  });
});

describe('the page in place of the shell when the user or the shop cannot be read', () => {
  it.each([
    ['no answer (the network is down at start)', new ApiError(0, 'network'), true],
    ['the shop deleted', new ApiError(410, 'shop_deleted'), false],
  ])('%s: "Tekrar dene", and "Çıkış yap" only without the network', (_, error, offersSignOut) => {
    const retry = vi.fn();
    const signOut = vi.fn(() => Promise.resolve());
    state = { status: 'error', error, retrying: false, retry };
    renderShell('/', signOut);
    expect(screen.queryByRole('navigation', { name: 'Bölümler' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Tekrar dene' }));
    expect(retry).toHaveBeenCalledTimes(1);
    const button = screen.queryByRole('button', { name: 'Çıkış yap' });
    expect(button !== null).toBe(offersSignOut);
    if (button) fireEvent.click(button);
    expect(signOut).toHaveBeenCalledTimes(offersSignOut ? 1 : 0);
  });
});
