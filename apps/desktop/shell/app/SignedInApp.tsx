import { QueryClientContext, QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import { useContext, useEffect, useState, type ReactNode } from 'react';
import { createBrowserRouter, RouterProvider, useInRouterContext } from 'react-router';
import { useHistoryTracking } from '../layout/historyPosition';
import { ActiveShopProvider } from '../shop/ActiveShopProvider';
import { LoadingView } from '../ui';
import { createQueryClient } from './queryClient';
import { ShopRoutes } from './ShopRoutes';
import '../layout/layout.css';

function HistoryTracking() {
  useHistoryTracking();
  return null;
}

function SignedInRoutes() {
  return (
    <>
      <HistoryTracking />
      <ActiveShopProvider>
        <ShopRoutes />
      </ActiveShopProvider>
    </>
  );
}

type Router = ReturnType<typeof createBrowserRouter>;

interface Owned {
  client: QueryClient;
  /** Null when a router above (a test's) is used. */
  router: Router | null;
}

/**
 * The signed-in program, loaded on demand so that the sign-in screen's first
 * load stays small. It brings the query cache and the router on the window's
 * history with it: made as it mounts and dropped as it goes, so that signing
 * out by any path leaves nothing of the user's cached, and the next user
 * starts from nothing. A cache or a router given from above (as tests do) is
 * used instead; such a cache is emptied as this goes, since it outlives it.
 */
export default function SignedInApp() {
  const given = useContext(QueryClientContext);
  const inRouter = useInRouterContext();
  const [owned, setOwned] = useState<Owned | null>(null);

  // Made in the effect rather than while rendering, so that whatever an
  // effect's clean-up drops is never used again.
  useEffect(() => {
    const next: Owned = {
      client: given ?? createQueryClient(),
      router: inRouter ? null : createBrowserRouter([{ path: '*', element: <SignedInRoutes /> }]),
    };
    setOwned(next);
    return () => {
      // As the signed-in screens go, after their last render, so none of
      // their queries comes back into the cache (or fetches again).
      next.client.clear();
      next.router?.dispose();
    };
  }, [given, inRouter]);

  if (!owned) return <LoadingView />;
  const routes: ReactNode = owned.router ? <RouterProvider router={owned.router} /> : <SignedInRoutes />;
  return given ? routes : <QueryClientProvider client={owned.client}>{routes}</QueryClientProvider>;
}
