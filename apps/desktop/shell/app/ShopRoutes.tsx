import { Suspense } from 'react';
import { Navigate, Outlet, Route, Routes, useNavigate } from 'react-router';
import { appTexts } from '../../domain';
import { ApiError } from '../api/apiError';
import { errorText } from '../api/errorText';
import { useAuth } from '../auth/AuthContext';
import { layoutTexts } from '../layout/layoutTexts';
import { Sidebar } from '../layout/Sidebar';
import { ComingSoon } from '../routes/ComingSoon';
import { navItems, type NavItem, type SectionPath } from '../routes/navItems';
import { useShellPlugins } from '../routes/screens';
import { useActiveShop, useReadyShop } from '../shop/ActiveShopProvider';
import { ReadOnlyBanner } from '../shop/ReadOnlyBanner';
import { ShopOnboardingForm } from '../shop/ShopOnboardingForm';
import { ErrorView, LoadingView, ToastStack } from '../ui';
import { retryOnce } from './queryClient';
import { useRetryWhenBack } from './retryWhenBack';

const MAIN_ID = 'main-content';

/** The signed-in frame: a way past the sidebar, the sidebar, banner, the route's screen and the toasts. */
function ShellFrame({ items }: { items: readonly NavItem[] }) {
  return (
    <div className="shell">
      <a
        className="skip-link"
        href={`#${MAIN_ID}`}
        onClick={(event) => {
          // The focus moves; the address keeps no fragment for the router to see.
          event.preventDefault();
          document.getElementById(MAIN_ID)?.focus();
        }}
      >
        {layoutTexts.skipToContent}
      </a>
      <Sidebar items={items} />
      <main id={MAIN_ID} className="content" tabIndex={-1}>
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
  const navigate = useNavigate();
  // Sections the shop's modules and the user's role allow; one without a screen in this program shows that it is coming.
  const items = navItems(shop.modules, shop.role, shop.platform);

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
  const auth = useAuth();
  // A failure that the cache would try again (no answer, or the server's
  // own) may pass once the network is back; a refusal would only come again.
  const passing = state.status === 'error' && retryOnce(0, state.error);
  useRetryWhenBack(passing ? state.retry : undefined);
  switch (state.status) {
    case 'loading':
      return <LoadingView />;
    case 'error':
      // Without the network there is no sidebar to sign out from: the page offers it.
      return (
        <ErrorView
          message={errorText(state.error)}
          onRetry={state.retry}
          retrying={state.retrying}
          onSignOut={
            state.error instanceof ApiError && state.error.code === 'network' ? () => void auth.signOut() : undefined
          }
        />
      );
    case 'none':
      return <ShopOnboardingForm />;
    case 'ready':
      return <ReadyRoutes />;
  }
}
