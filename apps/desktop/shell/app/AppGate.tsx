import { lazy, Suspense, useEffect, useState } from 'react';
import { useAppOutdated } from '../api/outdated';
import { useAuth } from '../auth/AuthContext';
import type { Session } from '../auth/createAuth';
import { useRecovery } from '../auth/RecoveryContext';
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
  // undefined: not read yet.
  const [session, setSession] = useState<Session | null | undefined>(undefined);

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

  if (outdated) {
    return (
      <Suspense fallback={<LoadingView />}>
        <UpdateRequiredScreen />
      </Suspense>
    );
  }
  if (session === undefined) return <LoadingView />;
  if (!session || recovering) return <SignedOutRoutes session={session} />;
  // Keyed by the user, so that another user starts with nothing carried over:
  // the signed-in part brings its own query cache and drops it as it goes,
  // whatever signed the user out.
  return (
    <Suspense fallback={<LoadingView />}>
      <SignedInApp key={session.user.id} />
    </Suspense>
  );
}
