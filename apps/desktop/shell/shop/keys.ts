/** Local-storage keys of the active shop and branch choices on this computer. */
export const ACTIVE_SHOP_KEY = 'ulmora.activeShop';
export const activeBranchKey = (shopId: string) => `ulmora.activeBranch.${shopId}`;
export const formBranchKey = (shopId: string) => `ulmora.formBranch.${shopId}`;
/** Stored in place of a branch id when all branches are chosen. */
export const ALL_BRANCHES = 'all';
