import { useState } from 'react';
import { roleLabels, teamTexts, type Member } from '../../domain';
import { Badge, Button, ShownRecord, useMe, useReadyShop } from '../../shell';
import { settingsTexts } from '../settingsTexts';
import { InviteForm } from './InviteForm';
import { MemberEditor } from './MemberEditor';
import { PendingInvitations } from './PendingInvitations';
import { useTeam } from './queries';
import { memberBranchLine, notEditableReason, roleTones, type Viewer } from './teamRules';

/** The team: members on the left; the chosen member's editor, or the invitations, on the right. */
export function TeamSettings() {
  const shop = useReadyShop();
  const team = useTeam(shop.shopId);
  return (
    <ShownRecord query={team} identity={shop.shopId}>
      {(answer) => <TeamPage members={answer.members} />}
    </ShownRecord>
  );
}

function TeamPage({ members }: { members: readonly Member[] }) {
  const shop = useReadyShop();
  const userId = useMe().data?.user.id ?? '';
  const [selected, setSelected] = useState<string | null>(null);

  const viewer: Viewer = { role: shop.role, userId, branchIds: shop.branches.map((b) => b.id) };
  // A member who left the list meanwhile gives way to the invitation form.
  const chosen = members.find((m) => m.id === selected && notEditableReason(viewer, m) === null) ?? null;

  return (
    <div className="set-team">
      <div className="set-team-list">
        <h2 className="set-pane-title">{settingsTexts.members}</h2>
        <ul className="ui-plain-list">
          {members.map((member) => (
            <li key={member.id}>
              <MemberRow
                member={member}
                viewer={viewer}
                branches={shop.branches}
                showBranches={shop.branchCount > 1}
                selected={member.id === chosen?.id}
                onSelect={() => setSelected(member.id)}
              />
            </li>
          ))}
        </ul>
        {chosen ? (
          <Button kind="second" className="ui-btn-block" onClick={() => setSelected(null)}>
            {`+ ${teamTexts.invite}`}
          </Button>
        ) : null}
      </div>
      <div className="set-team-pane">
        {chosen ? (
          <MemberEditor key={chosen.id} member={chosen} viewer={viewer} onDone={() => setSelected(null)} />
        ) : (
          <>
            <InviteForm viewer={viewer} />
            <PendingInvitations />
          </>
        )}
      </div>
    </div>
  );
}

function MemberRow({
  member,
  viewer,
  branches,
  showBranches,
  selected,
  onSelect,
}: {
  member: Member;
  viewer: Viewer;
  branches: readonly { id: string; name: string }[];
  showBranches: boolean;
  selected: boolean;
  onSelect(): void;
}) {
  const reason = notEditableReason(viewer, member);
  const where = showBranches ? memberBranchLine(member, branches) : '';
  return (
    <button
      type="button"
      className={selected ? 'set-row set-row-on' : 'set-row'}
      aria-current={selected ? 'true' : undefined}
      disabled={reason !== null}
      title={reason ?? undefined}
      onClick={onSelect}
    >
      <span className="ui-row-wrap">
        <strong>
          {member.name}
          {member.userId === viewer.userId ? ` (${teamTexts.you})` : null}
        </strong>
        <Badge label={roleLabels[member.role]} tone={roleTones[member.role]} dot />
      </span>
      <span className="muted">{member.email}</span>
      {where ? <span className="muted set-row-meta">{where}</span> : null}
    </button>
  );
}
