// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AuthProvider } from '../auth/AuthContext';
import type { AuthService } from '../auth/createAuth';
import { ShellPluginsProvider } from '../routes/screens';
import { readyShopForTests } from '../shop/testing';
import { ThemeProvider } from '../theme/ThemeProvider';
import { ShopRoutes } from './ShopRoutes';

const shop = readyShopForTests();

vi.mock('../shop/ActiveShopProvider', () => ({
  useActiveShop: () => shop,
  useReadyShop: () => shop,
  useBlocked: () => ({ blocked: false, message: '' }),
}));

afterEach(cleanup);

function renderShell(path: string) {
  const auth = { signOut: () => Promise.resolve() } as unknown as AuthService;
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
