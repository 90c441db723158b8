import { enabledModules } from '../api/choices';
import type { ReadyShop } from './ActiveShopProvider';

/** A new copy of the shop the shell's tests open: Tekno GSM, its owner signed in, one branch, no module. */
export function readyShopForTests(): ReadyShop {
  return {
    status: 'ready',
    shopId: 's1',
    shopName: 'Tekno GSM',
    role: 'owner',
    modules: enabledModules([]),
    viewOnly: false,
    email: 'sahip@ulmora.test',
    branches: [],
    branchCount: 1,
    branch: null,
    shops: [{ shopId: 's1', shopName: 'Tekno GSM', role: 'owner' }],
    platform: null,
    viewing: null,
  } as unknown as ReadyShop;
}
