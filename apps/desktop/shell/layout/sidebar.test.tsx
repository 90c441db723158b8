// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { lazy, Suspense, type ComponentType } from 'react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AuthProvider } from '../auth/AuthContext';
import type { AuthService } from '../auth/createAuth';
import { ShellPluginsProvider } from '../routes/screens';
import type { ReadyShop } from '../shop/ActiveShopProvider';
import { ThemeProvider } from '../theme/ThemeProvider';
import { Sidebar } from './Sidebar';

const shop: Partial<ReadyShop> = {
  status: 'ready',
  shopId: 's1',
  shopName: 'Tekno GSM',
  role: 'owner',
  viewOnly: false,
  email: 'sahip@ulmora.test',
  branches: [],
  branchCount: 1,
  branch: null,
  shops: [{ shopId: 's1', shopName: 'Tekno GSM', role: 'owner' }],
  platform: null,
  viewing: null,
};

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
