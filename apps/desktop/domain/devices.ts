/**
 * Rules that depend on a device's category or on the Turkish rules for imported
 * phones: what each category offers at intake, unlock patterns, the Turkish-SIM
 * window and registration binding, and a few trade helpers.
 */
import { daysBetween } from './dates';
import {
  phoneFaultCodes,
  productCategories,
  productCategoryLabels,
  type AccessoryCode,
  type DeviceCategory,
  type EdevletResult,
  type FaultCode,
  type PasscodeKind,
  type ProductCategory,
} from './enums';
import { labelTable, lookup } from './lookup';

const computerFaults = [
  'screen',
  'no_power',
  'keyboard',
  'touchpad',
  'fan_overheating',
  'charger',
  'battery',
  'hinge',
  'storage_drive',
  'ram',
  'motherboard',
  'liquid_damage',
  'software',
  'virus_cleanup',
  'data_recovery',
  'upgrade',
] as const satisfies readonly FaultCode[];
const wearableFaults = [
  'screen',
  'battery',
  'charging',
  'case_strap',
  'liquid_damage',
  'pairing',
  'no_power',
] as const satisfies readonly FaultCode[];
const simpleFaults = [
  'no_power',
  'battery',
  'charging',
  'liquid_damage',
  'frame',
] as const satisfies readonly FaultCode[];

/** The faults the intake offers for each device category, in offering order. */
export const faultsByCategory = labelTable<DeviceCategory, readonly FaultCode[]>({
  phone: phoneFaultCodes,
  tablet: phoneFaultCodes,
  laptop: computerFaults,
  desktop: computerFaults,
  console: [
    'hdmi',
    'no_display',
    'fan_overheating',
    'thermal_paste',
    'disc_drive',
    'controller_drift',
    'no_power',
    'software',
  ],
  controller: [
    'controller_drift',
    'buttons',
    'battery',
    'charging',
    'pairing',
    'vibration',
    'no_power',
    'liquid_damage',
  ],
  smartwatch: wearableFaults,
  smart_ring: wearableFaults,
  earbuds: wearableFaults,
  powerbank: simpleFaults,
  other: simpleFaults,
});

/** The screen-lock kinds asked for each category; an empty list means no passcode field. */
export const passcodeKindsByCategory = labelTable<DeviceCategory, readonly PasscodeKind[]>({
  phone: ['pin', 'password', 'pattern'],
  tablet: ['pin', 'password', 'pattern'],
  other: ['pin', 'password', 'pattern'],
  laptop: ['password', 'pin'],
  desktop: ['password', 'pin'],
  console: ['pin', 'password'],
  smartwatch: ['pin'],
  controller: [],
  smart_ring: [],
  earbuds: [],
  powerbank: [],
});

/** Box contents offered per category; they are accessory codes, labelled by `accessoryLabels`. */
export const boxContentsByCategory = labelTable<DeviceCategory, readonly AccessoryCode[]>({
  phone: ['box', 'charger', 'cable', 'earphones', 'invoice', 'warranty_card', 'case', 'screen_protector'],
  tablet: ['box', 'charger', 'cable', 'stylus', 'keyboard', 'invoice', 'warranty_card', 'case'],
  laptop: ['box', 'charger', 'bag', 'mouse', 'invoice', 'warranty_card'],
  desktop: ['box', 'cable', 'keyboard', 'mouse', 'invoice', 'warranty_card'],
  smartwatch: ['box', 'charger', 'strap', 'invoice', 'warranty_card'],
  earbuds: ['box', 'cable', 'invoice', 'warranty_card', 'case'],
  smart_ring: ['box', 'charger', 'invoice', 'warranty_card'],
  console: ['box', 'controller', 'cable', 'invoice', 'warranty_card'],
  controller: ['box', 'cable', 'invoice', 'warranty_card'],
  powerbank: ['box', 'cable', 'invoice', 'warranty_card'],
  other: ['box', 'charger', 'cable', 'invoice', 'warranty_card'],
});

/** Lookups by a category code from the API: an unknown code offers nothing. */
export function faultsFor(category: string): readonly FaultCode[] {
  return lookup(faultsByCategory, category) ?? [];
}
export function passcodeKindsFor(category: string): readonly PasscodeKind[] {
  return lookup(passcodeKindsByCategory, category) ?? [];
}
export function boxContentsFor(category: string): readonly AccessoryCode[] {
  return lookup(boxContentsByCategory, category) ?? [];
}

