import { useState } from 'react';
import { branchTexts, lineTextError, type Branch } from '../../domain';
import { Badge, Button, Card, errorText, FormError, TextField, useBlocked, useReadyShop } from '../../shell';
import { settingsFormTexts } from '../settingsTexts';
import { useAddBranch, useSetBranchOpen, useUpdateBranch } from './queries';
import { branchBody, branchChanged, branchDraftOf, branchLine, type BranchDraft } from './shopRules';

/** The owner's branches: one card each, then the form that adds one. */
export function BranchesSettings() {
  const { shopId, branches, branchCount } = useReadyShop();
  return (
    <>
      {branches.map((branch) => (
        <BranchCard key={branch.id} shopId={shopId} branch={branch} lastOpen={!branch.closed && branchCount <= 1} />
      ))}
      <AddBranchCard shopId={shopId} />
    </>
  );
}

function AddBranchCard({ shopId }: { shopId: string }) {
  // The form's one state, the clerk's entry of the write.
  const [entry, setEntry] = useState({ name: '' });
  const { name } = entry;
  const add = useAddBranch(shopId);
  const { blocked, message } = useBlocked();
  const nameError = lineTextError(name);
  const canAdd = name.trim() !== '' && !nameError && !add.isPending && !blocked;
  return (
    <Card title={branchTexts.add}>
      <form
        className="set-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          if (!canAdd) return;
          add.mutate({ name: name.trim() }, { entry, onSuccess: () => setEntry({ name: '' }) });
        }}
      >
        <TextField
          label={branchTexts.newName}
          required
          maxLength={80}
          value={name}
          onChange={(next) => setEntry({ name: next })}
          error={nameError}
        />
        <p className="muted set-hint">{branchTexts.staffHint}</p>
        <FormError>{add.isError ? errorText(add.error) : null}</FormError>
        <div className="set-actions">
          <Button type="submit" disabled={!canAdd} title={blocked ? message : undefined}>
            {branchTexts.add}
          </Button>
        </div>
      </form>
    </Card>
  );
}

function BranchCard({ shopId, branch, lastOpen }: { shopId: string; branch: Branch; lastOpen: boolean }) {
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState<BranchDraft>(() => branchDraftOf(branch));
  const update = useUpdateBranch(shopId, branch.id);
  const openClose = useSetBranchOpen(shopId, branch.id);
  const { blocked, message } = useBlocked();
  const guard = blocked ? { title: message } : {};
  const line = branchLine(branch);

  const cancel = () => {
    setDraft(branchDraftOf(branch));
    update.reset();
    setEditing(false);
  };

  const head = (
    <div className="set-branch-head">
      <strong>{branch.name}</strong>
      {branch.closed ? <Badge label={branchTexts.closed} tone="gray" dot /> : null}
    </div>
  );

  if (editing) {
    const nameError = lineTextError(draft.name);
    const addressError = lineTextError(draft.address);
    const canSave =
      draft.name.trim() !== '' &&
      !nameError &&
      !addressError &&
      branchChanged(branch, draft) &&
      !update.isPending &&
      !blocked;
    return (
      <Card>
        {head}
        <form
          className="set-form"
          noValidate
          onSubmit={(event) => {
            event.preventDefault();
            if (canSave) update.mutate(branchBody(draft), { onSuccess: () => setEditing(false) });
          }}
        >
          <TextField
            label={branchTexts.name}
            required
            maxLength={80}
            autoFocus
            value={draft.name}
            onChange={(name) => setDraft((d) => ({ ...d, name }))}
            error={nameError}
          />
          <div className="ui-form-row">
            <TextField
              label={branchTexts.phone}
              type="tel"
              placeholder={settingsFormTexts.branchPhonePlaceholder}
              value={draft.phone}
              onChange={(phone) => setDraft((d) => ({ ...d, phone }))}
            />
            <TextField
              label={branchTexts.address}
              maxLength={200}
              value={draft.address}
              onChange={(address) => setDraft((d) => ({ ...d, address }))}
              error={addressError}
            />
          </div>
          <FormError>{update.isError ? errorText(update.error) : null}</FormError>
          <div className="set-actions">
            <Button kind="ghost" onClick={cancel}>
              {branchTexts.cancel}
            </Button>
            <Button type="submit" disabled={!canSave} {...guard}>
              {branchTexts.save}
            </Button>
          </div>
        </form>
      </Card>
    );
  }

  return (
    <Card>
      {head}
      {line ? <p className="muted set-branch-line">{line}</p> : null}
      <FormError>{openClose.isError ? errorText(openClose.error) : null}</FormError>
      <div className="set-actions">
        <Button
          kind="second"
          disabled={blocked}
          {...guard}
          onClick={() => {
            setDraft(branchDraftOf(branch));
            setEditing(true);
          }}
        >
          {branchTexts.rename}
        </Button>
        {branch.closed ? (
          <Button
            kind="second"
            disabled={blocked || openClose.isPending}
            {...guard}
            onClick={() => openClose.mutate(true)}
          >
            {branchTexts.reopen}
          </Button>
        ) : lastOpen ? null : (
          <Button
            kind="ghost"
            disabled={blocked || openClose.isPending}
            {...guard}
            onClick={() => openClose.mutate(false)}
          >
            {branchTexts.close}
          </Button>
        )}
      </div>
    </Card>
  );
}
