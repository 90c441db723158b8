import { shopModules, type ShopModule } from '../../domain';

/** The membership of the remembered shop, else the first; none without memberships. */
export function activeMembership<M extends { shopId: string }>(
  memberships: readonly M[],
  rememberedShopId: string | null,
): M | undefined {
  return memberships.find((m) => m.shopId === rememberedShopId) ?? memberships[0];
}

/**
 * The selected branch: the only one when there is one, else the remembered
 * one when it still exists and is open; null means all branches. Work is
 * booked to the selected branch, and a closed one takes no new records.
 */
export function selectedBranch<B extends { id: string; closed: boolean }>(
  branches: readonly B[],
  rememberedBranchId: string | null,
): B | null {
  if (branches.length === 1) return branches[0] ?? null;
  return branches.find((b) => b.id === rememberedBranchId && !b.closed) ?? null;
}

export interface EnabledModules {
  list: readonly ShopModule[];
  repairs: boolean;
  devices: boolean;
  products: boolean;
  /** Devices or products: the trade screens. */
  trade: boolean;
}

/** The shop's modules; a missing or empty list means all three. */
export function enabledModules(list: readonly ShopModule[] | null | undefined): EnabledModules {
  const modules: readonly ShopModule[] = list && list.length > 0 ? list : shopModules;
  const repairs = modules.includes('repairs');
  const devices = modules.includes('devices');
  const products = modules.includes('products');
  return { list: modules, repairs, devices, products, trade: devices || products };
}