/** Days a device from abroad may be used with a Turkish SIM card before it must be registered. */
export const SIM_WINDOW_DAYS = 120;
/** Years for which a registration ties an imported device to the registering person's line. */
export const REGISTRATION_BINDING_YEARS = 3;

/** The e-Devlet portal's public IMEI query page, opened for a manual check. */
export const EDEVLET_IMEI_PAGE_URL = 'https://www.turkiye.gov.tr/imei-sorgulama';

/**
 * An unlock pattern: the touched dots of the 3 × 3 grid, numbered 1 to 9 row by
 * row, joined by "-"; at least four dots, none twice.
 */
export function isValidPattern(text: string): boolean {
  const dots = text.split('-');
  if (dots.length < 4) return false;
  if (!dots.every((dot) => /^[1-9]$/.test(dot))) return false;
  return new Set(dots).size === dots.length;
}

/** The day a registration stops binding: three years on; 29 February gives 1 March. */
export function registrationEnd(day: string): string {
  const year = String(Number(day.slice(0, 4)) + REGISTRATION_BINDING_YEARS).padStart(4, '0');
  const monthDay = day.slice(5);
  // Three years after a leap year is never a leap year.
  return monthDay === '02-29' ? `${year}-03-01` : `${year}-${monthDay}`;
}

/** The identifier fields that the SIM and registration rules read. */
export interface SimIdentifier {
  registered?: boolean | null;
  registeredAt?: string | null;
  simSince?: string | null;
  simUnknown?: boolean | null;
}

export interface RegistrationLock {
  /** The day the binding ends, or null when the registration day is not known. */
  until: string | null;
}

/**
 * Until when a registered device stays tied to its registrant's line: nothing
 * when free, an unknown end when any binding registration lacks its day, else
 * the latest end.
 */
export function registrationLockUntil(
  identifiers: readonly SimIdentifier[],
  today: string,
): RegistrationLock | undefined {
  const binding = identifiers.filter(
    (id) => id.registered && (!id.registeredAt || registrationEnd(id.registeredAt) > today),
  );
  if (binding.length === 0) return undefined;
  if (binding.some((id) => !id.registeredAt)) return { until: null };
  const ends = binding.map((id) => registrationEnd(id.registeredAt!));
  return { until: ends.reduce((a, b) => (b > a ? b : a)) };
}

/**
 * Days left of the Turkish-SIM window (0 or negative once it is used up), or
 * nothing when the first day of use is unknown.
 */
export function simDaysLeft(identifier: SimIdentifier, today: string): number | undefined {
  if (identifier.simUnknown) return undefined;
  if (identifier.simSince) return SIM_WINDOW_DAYS - daysBetween(identifier.simSince, today);
  return SIM_WINDOW_DAYS;
}

/** The result that counts among several IMEI checks: stolen over unregistered over the first. */
export function worstEdevletResult(marks: readonly { result?: EdevletResult | null }[]): EdevletResult | undefined {
  if (marks.some((mark) => mark.result === 'stolen')) return 'stolen';
  if (marks.some((mark) => mark.result === 'unregistered')) return 'unregistered';
  return marks[0]?.result ?? undefined;
}

/** Price minus cost; nothing unless both are known (0 is a known amount). */
export function expectedProfit(cost: number | null | undefined, price: number | null | undefined): number | undefined {
  if (cost === null || cost === undefined || price === null || price === undefined) return undefined;
  return price - cost;
}

const turkishCollator = new Intl.Collator('tr-TR');

/**
 * Product categories in offering order: most used first, ties by Turkish label,
 * `other` always last.
 */
export function sortProductCategories(
  usage: Readonly<Partial<Record<string, number>>> | ReadonlyMap<string, number>,
): ProductCategory[] {
  const countOf = (category: ProductCategory): number => {
    const count = usage instanceof Map ? usage.get(category) : lookup(usage as Record<string, number>, category);
    return typeof count === 'number' ? count : 0;
  };
  const sorted = productCategories
    .filter((category) => category !== 'other')
    .sort(
      (a, b) => countOf(b) - countOf(a) || turkishCollator.compare(productCategoryLabels[a], productCategoryLabels[b]),
    );
  return [...sorted, 'other'];
}
