import { lazy, Suspense, useEffect, type ReactNode } from 'react';
import { goTo, screenPath, usePageAddress } from '../routes/pageAddress';
import { LoadingView } from '../ui';
import type { Session } from './createAuth';
import { SignInScreen } from './SignInScreen';
import './auth.css';

// The sign-in screen comes with the first load; the others when first opened.
const SignUpScreen = lazy(() => import('./SignUpScreen').then((m) => ({ default: m.SignUpScreen })));
const PasswordResetScreen = lazy(() =>
  import('./PasswordResetScreen').then((m) => ({ default: m.PasswordResetScreen })),
);

const screens: Record<string, (props: { session: Session | null }) => ReactNode> = {
  '/': () => <SignInScreen />,
  '/sign-up': () => <SignUpScreen />,
  '/forgot': ({ session }) => <PasswordResetScreen session={session} />,
};

/** The signed-out screens by path; any other path is replaced by "/". */
export function SignedOutRoutes({ session }: { session: Session | null }) {
  const path = screenPath(usePageAddress().pathname);
  const screen = Object.hasOwn(screens, path) ? screens[path] : undefined;
  const known = screen !== undefined;

  useEffect(() => {
    if (!known) goTo('/', { replace: true });
  }, [known, path]);

  return <Suspense fallback={<LoadingView />}>{screen ? screen({ session }) : null}</Suspense>;
}
