import { useState } from 'react';
import { appTexts, PRIVACY_POLICY_URL, signUpMessages } from '../../domain';
import { openExternal } from '../native/shellCommands';
import { PageLink } from '../routes/pageAddress';
import { Button, FormError, TextField } from '../ui';
import { useOnePress } from '../ui/onePress';
import { AuthCard } from './AuthCard';
import { useAuth } from './AuthContext';
import { authFailureText } from './failureText';
import { validateSignUp, type Problems, type SignUpField, type SignUpForm } from './validate';

const empty: SignUpForm = { firstName: '', lastName: '', email: '', password: '', passwordAgain: '', phone: '' };

export function SignUpScreen() {
  const { client } = useAuth();
  const [form, setForm] = useState<SignUpForm>(empty);
  const [problems, setProblems] = useState<Problems<SignUpField>>({});
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const press = useOnePress();
  const t = appTexts.auth;
  const [notePre, noteLink, notePost] = t.privacyNote;

  const field = (name: SignUpField) => ({
    value: form[name],
    onChange: (value: string) => setForm((previous) => ({ ...previous, [name]: value })),
    error: problems[name],
  });

  const submit = () => {
    if (busy) return;
    const { problems: found, input } = validateSignUp(form);
    setProblems(found);
    if (input) void press(() => signUp(input));
  };

  const signUp = async (input: NonNullable<ReturnType<typeof validateSignUp>['input']>) => {
    setError('');
    setBusy(true);
    try {
      const data: Record<string, string> = { full_name: input.fullName };
      if (input.phone !== undefined) data['phone'] = input.phone;
      const { data: answer, error: failure } = await client.signUp({
        email: input.email,
        password: input.password,
        options: { data },
      });
      if (failure) setError(authFailureText(failure));
      // With a session the user is signed in through the session event.
      else if (!answer.session) setError(signUpMessages.confirmationRequired);
    } catch (failure) {
      setError(authFailureText(failure));
    } finally {
      setBusy(false);
    }
  };

  return (
    <AuthCard wide title={t.signUpTitle} onSubmit={submit}>
      <div className="ui-form-row">
        <TextField label={t.firstName} required autoFocus autoComplete="given-name" {...field('firstName')} />
        <TextField label={t.lastName} required autoComplete="family-name" {...field('lastName')} />
      </div>
      <TextField label={t.email} required type="email" autoComplete="email" {...field('email')} />
      <div className="ui-form-row">
        <TextField
          label={t.password}
          required
          type="password"
          autoComplete="new-password"
          placeholder={t.passwordHint}
          {...field('password')}
        />
        <TextField
          label={t.passwordAgain}
          required
          type="password"
          autoComplete="new-password"
          {...field('passwordAgain')}
        />
      </div>
      <TextField label={t.phone} type="tel" autoComplete="tel" placeholder="0532 111 22 33" {...field('phone')} />
      <FormError>{error}</FormError>
      <Button type="submit" disabled={busy}>
        {t.signUp}
      </Button>
      <p className="auth-note">
        {notePre}
        <button type="button" className="ui-link-btn" onClick={() => openExternal(PRIVACY_POLICY_URL)}>
          {noteLink}
        </button>
        {notePost}
      </p>
      <div className="auth-links auth-center">
        <PageLink to="/">{t.haveAccount}</PageLink>
      </div>
    </AuthCard>
  );
}
