import { useState } from 'react';
import { appTexts, authErrorMessage, profileTexts } from '../../domain';
import { Button, Card, FormError, TextField, useAuth, useOnePress, useReadyShop } from '../../shell';
import { settingsTexts } from '../settingsTexts';
import { passwordChangeProblem, type PasswordDraft } from './profileRules';

const EMPTY: PasswordDraft = { current: '', password: '', confirm: '' };

/** Sentence of a failed call to the sign-in service; the network text when no answer came. */
function failureText(error: unknown): string {
  return authErrorMessage(error) ?? appTexts.common.network;
}

/**
 * Changes the password at the sign-in service: the current password is
 * proved by signing in again with it, then the new one is set.
 */
export function PasswordChangeForm() {
  const { email } = useReadyShop();
  const { client } = useAuth();
  const [draft, setDraft] = useState<PasswordDraft>(EMPTY);
  const [message, setMessage] = useState('');
  const [running, setRunning] = useState(false);
  const [changed, setChanged] = useState(false);
  const press = useOnePress();

  const edit = (change: Partial<PasswordDraft>) => {
    setDraft((previous) => ({ ...previous, ...change }));
    if (change.current !== undefined) setChanged(false);
  };

  // Checked at the press, so that only a change that is sent holds the form.
  const check = () => {
    const problem = passwordChangeProblem(draft);
    if (problem) setMessage(problem);
    return !problem;
  };

  const submit = async () => {
    setRunning(true);
    setMessage('');
    try {
      const signIn = await client.signInWithPassword({ email, password: draft.current });
      if (signIn.error) {
        setMessage(signIn.error.code === 'invalid_credentials' ? profileTexts.wrongCurrent : failureText(signIn.error));
        return;
      }
      const update = await client.updateUser({ password: draft.password });
      if (update.error) {
        setMessage(failureText(update.error));
        return;
      }
      setDraft(EMPTY);
      setChanged(true);
    } catch (error) {
      setMessage(failureText(error));
    } finally {
      setRunning(false);
    }
  };

  return (
    <Card title={profileTexts.changePassword}>
      <form
        className="set-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          if (draft.current && draft.password && !running && check()) void press(submit);
        }}
      >
        {/* Lets password managers tie the new password to this account. */}
        <input type="text" name="username" autoComplete="username" value={email} readOnly hidden />
        <TextField
          label={profileTexts.currentPassword}
          type="password"
          autoComplete="current-password"
          value={draft.current}
          onChange={(current) => edit({ current })}
        />
        <div className="ui-form-row">
          <TextField
            label={appTexts.auth.newPassword}
            type="password"
            autoComplete="new-password"
            placeholder={appTexts.auth.passwordHint}
            value={draft.password}
            onChange={(password) => edit({ password })}
          />
          <TextField
            label={profileTexts.repeatPassword}
            type="password"
            autoComplete="new-password"
            value={draft.confirm}
            onChange={(confirm) => edit({ confirm })}
          />
        </div>
        <FormError>{message}</FormError>
        <div className="set-actions">
          <Button type="submit" disabled={!draft.current || !draft.password || running}>
            {profileTexts.changePassword}
          </Button>
          {changed ? (
            <span className="set-ok" role="status">
              {settingsTexts.passwordChanged}
            </span>
          ) : null}
        </div>
      </form>
    </Card>
  );
}
