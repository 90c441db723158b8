import { useState } from 'react';
import { inviteTexts, roleLabels, type Invitation } from '../../domain';
import { Button, Card, ConfirmDialog, errorText, FormError, ListLoading, useBlocked, useReadyShop } from '../../shell';
import { CopyButton } from './CopyButton';
import { useCancelInvitation, useInvitations } from './queries';
import { canManageInvitation, invitationDaysLeft } from './teamRules';

/** The codes not yet used that the viewer may hand out, with their share message and a way to cancel each. */
export function PendingInvitations() {
  const shop = useReadyShop();
  const invitations = useInvitations(shop.shopId);
  const cancel = useCancelInvitation(shop.shopId);
  // Looking into a shop, the API shows no code's text: there is nothing to share.
  const { blocked } = useBlocked();
  const [asking, setAsking] = useState<Invitation | null>(null);

  const line = (invitation: Invitation) => {
    const branches =
      shop.branches.length > 1
        ? shop.branches
            .filter((b) => invitation.branchIds.includes(b.id))
            .map((b) => b.name)
            .join(', ')
        : '';
    // The count moves only when the list is loaded again.
    const days = inviteTexts.daysLeft(invitationDaysLeft(invitation.expiresAt, invitations.dataUpdatedAt));
    return [roleLabels[invitation.role], branches, days].filter(Boolean).join(' · ');
  };

  // A code is shown only to who may share and cancel it: its text alone lets anyone join.
  const viewer = { role: shop.role, branchIds: shop.branches.map((b) => b.id) };
  const list = invitations.data?.invitations.filter((invitation) => canManageInvitation(viewer, invitation));
  return (
    <Card title={inviteTexts.pending}>
      <ListLoading query={invitations} />
      {invitations.isError ? <FormError>{errorText(invitations.error)}</FormError> : null}
      {list && list.length === 0 ? <p className="muted">{inviteTexts.noPending}</p> : null}
      {list && list.length > 0 ? (
        <ul className="set-invites">
          {list.map((invitation) => (
            <li key={invitation.id} className="set-invite">
              <div className="set-invite-text">
                <strong className="mono">{invitation.code}</strong>
                <span className="muted">{line(invitation)}</span>
              </div>
              <div className="set-actions">
                {blocked ? null : <CopyButton text={inviteTexts.shareMessage(shop.shopName, invitation.code)} />}
                <Button kind="ghost" className="set-danger-text" onClick={() => setAsking(invitation)}>
                  {inviteTexts.cancelInvite}
                </Button>
              </div>
            </li>
          ))}
        </ul>
      ) : null}
      <FormError>{cancel.isError ? errorText(cancel.error) : null}</FormError>
      <ConfirmDialog
        open={asking !== null}
        title={inviteTexts.cancelInvite}
        body={asking ? inviteTexts.cancelConfirm(asking.code) : null}
        action={inviteTexts.cancelInvite}
        cancel={inviteTexts.keep}
        pending={cancel.isPending}
        onCancel={() => setAsking(null)}
        onConfirm={() => {
          if (asking) cancel.mutate(asking.id, { onSettled: () => setAsking(null) });
        }}
      />
    </Card>
  );
}
