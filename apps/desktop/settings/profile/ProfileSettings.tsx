import { useState } from 'react';
import { Button, Card, useMe } from '../../shell';
import { settingsTexts } from '../settingsTexts';
import { DeleteAccountDialog } from './DeleteAccountDialog';
import { PasswordChangeForm } from './PasswordChangeForm';
import { ProfileForm } from './ProfileForm';

/** The person's own section: profile, password, notifications note and account deletion. */
export function ProfileSettings() {
  const user = useMe().data?.user;
  const [deleting, setDeleting] = useState(false);
  return (
    <>
      {user ? <ProfileForm key={user.id} user={user} /> : null}
      <PasswordChangeForm />
      <Card title={settingsTexts.notifications}>
        <p className="muted set-hint">{settingsTexts.notificationsHint}</p>
      </Card>
      <Card title={settingsTexts.dangerZone}>
        <Button kind="ghost" className="set-danger-text" onClick={() => setDeleting(true)}>
          {settingsTexts.deleteOpen}
        </Button>
      </Card>
      <DeleteAccountDialog open={deleting} onClose={() => setDeleting(false)} />
    </>
  );
}
