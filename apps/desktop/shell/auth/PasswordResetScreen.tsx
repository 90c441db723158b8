import { useEffect, useState } from 'react';
import { appTexts, forgotPasswordSchema, signUpMessages } from '../../domain';
import { goTo, PageLink, usePageAddress } from '../routes/pageAddress';
import { Button, FormError, TextField } from '../ui';
import { useOnePress } from '../ui/onePress';
import { AuthCard } from './AuthCard';
import { useAuth } from './AuthContext';
import type { Session } from './createAuth';
import { authFailureText } from './failureText';
import { useRecovery } from './RecoveryContext';
import { validateReset, type Problems, type ResetField } from './validate';

/**
 * Resets a forgotten password with a one-time code sent by e-mail. Checking
 * the code signs the user in; the recovering flag keeps this screen up until
 * the new password is saved, and a retry after a failed save does not use
 * the code again. The flag lives in the page only, so a note kept beside the
 * session says the same across a reload (see `markResetPending`).
 */
export function PasswordResetScreen({ session }: { session: Session | null }) {
  const { client, signOut, markResetPending, clearResetPending, takeInterruptedReset } = useAuth();
  const { setRecovering } = useRecovery();
  const { search } = usePageAddress();
  const [email, setEmail] = useState(() => new URLSearchParams(search).get('email') ?? '');
  const [codeSent, setCodeSent] = useState(false);
  const [code, setCode] = useState('');
  const [password, setPassword] = useState('');
  const [problems, setProblems] = useState<Problems<ResetField>>({});
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  // Each e-mailed code replaces the last: a second press would send another before the first is read.
  const press = useOnePress();
  const t = appTexts.auth;

  // A reset that a reload (or a closed window) interrupted was signed out as
  // the page started; like any sign-out, that leads to the sign-in screen.
  useEffect(() => {
    void takeInterruptedReset().then((interrupted) => {
      if (interrupted) goTo('/', { replace: true });
    });
  }, [takeInterruptedReset]);

  const sendCode = () => {
    if (busy) return;
    const checked = forgotPasswordSchema.safeParse({ email });
    if (!checked.success) {
      setProblems({ email: signUpMessages.invalidEmail });
      return;
    }
    setProblems({});
    void press(() => requestCode(checked.data.email));
  };

  const requestCode = async (address: string) => {
    setError('');
    setBusy(true);
    try {
      const { error: failure } = await client.resetPasswordForEmail(address);
      if (failure) setError(authFailureText(failure));
      else setCodeSent(true);
    } catch (failure) {
      setError(authFailureText(failure));
    } finally {
      setBusy(false);
    }
  };

  const savePassword = () => {
    if (busy) return;
    const { problems: found, input } = validateReset(email, code, password);
    setProblems(found);
    if (input) void press(() => resetWith(input));
  };

  const resetWith = async (input: NonNullable<ReturnType<typeof validateReset>['input']>) => {
    setError('');
    setBusy(true);
    setRecovering(true);
    try {
      if (!session) {
        // Noted before the code opens a session, so that a reload or a closed
        // window before the new password is saved signs that session out.
        try {
          await markResetPending();
        } catch (failure) {
          setBusy(false);
          setRecovering(false);
          setError(authFailureText(failure));
          return;
        }
        const { error: failure } = await client.verifyOtp({ email: input.email, token: input.code, type: 'recovery' });
        if (failure) {
          await clearResetPending().catch(() => undefined);
          setBusy(false);
          setRecovering(false);
          setError(authFailureText(failure));
          return;
        }
      }
      const { error: failure } = await client.updateUser({ password: input.password });
      if (failure) {
        setBusy(false);
        setError(authFailureText(failure));
        return;
      }
      // A note that cannot be removed costs one sign-in at the next start, nothing more.
      await clearResetPending().catch(() => undefined);
      setBusy(false);
      setRecovering(false);
      goTo('/');
    } catch (failure) {
      setBusy(false);
      setError(authFailureText(failure));
    }
  };

  const back = () => {
    // The note goes only once the session is gone, so that nothing ending the page in between keeps the session.
    void (session ? signOut() : Promise.resolve()).then(clearResetPending).catch(() => undefined);
    setRecovering(false);
    goTo('/');
  };

  const backLink = (
    <div className="auth-links auth-center">
      <PageLink
        to="/"
        onClick={(event) => {
          event.preventDefault();
          back();
        }}
      >
        {t.backToSignIn}
      </PageLink>
    </div>
  );

  if (!codeSent) {
    return (
      <AuthCard title={t.forgotTitle} sub={t.forgotSub} onSubmit={sendCode}>
        <TextField
          label={t.email}
          required
          autoFocus
          type="email"
          autoComplete="username"
          value={email}
          onChange={setEmail}
          error={problems.email}
        />
        <FormError>{error}</FormError>
        <Button type="submit" disabled={busy}>
          {t.sendCode}
        </Button>
        {backLink}
      </AuthCard>
    );
  }

  return (
    <AuthCard title={t.forgotTitle} sub={t.codeSent} onSubmit={savePassword}>
      <TextField
        label={t.email}
        required
        type="email"
        autoComplete="username"
        value={email}
        onChange={setEmail}
        error={problems.email}
      />
      <TextField
        label={t.code}
        required
        mono
        autoFocus
        inputMode="numeric"
        autoComplete="one-time-code"
        maxLength={10}
        value={code}
        onChange={setCode}
        error={problems.code}
      />
      <TextField
        label={t.newPassword}
        required
        type="password"
        autoComplete="new-password"
        placeholder={t.passwordHint}
        value={password}
        onChange={setPassword}
        error={problems.password}
      />
      <FormError>{error}</FormError>
      <Button type="submit" disabled={busy}>
        {t.savePassword}
      </Button>
      {backLink}
    </AuthCard>
  );
}
