import { lazy, Suspense, useEffect, useState } from 'react';
import { useAppOutdated } from '../api/outdated';
import { appTexts } from '../../domain';
import { useAuth } from '../auth/AuthContext';
import { SessionUnreachable, type Session } from '../auth/createAuth';
import { useRecovery } from '../auth/RecoveryContext';
import { SignedOutRoutes } from '../auth/SignedOutRoutes';
import { ErrorView } from '../ui/ErrorView';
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
  // undefined: not read yet; "unreachable": kept, but expired and the sign-in service out of reach.
  const [session, setSession] = useState<Session | null | undefined | 'unreachable'>(undefined);
  // Counts the reads: "Tekrar dene" reads the session again.
  const [reads, setReads] = useState(0);
  // A read that "Tekrar dene" started is under way: the network page stays until it ends.
  const [retrying, setRetrying] = useState(false);

  useEffect(() => {
    let live = true;
    // The read; a change event that came first wins.
    const settle = (read: Session | null | 'unreachable') => {
      if (!live) return;
      setRetrying(false);
      setSession((current) => (current === undefined || current === 'unreachable' ? read : current));
    };
    auth
      .getSession()
      .then(settle, (error: unknown) => settle(error instanceof SessionUnreachable ? 'unreachable' : null));
    const stop = auth.onSessionChange((next) => setSession(next));
    return () => {
      live = false;
      stop();
    };
  }, [auth, reads]);

  if (outdated) {
    return (
      <Suspense fallback={<LoadingView />}>
        <UpdateRequiredScreen />
      </Suspense>
    );
  }
  if (session === undefined) return <LoadingView />;
  if (session === 'unreachable') {
    return (
      <ErrorView
        message={appTexts.common.network}
        retrying={retrying}
        onRetry={() => {
          setRetrying(true);
          setReads((n) => n + 1);
        }}
        onSignOut={() => void auth.signOut()}
      />
    );
  }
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
