/**
 * The device chosen in a wizard and the identifiers typed or scanned for it,
 * as plain data and pure functions.
 */
import {
  digitsOnly,
  identifierSchema,
  isValidImei,
  type DeviceCategory,
  type DeviceModel,
  type DeviceRefInput,
  type IdentifierKind,
  type ItemWarranty,
} from '../../domain';

/** An IMEI or serial number of a device being taken in or bought. */
export interface PickedIdentifier {
  kind: IdentifierKind;
  value: string;
}

/** A new unit of a catalogue model. */
export interface NewDevicePick {
  kind: 'new';
  model: DeviceModel | null;
  /** GB, or null. */
  storageGb: number | null;
  color: string;
  identifiers: PickedIdentifier[];
}

/** A unit the shop already knows. */
export interface ExistingDevicePick {
  kind: 'existing';
  itemId: string;
  /** Display text: brand, model, storage, colour. */
  device: string;
  category: DeviceCategory;
  warranty: ItemWarranty | null;
}

export type DevicePick = NewDevicePick | ExistingDevicePick;

/** A unit found by one of its identifiers. */
export interface KnownDevice {
  id: string;
  device: string;
  category: DeviceCategory;
  /** The number of its repair tickets. */
  repairs: number;
  /** The identifier value that found it. */
  via: string;
  warranty: ItemWarranty | null;
}

export function newDevicePick(): NewDevicePick {
  return { kind: 'new', model: null, storageGb: null, color: '', identifiers: [] };
}

/** A new unit of the model, with its first storage option. */
export function newModelPick(model: DeviceModel): NewDevicePick {
  return { kind: 'new', model, storageGb: model.storageOptions[0] ?? null, color: '', identifiers: [] };
}

/** The pick of a unit found by its identifier. */
export function knownDevicePick(known: KnownDevice): ExistingDevicePick {
  return {
    kind: 'existing',
    itemId: known.id,
    device: known.device,
    category: known.category,
    warranty: known.warranty,
  };
}

export function devicePickCategory(pick: DevicePick): DeviceCategory | null {
  if (pick.kind === 'existing') return pick.category;
  return pick.model?.category ?? null;
}

/** The device part of a request: the known unit, or a new unit of the chosen model; null without a model. */
export function devicePickToRequest(pick: DevicePick): DeviceRefInput | null {
  if (pick.kind === 'existing') return { itemId: pick.itemId };
  if (!pick.model) return null;
  const color = pick.color.trim();
  return {
    modelId: pick.model.id,
    category: pick.model.category,
    attributes: {
      ...(pick.storageGb !== null ? { storageGb: pick.storageGb } : {}),
      ...(color !== '' ? { color } : {}),
    },
    identifiers: pick.identifiers.map(({ kind, value }) => ({ kind, value })),
  };
}

/** "Apple iPhone 13 · 128 GB · Mavi"; storage always in GB here. */
export function devicePickLabel(pick: DevicePick): string {
  if (pick.kind === 'existing') return pick.device;
  const parts = [
    pick.model ? `${pick.model.brand} ${pick.model.name}`.trim() : '',
    pick.storageGb !== null ? `${pick.storageGb} GB` : '',
    pick.color.trim(),
  ];
  return parts.filter((part) => part !== '').join(' · ');
}

const terabytes = new Intl.NumberFormat('tr-TR', { maximumFractionDigits: 2 });

/** 512 → "512 GB", 1024 → "1 TB". */
export function storageLabel(gb: number): string {
  return gb >= 1024 ? `${terabytes.format(gb / 1024)} TB` : `${gb} GB`;
}

/**
 * The identifier a field's text gives, or null: blank gives none; an IMEI
 * field keeps its digits, which must pass the check digit; a serial field
 * drops white space, upper-cases and needs 3 to 40 characters.
 */
export function parseIdentifierField(kind: IdentifierKind, text: string): PickedIdentifier | null {
  if (kind === 'imei') {
    const digits = digitsOnly(text);
    return isValidImei(digits) ? { kind, value: digits } : null;
  }
  const parsed = identifierSchema.safeParse({ kind, value: text });
  return parsed.success ? { kind, value: parsed.data.value } : null;
}

/** The identifiers of the fields in order, a later repeat of the same value dropped. */
export function distinctIdentifiers(found: ReadonlyArray<PickedIdentifier | null>): PickedIdentifier[] {
  const seen = new Set<string>();
  const out: PickedIdentifier[] = [];
  for (const id of found) {
    if (!id) continue;
    const key = `${id.kind}:${id.value}`;
    if (seen.has(key)) continue;
    seen.add(key);
    out.push(id);
  }
  return out;
}
