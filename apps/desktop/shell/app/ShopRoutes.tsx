import { Suspense } from 'react';
import { Navigate, Outlet, Route, Routes, useNavigate } from 'react-router';
import { appTexts } from '../../domain';
import { errorText } from '../api/errorText';
import { Sidebar } from '../layout/Sidebar';
import { ComingSoon } from '../routes/ComingSoon';
import { navItems, type NavItem, type SectionPath } from '../routes/navItems';
import { useShellPlugins } from '../routes/screens';
import { useActiveShop, useReadyShop } from '../shop/ActiveShopProvider';
import { ReadOnlyBanner } from '../shop/ReadOnlyBanner';
import { ShopOnboardingForm } from '../shop/ShopOnboardingForm';
import { ErrorView, LoadingView, ToastStack } from '../ui';

/** The signed-in frame: sidebar, banner, the route's screen and the toasts. */
function ShellFrame({ items }: { items: readonly NavItem[] }) {
  return (
    <div className="shell">
      <Sidebar items={items} />
      <main className="content">
        <ReadOnlyBanner />
        <Suspense fallback={<LoadingView />}>
          <Outlet />
        </Suspense>
        <ToastStack />
      </main>
    </div>
  );
}

function SectionScreen({ path, title }: { path: SectionPath; title: string }) {
  const Screen = useShellPlugins().screens[path];
  return Screen ? <Screen /> : <ComingSoon title={title} />;
}

function ReadyRoutes() {
  const shop = useReadyShop();
  const { screens } = useShellPlugins();
  const navigate = useNavigate();
  // Sections the shop's modules and the user's role allow, and that this program has a screen for.
  const items = navItems(shop.modules, shop.role, shop.platform).filter((item) => screens[item.path] !== undefined);

  return (
    <Routes>
      <Route path="/new-shop" element={<ShopOnboardingForm adding={{ done: () => void navigate('/') }} />} />
      <Route element={<ShellFrame items={items} />}>
        <Route index element={<SectionScreen path="/" title={appTexts.nav.summary} />} />
        {items
          .filter((item) => item.path !== '/')
          .map((item) => (
            <Route
              key={item.path}
              path={`${item.path}/:id?/:mode?`}
              element={<SectionScreen path={item.path} title={item.label} />}
            />
          ))}
        <Route path="*" element={<Navigate to="/" replace />} />
      </Route>
    </Routes>
  );
}

/** Loading, the error with its retry, the onboarding of a user without a shop, or the shell. */
export function ShopRoutes() {
  const state = useActiveShop();
  switch (state.status) {
    case 'loading':
      return <LoadingView />;
    case 'error':
      return <ErrorView message={errorText(state.error)} onRetry={state.retry} />;
    case 'none':
      return <ShopOnboardingForm />;
    case 'ready':
      return <ReadyRoutes />;
  }
}
