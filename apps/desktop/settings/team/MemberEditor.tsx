import { useState } from 'react';
import { appTexts, roleLabels, teamTexts, type AssignableRole, type Member } from '../../domain';
import { Button, ChoiceGroup, ConfirmDialog, errorText, FormError, useBlocked, useReadyShop } from '../../shell';
import { BranchChips } from './BranchChips';
import { useRemoveMember, useUpdateMember } from './queries';
import { memberUpdate, splitBranches, type Viewer } from './teamRules';

const roleOptions: { value: AssignableRole; label: string }[] = [
  { value: 'staff', label: roleLabels.staff },
  { value: 'manager', label: roleLabels.manager },
];

/** Role, branch access and removal of one member the viewer may edit. */
export function MemberEditor({ member, viewer, onDone }: { member: Member; viewer: Viewer; onDone(): void }) {
  const shop = useReadyShop();
  const { blocked, message } = useBlocked();
  const { visible, hidden } = splitBranches(member.branchIds, viewer.branchIds);
  const [selection, setSelection] = useState<string[]>(visible);
  const [role, setRole] = useState<AssignableRole>(member.role === 'manager' ? 'manager' : 'staff');
  const [confirming, setConfirming] = useState(false);
  const update = useUpdateMember(shop.shopId, member.id);
  const removal = useRemoveMember(shop.shopId, member.id);
  const guard = blocked ? { title: message } : {};

  const body = memberUpdate(viewer, member, role, selection, hidden);
  const canSave = body !== null && body.branchIds.length > 0 && !update.isPending && !blocked;
  const showChips = viewer.branchIds.length > 1 || shop.branchCount > 1;
  const error = update.isError ? errorText(update.error) : removal.isError ? errorText(removal.error) : null;

  return (
    <section className="ui-card set-editor" aria-label={member.name}>
      <header className="set-editor-head">
        <div>
          <h2 className="set-pane-title">{member.name}</h2>
          <p className="muted">{member.email}</p>
        </div>
        <Button kind="ghost" aria-label={appTexts.common.close} title={appTexts.common.close} onClick={onDone}>
          ✕
        </Button>
      </header>
      {viewer.role === 'manager' ? <p className="muted set-hint">{teamTexts.managerNote}</p> : null}
      {viewer.role === 'owner' ? (
        <ChoiceGroup<AssignableRole> label={teamTexts.role} options={roleOptions} value={role} onChange={setRole} />
      ) : null}
      {showChips ? (
        <>
          <BranchChips
            label={teamTexts.branches}
            options={shop.branches.map((b) => ({ value: b.id, label: b.name }))}
            value={selection}
            onChange={setSelection}
          />
          <p className="muted set-hint">{teamTexts.branchesHint}</p>
        </>
      ) : null}
      <FormError>{error}</FormError>
      <div className="set-actions set-actions-split">
        <Button
          kind="ghost"
          className="set-danger-text"
          disabled={blocked || removal.isPending}
          {...guard}
          onClick={() => setConfirming(true)}
        >
          {teamTexts.remove}
        </Button>
        <Button disabled={!canSave} {...guard} onClick={() => body && update.mutate(body, { onSuccess: onDone })}>
          {teamTexts.save}
        </Button>
      </div>
      <ConfirmDialog
        open={confirming}
        title={teamTexts.remove}
        body={teamTexts.removeConfirm(member.name)}
        action={teamTexts.remove}
        cancel={teamTexts.cancel}
        pending={removal.isPending}
        onCancel={() => setConfirming(false)}
        onConfirm={() =>
          removal.mutate(undefined, {
            onSuccess: onDone,
            // A refusal is shown in the editor's error line, so the question gives way to it.
            onSettled: () => setConfirming(false),
          })
        }
      />
    </section>
  );
}
