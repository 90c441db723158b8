import { DAY_MS, teamTexts, type AssignableRole, type Invitation, type Member, type MemberRole } from '../../domain';
import type { BadgeTone } from '../../shell';

/** Who is looking at the team: his role, his user id and the branches the shop answer lists for him. */
export interface Viewer {
  role: MemberRole;
  /** Empty until the user query has answered. */
  userId: string;
  branchIds: readonly string[];
}

/** Badge tones of the roles. */
export const roleTones: Readonly<Record<MemberRole, BadgeTone>> = { owner: 'blue', manager: 'green', staff: 'gray' };

/**
 * Whether the viewer may change a member's role and branches or remove him:
 * never himself or the owner; the owner anyone else; a manager the staff
 * whose branches are all among his own.
 */
export function canEditMember(viewer: Viewer, member: Pick<Member, 'userId' | 'role' | 'branchIds'>): boolean {
  if (member.userId === viewer.userId) return false;
  if (member.role === 'owner') return false;
  if (viewer.role === 'owner') return true;
  if (viewer.role === 'manager' && member.role === 'staff') {
    return member.branchIds.every((id) => viewer.branchIds.includes(id));
  }
  return false;
}

/** Why a member's row is closed to the viewer, or null when he may edit him. */
export function notEditableReason(
  viewer: Viewer,
  member: Pick<Member, 'userId' | 'role' | 'branchIds'>,
): string | null {
  if (canEditMember(viewer, member)) return null;
  if (member.role === 'owner') return teamTexts.ownerNote;
  if (member.userId === viewer.userId) return teamTexts.selfNote;
  return teamTexts.managerNote;
}

/**
 * Where a member works, for a shop of several open branches: every branch for
 * the owner; else the names of his branches that the viewer knows, in his
 * order, and how many others he has.
 */
export function memberBranchLine(
  member: Pick<Member, 'role' | 'branchIds'>,
  viewerBranches: readonly { id: string; name: string }[],
): string {
  if (member.role === 'owner') return teamTexts.everyBranch;
  const names: string[] = [];
  let others = 0;
  for (const id of member.branchIds) {
    const branch = viewerBranches.find((b) => b.id === id);
    if (branch) names.push(branch.name);
    else others += 1;
  }
  const known = names.join(', ');
  if (others === 0) return known;
  return known ? `${known} · ${teamTexts.otherBranches(others)}` : teamTexts.otherBranches(others);
}

/** A member's branch ids split into those the viewer sees and those he does not. */
export function splitBranches(memberBranchIds: readonly string[], viewerBranchIds: readonly string[]) {
  return {
    visible: memberBranchIds.filter((id) => viewerBranchIds.includes(id)),
    hidden: memberBranchIds.filter((id) => !viewerBranchIds.includes(id)),
  };
}

/** The member update to send, or null when nothing changed. */
export function memberUpdate(
  viewer: Pick<Viewer, 'role'>,
  member: Pick<Member, 'role' | 'branchIds'>,
  role: AssignableRole,
  selection: readonly string[],
  hidden: readonly string[],
): { role?: AssignableRole; branchIds: string[] } | null {
  // The branches the viewer cannot see go along, so the member keeps them.
  const branchIds = [...selection, ...hidden];
  const roleChanged = role !== member.role;
  const listChanged =
    branchIds.length !== member.branchIds.length || branchIds.some((id) => !member.branchIds.includes(id));
  if (!roleChanged && !listChanged) return null;
  return viewer.role === 'owner' && roleChanged ? { role, branchIds } : { branchIds };
}

/**
 * Whether the viewer may hand out and cancel an invitation: the owner every
 * one; a manager the staff codes of his own branches, never a code that makes
 * its bearer a manager; staff none.
 */
export function canManageInvitation(
  viewer: Pick<Viewer, 'role' | 'branchIds'>,
  invitation: Pick<Invitation, 'role' | 'branchIds'>,
): boolean {
  if (viewer.role === 'owner') return true;
  if (viewer.role !== 'manager' || invitation.role !== 'staff') return false;
  return invitation.branchIds.every((id) => viewer.branchIds.includes(id));
}

/**
 * Whole days an invitation has left, counted from the moment the list was
 * loaded: the smallest whole number not below the remaining time in days.
 */
export function invitationDaysLeft(expiresAt: string, loadedAt: number): number {
  // "|| 0" turns the -0 of a moment just past into a plain 0.
  return Math.ceil((Date.parse(expiresAt) - loadedAt) / DAY_MS) || 0;
}

/** The expiry day of a new code as a tr-TR date in the computer's own time zone. */
export function expiryDay(expiresAt: string): string {
  return new Date(expiresAt).toLocaleDateString('tr-TR', { day: '2-digit', month: '2-digit', year: 'numeric' });
}
