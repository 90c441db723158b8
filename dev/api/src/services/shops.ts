import { randomInt } from 'node:crypto';
import { deny, fail } from '../http/errors.ts';
import type { Store } from '../store/store.ts';
import type { InvitationRecord, MembershipRecord, Role, ShopRecord, UserRecord } from '../store/types.ts';
import { activeMembership, requireRole, shopBranches, type ShopScope } from './access.ts';
import { audit, notePersonalRead } from './audit.ts';
import { notFound } from './util.ts';
import type {
  ProfileInput,
  CreateShopInput,
  ServiceSettingsInput,
  BranchInput,
  InvitationInput,
  MemberUpdateInput,
} from './inputs.ts';

const INVITATION_DAYS = 7;
/** Letters and digits that cannot be mistaken for one another when read aloud or typed. */
const CODE_ALPHABET = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';

export function userAnswer(user: UserRecord) {
  return {
    id: user.id,
    email: user.email,
    name: user.name,
    phone: user.phone,
    isPlatformAdmin: user.isPlatformAdmin,
    isPlatformSales: user.isPlatformSales,
  };
}

export function me(store: Store, user: UserRecord) {
  const memberships = store.state.memberships
    .filter((m) => m.userId === user.id && !m.endedAt)
    .map((m) => ({ m, shop: store.state.shops.find((s) => s.id === m.shopId) }))
    .filter(({ shop }) => shop && !shop.deletedAt)
    .sort((a, b) => a.m.createdAt.localeCompare(b.m.createdAt))
    .map(({ m, shop }) => ({ shopId: m.shopId, shopName: shop!.name, role: m.role }));
  return { user: userAnswer(user), memberships };
}

/** The profile form sends the whole profile: a phone left out is a phone cleared. */
export function updateProfile(user: UserRecord, input: ProfileInput) {
  user.name = input.fullName;
  user.phone = input.phone ?? null;
  return { user: userAnswer(user) };
}

/**
 * Closes an account: the person can no longer sign in, the memberships end,
 * and a shop whose only owner this was is closed for use. Records stay.
 */
export function closeAccount(store: Store, user: UserRecord, actor: UserRecord) {
  const at = store.nowIso();
  user.deletionRequestedAt = at;
  for (const membership of store.state.memberships) {
    if (membership.userId !== user.id || membership.endedAt) continue;
    membership.endedAt = at;
    if (membership.role !== 'owner') continue;
    const otherOwner = store.state.memberships.some(
      (m) => m.shopId === membership.shopId && m.role === 'owner' && !m.endedAt && m.userId !== user.id,
    );
    const shop = store.state.shops.find((s) => s.id === membership.shopId);
    if (shop && !otherOwner && !shop.deletedAt) shop.deletedAt = at;
  }
  for (const session of store.state.authSessions)
    if (session.userId === user.id && !session.revokedAt) session.revokedAt = at;
  audit(store, 'user.delete_request', { actorId: actor.id, targetUserId: user.id, changes: {} });
}

export function createShop(store: Store, user: UserRecord, input: CreateShopInput) {
  const at = store.nowIso();
  const shop: ShopRecord = {
    id: store.newId(),
    name: input.name,
    businessType: input.businessType,
    modules: input.modules,
    repairWarrantyDays: 180,
    pickupDays: 15,
    createdAt: at,
    deletedAt: null,
    nextTicketNo: 1,
  };
  store.state.shops.push(shop);
  const branchId = store.newId();
  store.state.branches.push({
    id: branchId,
    shopId: shop.id,
    name: input.branchName,
    phone: null,
    address: null,
    closed: false,
    createdAt: at,
  });
  store.state.memberships.push({
    id: store.newId(),
    shopId: shop.id,
    userId: user.id,
    role: 'owner',
    branchIds: [branchId],
    createdAt: at,
    endedAt: null,
  });
  return { shop: { id: shop.id } };
}

export function acceptInvitation(store: Store, user: UserRecord, code: string) {
  const now = store.nowIso();
  const invitation = store.state.invitations.find(
    (i) => i.code === code && !i.usedAt && !i.cancelledAt && i.expiresAt > now,
  );
  const shop = invitation ? store.state.shops.find((s) => s.id === invitation.shopId) : undefined;
  if (!invitation || !shop || shop.deletedAt) fail('invitation_invalid');
  if (activeMembership(store, user.id, shop.id)) fail('already_member');
  // A look into a shop gives no way in: the code, left unused, stays the invitee's.
  if (user.isPlatformAdmin && lookingInto(store, user.id, shop.id)) deny('forbidden', { reason: 'viewing' });
  const existing = new Set(shopBranches(store, shop.id).map((b) => b.id));
  store.state.memberships.push({
    id: store.newId(),
    shopId: shop.id,
    userId: user.id,
    role: invitation.role,
    branchIds: invitation.branchIds.filter((id) => existing.has(id)),
    createdAt: now,
    endedAt: null,
  });
  invitation.usedAt = now;
  return { shopId: shop.id };
}

