import { formatPhone, serviceSettingsTexts, shopModules, type Branch, type ShopModule } from '../../domain';

/** The two day settings of a shop that does repairs. */
export const daySettings = {
  warranty: {
    field: 'repairWarrantyDays',
    title: serviceSettingsTexts.warranty,
    hint: serviceSettingsTexts.warrantyHint,
    quick: [30, 90, 180, 365],
    min: 0,
    max: 730,
    // What the repair screens assume while the shop has none stored.
    fallback: 180,
  },
  pickup: {
    field: 'pickupDays',
    title: serviceSettingsTexts.pickup,
    hint: serviceSettingsTexts.pickupHint,
    quick: [7, 15, 30, 60],
    min: 1,
    max: 365,
    fallback: 15,
  },
} as const;

export type DaySettingKind = keyof typeof daySettings;
export type DaySetting = (typeof daySettings)[DaySettingKind];

/** The field keeps only digits, at most three. */
export function dayText(typed: string): string {
  return typed.replace(/\D/g, '').slice(0, 3);
}

/** The number a day text stands for when it is a whole number in range, else null. */
export function dayValue(setting: DaySetting, text: string): number | null {
  if (!/^\d+$/.test(text)) return null;
  const n = Number(text);
  return n >= setting.min && n <= setting.max ? n : null;
}

/** The range message under a non-empty text that is not a valid number of days. */
export function dayError(setting: DaySetting, text: string): string | null {
  if (text === '' || dayValue(setting, text) !== null) return null;
  return serviceSettingsTexts.range(setting.min, setting.max);
}

/** A module list differs from another only by its members, never by their order. */
export function modulesChanged(working: readonly ShopModule[], stored: readonly ShopModule[]): boolean {
  const a = [...working].sort();
  const b = [...stored].sort();
  return a.length !== b.length || a.some((module, index) => module !== b[index]);
}

/** Turns one module on (appended) or off (removed) in the working list. */
export function toggleModule(working: readonly ShopModule[], module: ShopModule, on: boolean): ShopModule[] {
  const without = working.filter((m) => m !== module);
  return on ? [...without, module] : without;
}

/** The modules in their canonical order, for the cards. */
export const moduleOrder: readonly ShopModule[] = shopModules;

/** A branch's edit fields as they start: the phone as shown, a missing address as empty text. */
export interface BranchDraft {
  name: string;
  phone: string;
  address: string;
}

export function branchDraftOf(branch: Pick<Branch, 'name' | 'phone' | 'address'>): BranchDraft {
  return { name: branch.name, phone: branch.phone ? formatPhone(branch.phone) : '', address: branch.address ?? '' };
}

/** Whether the trimmed fields differ from the stored branch. */
export function branchChanged(branch: Pick<Branch, 'name' | 'phone' | 'address'>, draft: BranchDraft): boolean {
  const start = branchDraftOf(branch);
  return (
    draft.name.trim() !== start.name || draft.phone.trim() !== start.phone || draft.address.trim() !== start.address
  );
}

/** The edit's body: every field trimmed; an emptied phone or address goes as empty text, which removes it. */
export function branchBody(draft: BranchDraft): { name: string; phone: string; address: string } {
  return { name: draft.name.trim(), phone: draft.phone.trim(), address: draft.address.trim() };
}

/** The read line of a branch: the shown phone and the address, joined; null when it has neither. */
export function branchLine(branch: Pick<Branch, 'phone' | 'address'>): string | null {
  const parts = [branch.phone ? formatPhone(branch.phone) : '', branch.address ?? ''].filter(Boolean);
  return parts.length > 0 ? parts.join(' · ') : null;
}
