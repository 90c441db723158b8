import { useState } from 'react';
import { inviteTexts, roleLabels, type AssignableRole } from '../../domain';
import { Button, Card, ChoiceGroup, errorText, FormError, useBlocked, useReadyShop } from '../../shell';
import { BranchChips } from './BranchChips';
import { CopyButton } from './CopyButton';
import { useCreateInvitation } from './queries';
import { expiryDay, type Viewer } from './teamRules';

const roleOptions: { value: AssignableRole; label: string }[] = [
  { value: 'staff', label: roleLabels.staff },
  { value: 'manager', label: roleLabels.manager },
];

/** Makes a single-use invitation code for a role and branches, and shows it with its share message. */
export function InviteForm({ viewer }: { viewer: Viewer }) {
  const shop = useReadyShop();
  const { blocked, message } = useBlocked();
  // The form's one state, the clerk's entry of the write. The branches are kept in the shop's order, not the
  // order they were clicked in: which branches, not their order, make the invitation.
  const [entry, setEntry] = useState<{ role: AssignableRole; chosen: string[] }>({ role: 'staff', chosen: [] });
  const { role, chosen } = entry;
  const choose = (ids: readonly string[]) =>
    setEntry((current) => ({
      ...current,
      chosen: shop.branches.filter((branch) => ids.includes(branch.id)).map((branch) => branch.id),
    }));
  const [code, setCode] = useState<{ code: string; expiresAt: string } | null>(null);
  const create = useCreateInvitation(shop.shopId);

  // A manager invites staff only; with one branch there is nothing to choose.
  const sentRole: AssignableRole = viewer.role === 'owner' ? role : 'staff';
  const single = shop.branches.length === 1 ? shop.branches[0]!.id : null;
  const branchIds = single !== null ? [single] : chosen;
  const canCreate = branchIds.length > 0 && !create.isPending && !blocked;

  // One card for both states, so that its live region is there before the code
  // arrives and reads it out; the focus goes on to the code's share button.
  return (
    <Card title={inviteTexts.inviteTitle}>
      <div role="status">
        {code ? (
          <>
            <p className="muted">{inviteTexts.codeReady}</p>
            <p className="mono set-code" aria-label={inviteTexts.codeReady}>
              {code.code}
            </p>
            <p className="muted">{inviteTexts.codeExpires(expiryDay(code.expiresAt))}</p>
          </>
        ) : null}
      </div>
      {code ? (
        <div className="set-actions">
          <CopyButton text={inviteTexts.shareMessage(shop.shopName, code.code)} autoFocus />
          <Button
            kind="ghost"
            onClick={() => {
              setCode(null);
              choose([]);
              create.reset();
            }}
          >
            {inviteTexts.newCode}
          </Button>
        </div>
      ) : (
        <div className="set-form">
          {viewer.role === 'owner' ? (
            <ChoiceGroup<AssignableRole>
              label={inviteTexts.inviteRole}
              options={roleOptions}
              value={role}
              onChange={(next) => setEntry((current) => ({ ...current, role: next }))}
            />
          ) : null}
          {single === null ? (
            <BranchChips
              label={inviteTexts.inviteBranches}
              options={shop.branches.map((b) => ({ value: b.id, label: b.name }))}
              value={chosen}
              onChange={choose}
            />
          ) : null}
          <FormError>{create.isError ? errorText(create.error) : null}</FormError>
          <div className="set-actions">
            <Button
              disabled={!canCreate}
              title={blocked ? message : undefined}
              onClick={() => create.mutate({ role: sentRole, branchIds }, { entry, onSuccess: setCode })}
            >
              {inviteTexts.createCode}
            </Button>
          </div>
        </div>
      )}
    </Card>
  );
}