export function shopAnswer(scope: ShopScope) {
  const { shop } = scope;
  return {
    shop: {
      id: shop.id,
      name: shop.name,
      modules: shop.modules,
      repairWarrantyDays: shop.repairWarrantyDays,
      pickupDays: shop.pickupDays,
    },
    branches: scope.branches.map((b) => ({
      id: b.id,
      name: b.name,
      phone: b.phone,
      address: b.address,
      closed: b.closed,
    })),
    branchCount: shopBranches(scope.store, shop.id).filter((b) => !b.closed).length,
    viewOnly: scope.viewOnly,
  };
}

/**
 * Whether a platform administrator is looking into a shop: his last trace of
 * a look (any read of the shop's records, its personal data included) is
 * less than an hour old.
 */
function lookingInto(store: Store, userId: string, shopId: string): boolean {
  const hourAgo = new Date(store.now().getTime() - 3_600_000).toISOString();
  return store.state.audit.some(
    (a) => a.kind === 'shop.admin_view' && a.actorId === userId && a.shopId === shopId && a.at > hourAgo,
  );
}

/** A platform administrator reading a shop's records leaves a trace in the audit log (once an hour per shop). */
export function noteAdminView(scope: ShopScope) {
  if (!scope.platformView) return;
  const { store } = scope;
  if (!lookingInto(store, scope.user.id, scope.shop.id)) {
    audit(store, 'shop.admin_view', { actorId: scope.user.id, shopId: scope.shop.id, changes: {} });
    // A read that writes: keep the file copy in step.
    store.changed();
  }
}

export function updateShopSettings(scope: ShopScope, input: ServiceSettingsInput) {
  requireRole(scope, 'owner');
  if (input.repairWarrantyDays !== undefined) scope.shop.repairWarrantyDays = input.repairWarrantyDays;
  if (input.pickupDays !== undefined) scope.shop.pickupDays = input.pickupDays;
  if (input.modules !== undefined) scope.shop.modules = input.modules;
}

export function addBranch(scope: ShopScope, input: BranchInput) {
  requireRole(scope, 'owner');
  const branch = {
    id: scope.store.newId(),
    shopId: scope.shop.id,
    name: input.name,
    phone: input.phone ?? null,
    address: input.address ?? null,
    closed: false,
    createdAt: scope.store.nowIso(),
  };
  scope.store.state.branches.push(branch);
  scope.branches.push(branch);
}

function ownBranch(scope: ShopScope, branchId: string) {
  const branch = scope.store.state.branches.find((b) => b.id === branchId && b.shopId === scope.shop.id);
  if (!branch) notFound();
  return branch;
}

export function updateBranch(scope: ShopScope, branchId: string, input: BranchInput) {
  requireRole(scope, 'owner');
  const branch = ownBranch(scope, branchId);
  branch.name = input.name;
  if (input.phone !== undefined) branch.phone = input.phone;
  if (input.address !== undefined) branch.address = input.address;
}

export function setBranchClosed(scope: ShopScope, branchId: string, closed: boolean) {
  requireRole(scope, 'owner');
  const branch = ownBranch(scope, branchId);
  if (closed && !branch.closed) {
    const open = shopBranches(scope.store, scope.shop.id).filter((b) => !b.closed);
    if (open.length <= 1) fail('last_branch');
  }
  branch.closed = closed;
}

function newInvitationCode(store: Store) {
  for (;;) {
    const code = Array.from({ length: 8 }, () => CODE_ALPHABET[randomInt(CODE_ALPHABET.length)]).join('');
    if (!store.state.invitations.some((i) => i.code === code)) return code;
  }
}

/** The branch ids a manager may hand out or manage: his own. The owner manages every branch. */
function managedBranchIds(scope: ShopScope): Set<string> {
  return new Set(scope.branches.map((b) => b.id));
}

/**
 * Whether the caller may see, hand out and cancel an invitation: the owner
 * every one; a manager the staff codes of his own branches, never a code
 * that makes its bearer a manager.
 */
function managesInvitation(scope: ShopScope, invitation: InvitationRecord): boolean {
  if (scope.role === 'owner') return true;
  const managed = managedBranchIds(scope);
  return invitation.role === 'staff' && invitation.branchIds.every((id) => managed.has(id));
}

/** What a platform administrator looking into a shop is shown in place of each pending code. */
const HIDDEN_INVITATION_CODE = '••••••••';

