import { useState } from 'react';
import { appTexts } from '../../domain';
import { PageLink } from '../routes/pageAddress';
import { Button, FormError, TextField } from '../ui';
import { AuthCard } from './AuthCard';
import { useAuth } from './AuthContext';
import { authFailureText } from './failureText';

export function SignInScreen() {
  const { client, sessionExpired, entryNotRemoved } = useAuth();
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  // A refused request signed the user out, or the sign-out left the entry on
  // the computer: told here, where the clerk lands.
  const [error, setError] = useState(() =>
    entryNotRemoved() ? appTexts.auth.signOutNotRemoved : sessionExpired() ? appTexts.auth.sessionEnded : '',
  );
  const [busy, setBusy] = useState(false);
  const t = appTexts.auth;

  const submit = async () => {
    if (busy || email === '' || password === '') return;
    setBusy(true);
    setError('');
    try {
      const { error: failure } = await client.signInWithPassword({ email: email.trim(), password });
      // On success the session event moves the app gate on.
      if (failure) setError(authFailureText(failure));
    } catch (failure) {
      setError(authFailureText(failure));
    } finally {
      setBusy(false);
    }
  };

  return (
    <AuthCard sub={t.tagline} onSubmit={() => void submit()}>
      <h1 className="visually-hidden">{t.signIn}</h1>
      <TextField label={t.email} type="email" autoComplete="username" autoFocus value={email} onChange={setEmail} />
      <TextField
        label={t.password}
        type="password"
        autoComplete="current-password"
        value={password}
        onChange={setPassword}
      />
      <FormError>{error}</FormError>
      <Button type="submit" disabled={busy || email === '' || password === ''}>
        {busy ? t.signingIn : t.signIn}
      </Button>
      <div className="auth-links">
        <PageLink to="/sign-up">{t.signUp}</PageLink>
        <PageLink to={`/forgot?email=${encodeURIComponent(email.trim())}`}>{t.forgot}</PageLink>
      </div>
    </AuthCard>
  );
}
