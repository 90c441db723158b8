import { useQueryClient } from '@tanstack/react-query';
import { lazy, Suspense, useEffect, useState } from 'react';
import { useAppOutdated } from '../api/outdated';
import { useAuth } from '../auth/AuthContext';
import type { Session } from '../auth/createAuth';
import { useRecovery } from '../auth/RecoveryContext';
import { useHistoryTracking } from '../layout/historyPosition';
import { SignedOutRoutes } from '../auth/SignedOutRoutes';
import { LoadingView } from '../ui';

const SignedInApp = lazy(() => import('./SignedInApp'));
// Rarely shown, so loaded only when the API refuses this version.
const UpdateRequiredScreen = lazy(() =>
  import('../update/UpdateRequiredScreen').then((m) => ({ default: m.UpdateRequiredScreen })),
);

/**
 * Decides what the window shows: the update-required screen once the API
 * refused this version; loading until the stored sign-in is read; the
 * signed-out screens; or the signed-in program for the session's user.
 */
export function AppGate() {
  const outdated = useAppOutdated();
  const { recovering } = useRecovery();
  const auth = useAuth();
  const queryClient = useQueryClient();
  // undefined: not read yet.
  const [session, setSession] = useState<Session | null | undefined>(undefined);
  useHistoryTracking();

  useEffect(() => {
    let live = true;
    // The first read; a change event that came first wins.
    auth.getSession().then(
      (read) => live && setSession((current) => (current === undefined ? read : current)),
      () => live && setSession((current) => (current === undefined ? null : current)),
    );
    const stop = auth.onSessionChange((next) => setSession(next));
    return () => {
      live = false;
      stop();
    };
  }, [auth]);

  // Signed out by any path: nothing of the user's may stay cached. Cleared
  // once the signed-in screens are gone, so none of their queries comes back
  // into the cache (or fetches again) on their way out.
  useEffect(() => {
    if (session === null) queryClient.clear();
  }, [session, queryClient]);

  if (outdated) {
    return (
      <Suspense fallback={<LoadingView />}>
        <UpdateRequiredScreen />
      </Suspense>
    );
  }
  if (session === undefined) return <LoadingView />;
  if (!session || recovering) return <SignedOutRoutes session={session} />;
  // Keyed by the user, so that another user starts with nothing carried over.
  return (
    <Suspense fallback={<LoadingView />}>
      <SignedInApp key={session.user.id} />
    </Suspense>
  );
}