export function listInvitations(scope: ShopScope) {
  requireRole(scope, 'owner', 'manager');
  const now = scope.store.nowIso();
  const invitations = scope.store.state.invitations
    .filter((i) => i.shopId === scope.shop.id && !i.usedAt && !i.cancelledAt && i.expiresAt > now)
    .filter((i) => managesInvitation(scope, i))
    .sort((a, b) => b.createdAt.localeCompare(a.createdAt))
    .map((i) => ({
      id: i.id,
      // A code's text alone makes its bearer a member: one looking in sees none.
      code: scope.platformView ? HIDDEN_INVITATION_CODE : i.code,
      role: i.role,
      branchIds: i.branchIds,
      expiresAt: i.expiresAt,
    }));
  notePersonalRead(scope, { read: 'invitations' });
  return { invitations };
}

export function createInvitation(scope: ShopScope, input: InvitationInput) {
  requireRole(scope, 'owner', 'manager');
  if (scope.role === 'manager' && input.role !== 'staff') deny('forbidden', { reason: 'managers invite staff only' });
  const managed = managedBranchIds(scope);
  for (const id of input.branchIds) {
    if (!scope.store.state.branches.some((b) => b.id === id && b.shopId === scope.shop.id)) {
      fail('validation_failed', { issues: [{ path: ['branchIds'], message: 'unknown branch' }] });
    }
    if (!managed.has(id)) deny('forbidden', { reason: 'branch not available' });
  }
  const now = scope.store.now();
  const invitation = {
    id: scope.store.newId(),
    shopId: scope.shop.id,
    code: newInvitationCode(scope.store),
    role: input.role,
    branchIds: input.branchIds,
    createdBy: scope.user.id,
    createdAt: now.toISOString(),
    expiresAt: new Date(now.getTime() + INVITATION_DAYS * 86_400_000).toISOString(),
    usedAt: null,
    cancelledAt: null,
  };
  scope.store.state.invitations.push(invitation);
  return { code: invitation.code, expiresAt: invitation.expiresAt };
}

export function cancelInvitation(scope: ShopScope, invitationId: string) {
  requireRole(scope, 'owner', 'manager');
  const invitation = scope.store.state.invitations.find(
    (i) => i.id === invitationId && i.shopId === scope.shop.id && !i.cancelledAt && !i.usedAt,
  );
  if (!invitation) notFound();
  if (!managesInvitation(scope, invitation)) deny('forbidden');
  invitation.cancelledAt = scope.store.nowIso();
}

const roleOrder: Record<Role, number> = { owner: 0, manager: 1, staff: 2 };

export function listMembers(scope: ShopScope) {
  requireRole(scope, 'owner', 'manager');
  const { store } = scope;
  const members = store.state.memberships
    .filter((m) => m.shopId === scope.shop.id && !m.endedAt)
    .map((m) => ({ m, user: store.state.users.find((u) => u.id === m.userId)! }))
    .sort((a, b) => roleOrder[a.m.role] - roleOrder[b.m.role] || a.user.name.localeCompare(b.user.name, 'tr-TR'))
    .map(({ m, user }) => ({
      id: m.id,
      userId: m.userId,
      name: user.name || user.email,
      email: user.email,
      role: m.role,
      branchIds: m.role === 'owner' ? shopBranches(store, scope.shop.id).map((b) => b.id) : m.branchIds,
    }));
  return { members };
}

/** Who may change whom: never oneself or the owner; the owner anyone else; a manager the staff whose branches are all his. */
function editableMember(scope: ShopScope, memberId: string): MembershipRecord {
  requireRole(scope, 'owner', 'manager');
  const member = scope.store.state.memberships.find(
    (m) => m.id === memberId && m.shopId === scope.shop.id && !m.endedAt,
  );
  if (!member) notFound();
  if (member.userId === scope.user.id || member.role === 'owner') fail('forbidden', { reason: 'not editable' });
  if (scope.role === 'manager') {
    const mine = managedBranchIds(scope);
    if (member.role !== 'staff' || !member.branchIds.every((id) => mine.has(id)))
      fail('forbidden', { reason: 'not editable' });
  }
  return member;
}

export function updateMember(scope: ShopScope, memberId: string, input: MemberUpdateInput) {
  const member = editableMember(scope, memberId);
  if (input.role !== undefined && input.role !== member.role) {
    if (scope.role !== 'owner') deny('forbidden', { reason: 'only the owner changes roles' });
    member.role = input.role;
  }
  if (input.branchIds !== undefined) {
    const shopIds = new Set(shopBranches(scope.store, scope.shop.id).map((b) => b.id));
    if (input.branchIds.some((id) => !shopIds.has(id)))
      fail('validation_failed', { issues: [{ path: ['branchIds'], message: 'unknown branch' }] });
    if (scope.role === 'manager') {
      const mine = managedBranchIds(scope);
      if (input.branchIds.some((id) => !mine.has(id))) deny('forbidden', { reason: 'branch not available' });
    }
    member.branchIds = [...new Set(input.branchIds)];
  }
  return listMembers(scope);
}

export function removeMember(scope: ShopScope, memberId: string) {
  const member = editableMember(scope, memberId);
  member.endedAt = scope.store.nowIso();
  return listMembers(scope);
}
