// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { lazy, Suspense, type ComponentType } from 'react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AuthProvider } from '../auth/AuthContext';
import type { AuthService } from '../auth/createAuth';
import { ShellPluginsProvider } from '../routes/screens';
import { readyShopForTests } from '../shop/testing';
import { ThemeProvider } from '../theme/ThemeProvider';
import { Sidebar } from './Sidebar';

const shop = readyShopForTests();

vi.mock('../shop/ActiveShopProvider', () => ({ useReadyShop: () => shop }));

afterEach(cleanup);

function renderSidebar(sidebarFoot: ComponentType[]) {
  const auth = { signOut: () => Promise.resolve() } as unknown as AuthService;
  const router = createMemoryRouter([
    {
      path: '*',
      element: (
        <Suspense fallback={<p>whole frame loading</p>}>
          <Sidebar items={[]} />
        </Suspense>
      ),
    },
  ]);
  return render(
    <ThemeProvider>
      <AuthProvider auth={auth}>
        <ShellPluginsProvider plugins={{ screens: {}, sidebarFoot }}>
          <RouterProvider router={router} />
        </ShellPluginsProvider>
      </AuthProvider>
    </ThemeProvider>,
  );
}

describe('the sidebar foot', () => {
  it('shows the frame while a widget loaded on demand is still coming, then the widget', async () => {
    let arrive!: (module: { default: ComponentType }) => void;
    const Later = lazy(() => new Promise<{ default: ComponentType }>((resolve) => (arrive = resolve)));
    const Now = () => <p>hazır</p>;
    renderSidebar([Later, Now]);

    expect(await screen.findByRole('button', { name: 'Çıkış yap' })).toBeTruthy();
    expect(screen.queryByText('whole frame loading')).toBeNull();
    expect(screen.getByText('hazır')).toBeTruthy();

    await act(async () => arrive({ default: () => <p>yazdırma servisi</p> }));
    expect(screen.getByText('yazdırma servisi')).toBeTruthy();
  });
});

describe('the sidebar', () => {
  it('offers the open branches only, and in a plain browser the text size too', () => {
    const merkez = { id: 'b1', name: 'Merkez', phone: null, address: null, closed: false };
    const kadikoy = { id: 'b2', name: 'Kadıköy', phone: null, address: null, closed: true };
    const besiktas = { id: 'b3', name: 'Beşiktaş', phone: null, address: null, closed: false };
    Object.assign(shop, { branches: [merkez, kadikoy, besiktas], branchCount: 2 });
    try {
      renderSidebar([]);
      const branch = screen.getByRole('combobox', { name: 'Şube' }) as HTMLSelectElement;
      expect([...branch.options].map((o) => o.text)).toEqual(['Tüm şubeler', 'Merkez', 'Beşiktaş']);
      const size = screen.getByRole('combobox', { name: 'Yazı boyutu' }) as HTMLSelectElement;
      expect([...size.options].map((o) => o.text)).toEqual(['%90', '%100', '%110', '%120', '%135', '%150']);
      expect(screen.getByRole('complementary', { name: 'Menü' })).toBeTruthy();
    } finally {
      Object.assign(shop, { branches: [], branchCount: 1 });
    }
  });
});
