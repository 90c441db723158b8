import { lazy, Suspense } from 'react';
import { Navigate, Route, Routes } from 'react-router';
import { LoadingView } from '../ui';
import type { Session } from './createAuth';
import { SignInScreen } from './SignInScreen';
import './auth.css';

// The sign-in screen comes with the first load; the others when first opened.
const SignUpScreen = lazy(() => import('./SignUpScreen').then((m) => ({ default: m.SignUpScreen })));
const PasswordResetScreen = lazy(() =>
  import('./PasswordResetScreen').then((m) => ({ default: m.PasswordResetScreen })),
);

export function SignedOutRoutes({ session }: { session: Session | null }) {
  return (
    <Suspense fallback={<LoadingView />}>
      <Routes>
        <Route path="/" element={<SignInScreen />} />
        <Route path="/sign-up" element={<SignUpScreen />} />
        <Route path="/forgot" element={<PasswordResetScreen session={session} />} />
        <Route path="*" element={<Navigate to="/" replace />} />
      </Routes>
    </Suspense>
  );
}
