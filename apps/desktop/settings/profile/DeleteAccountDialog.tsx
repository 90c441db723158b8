import { useState } from 'react';
import { appTexts, deleteAccountTexts } from '../../domain';
import { Button, Dialog, errorText, FormError, TextField } from '../../shell';
import { confirmsDeletion } from './profileRules';
import { useDeleteAccount } from './queries';

/** Closes the signed-in person's account once the confirmation word is typed. */
export function DeleteAccountDialog({ open, onClose }: { open: boolean; onClose(): void }) {
  const [typed, setTyped] = useState('');
  const deletion = useDeleteAccount();
  const running = deletion.isPending;

  const close = () => {
    // A running deletion cannot be walked away from.
    if (running) return;
    setTyped('');
    deletion.reset();
    onClose();
  };

  return (
    <Dialog open={open} onClose={close} title={deleteAccountTexts.title}>
      <form
        className="set-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          if (confirmsDeletion(typed) && !running) deletion.mutate();
        }}
      >
        <p className="set-dialog-text">{deleteAccountTexts.body}</p>
        <TextField
          label={deleteAccountTexts.confirmLabel}
          required
          autoFocus
          autoComplete="off"
          value={typed}
          onChange={setTyped}
        />
        <FormError>{deletion.isError ? errorText(deletion.error) : null}</FormError>
        <div className="ui-dialog-actions">
          <Button kind="ghost" disabled={running} onClick={close}>
            {appTexts.common.cancel}
          </Button>
          <Button type="submit" className="ui-btn-danger" disabled={!confirmsDeletion(typed) || running}>
            {deleteAccountTexts.action}
          </Button>
        </div>
      </form>
    </Dialog>
  );
}
