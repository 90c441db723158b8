import { deny, fail } from '../http/errors.ts';
import type { Store } from '../store/store.ts';
import type { BranchRecord, MembershipRecord, Role, ShopRecord, UserRecord } from '../store/types.ts';

/**
 * Who is asking about which shop, and what they may see and do there.
 * Every shop route starts from a `ShopScope`; the role rules of the screens
 * are enforced here again, because a hidden button protects nothing.
 */
export interface ShopScope {
  store: Store;
  user: UserRecord;
  shop: ShopRecord;
  /**
   * The caller's role. A platform administrator looking into a shop reads what
   * its owner reads, so he counts as `owner` for reads; he is no owner for
   * writes (`viewOnly`) or for what goes to the owner alone (`platformView`).
   */
  role: Role;
  membership: MembershipRecord | null;
  viewOnly: boolean;
  /** A platform administrator looking into a shop he is no member of: his reads of personal data are audited. */
  platformView: boolean;
  /** The shop's branches this caller may use (closed ones included). */
  branches: BranchRecord[];
  /** The branches the request is about: the one named by x-branch-id, else all of `branches`. */
  scopeBranchIds: Set<string>;
  /** The branch named by x-branch-id, if any. */
  selectedBranchId: string | null;
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export function activeMembership(store: Store, userId: string, shopId: string) {
  return store.state.memberships.find((m) => m.userId === userId && m.shopId === shopId && !m.endedAt) ?? null;
}

export function isPlatformUser(user: UserRecord) {
  return user.isPlatformAdmin || user.isPlatformSales;
}

export function shopBranches(store: Store, shopId: string) {
  return store.state.branches.filter((b) => b.shopId === shopId);
}

export function openShop(
  store: Store,
  user: UserRecord,
  shopId: string,
  branchHeader: string | undefined,
  write: boolean,
): ShopScope {
  if (!UUID.test(shopId)) deny('shop_not_found');
  const shop = store.state.shops.find((s) => s.id === shopId);
  if (!shop) deny('shop_not_found');
  const membership = activeMembership(store, user.id, shopId);
  // Only administrators look into shops that are not theirs; the sales team
  // works from the back-office lists and reads none of a shop's records.
  if (!membership && !user.isPlatformAdmin) deny('forbidden');
  if (shop.deletedAt && !user.isPlatformAdmin) deny('shop_deleted');
  const all = shopBranches(store, shopId);
  const viewOnly = !membership || !!shop.deletedAt;
  const role: Role = membership ? membership.role : 'owner';
  const branches =
    !membership || membership.role === 'owner' ? all : all.filter((b) => membership.branchIds.includes(b.id));
  if (write && viewOnly) deny('forbidden', { reason: 'view only' });

  let selectedBranchId: string | null = null;
  if (branchHeader !== undefined && branchHeader !== '') {
    if (!UUID.test(branchHeader))
      fail('validation_failed', { issues: [{ path: ['x-branch-id'], message: 'invalid UUID' }] });
    const branch = branches.find((b) => b.id === branchHeader.toLowerCase());
    if (!branch) deny('forbidden', { reason: 'branch not available' });
    selectedBranchId = branch.id;
  }
  const scopeBranchIds = new Set(selectedBranchId ? [selectedBranchId] : branches.map((b) => b.id));
  return {
    store,
    user,
    shop,
    role,
    membership,
    viewOnly,
    platformView: !membership,
    branches,
    scopeBranchIds,
    selectedBranchId,
  };
}

export function requireRole(scope: ShopScope, ...roles: Role[]) {
  if (!roles.includes(scope.role)) deny('forbidden', { reason: 'role' });
}

/** A branch of the shop that this caller may use; `forNew` also refuses a closed one (no new records there). */
export function usableBranch(scope: ShopScope, branchId: string, forNew = true): BranchRecord {
  const branch = scope.branches.find((b) => b.id === branchId);
  if (!branch) {
    if (scope.store.state.branches.some((b) => b.id === branchId && b.shopId === scope.shop.id))
      deny('forbidden', { reason: 'branch not available' });
    fail('validation_failed', { issues: [{ path: ['branchId'], message: 'unknown branch' }] });
  }
  if (forNew && branch.closed) fail('branch_closed');
  return branch;
}

/** Whether a record of this branch is visible to the request (its branch is in scope). */
export function inScope(scope: ShopScope, branchId: string) {
  return scope.scopeBranchIds.has(branchId);
}

/** A record of a branch the caller may use at all (ignores the x-branch-id narrowing: opening a record by id works across the selection). */
export function canSee(scope: ShopScope, branchId: string) {
  return scope.branches.some((b) => b.id === branchId);
}

/**
 * A record of the shop that the caller may open: one that does not exist is
 * `not_found`; one of a branch that is not his is `not_found` too, so that he
 * learns nothing of it, but as a refusal of his access.
 */
export function reachable<T extends { branchId: string }>(scope: ShopScope, record: T | undefined): T {
  if (!record) fail('not_found');
  if (!canSee(scope, record.branchId)) deny('not_found');
  return record;
}

export function userName(store: Store, userId: string | null): string {
  if (!userId) return '';
  const user = store.state.users.find((u) => u.id === userId);
  return user ? user.name || user.email : '';
}

export function branchName(store: Store, branchId: string): string {
  return store.state.branches.find((b) => b.id === branchId)?.name ?? '';
}
