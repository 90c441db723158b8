import { useState } from 'react';
import { appTexts, profileTexts, type User } from '../../domain';
import { Button, Card, errorText, FormError, KeyValue, TextField } from '../../shell';
import { settingsFormTexts, settingsTexts } from '../settingsTexts';
import { checkProfile, profileChanged, profileDraftOf, type ProfileDraft } from './profileRules';
import { useUpdateMe } from './queries';

/** Name and phone of the signed-in person; the e-mail is shown but not changed here. */
export function ProfileForm({ user }: { user: User }) {
  const [draft, setDraft] = useState<ProfileDraft>(() => profileDraftOf(user));
  const [errors, setErrors] = useState<{ fullName?: string; phone?: string }>({});
  const [saved, setSaved] = useState(false);
  const update = useUpdateMe();
  const dirty = profileChanged(user, draft);

  const edit = (change: Partial<ProfileDraft>) => {
    setDraft((previous) => ({ ...previous, ...change }));
    setSaved(false);
  };

  const save = () => {
    const checked = checkProfile(draft);
    if (!checked.ok) {
      setErrors(checked.errors);
      return;
    }
    setErrors({});
    update.mutate(checked.body, { onSuccess: () => setSaved(true) });
  };

  return (
    <Card title={profileTexts.title}>
      <form
        className="set-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          if (dirty && !update.isPending) save();
        }}
      >
        <KeyValue k={appTexts.auth.email} v={user.email} />
        <div className="ui-form-row">
          <TextField
            label={settingsTexts.fullName}
            required
            autoComplete="name"
            value={draft.name}
            onChange={(name) => edit({ name })}
            error={errors.fullName}
          />
          <TextField
            label={settingsTexts.phoneOptional}
            type="tel"
            autoComplete="tel"
            placeholder={settingsFormTexts.phonePlaceholder}
            value={draft.phone}
            onChange={(phone) => edit({ phone })}
            error={errors.phone}
          />
        </div>
        <p className="muted set-hint">{profileTexts.hint}</p>
        <FormError>{update.isError ? errorText(update.error) : null}</FormError>
        <div className="set-actions">
          <Button type="submit" disabled={!dirty || update.isPending}>
            {settingsTexts.save}
          </Button>
          {saved ? (
            <span className="set-ok" role="status">
              {settingsTexts.saved}
            </span>
          ) : null}
        </div>
      </form>
    </Card>
  );
}
