/**
 * The device details of a purchase as the form holds them, and their check:
 * condition, origin, Turkish-SIM use or registration of each IMEI, battery,
 * the maker's warranty, box contents and note.
 */
import {
  boxContentsFor,
  dealWizardTexts,
  deviceTexts,
  type AccessoryCode,
  type DeviceCategory,
  type DeviceCondition,
  type DeviceDetailsInput,
  type SimUseInput,
} from '../../domain';
import type { EdevletMark } from '../edevlet/useImeiChecks';

export type DeviceKind = 'new' | 'used' | 'refurbished';
export type SimUse = 'unused' | 'unknown' | 'date';
export type WarrantyState = 'none' | 'active' | 'ended';

/** One IMEI's use with a Turkish SIM card (or its registration) on a device from abroad. */
export interface SimEntry {
  use: SimUse;
  since: string | null;
  registeredAt: string | null;
}

export interface DeviceDetailsForm {
  kind: DeviceKind | null;
  /** The wear grade; `new` exactly when the kind is new. */
  condition: DeviceCondition | null;
  /** The e-Devlet marks by IMEI, from the check queue and from hand marks. */
  edevlet: Record<string, EdevletMark>;
  origin: 'tr' | 'abroad';
  sim: Record<string, SimEntry>;
  /** Battery health as typed, digits only. */
  battery: string;
  warranty: WarrantyState;
  warrantyEnd: string | null;
  box: AccessoryCode[];
  customBox: string[];
  note: string;
}

export type DetailsErrors = Partial<Record<'condition' | 'battery' | 'sim' | 'warranty', string>>;

/** The details part of a purchase body; the prices are added by the price step. */
export type DetailsBody = Omit<DeviceDetailsInput, 'listPrice' | 'minPrice'>;

/** Categories whose devices have a battery worth recording. */
export const batteryCategories: readonly DeviceCategory[] = ['phone', 'tablet', 'smartwatch', 'laptop'];

export function newDeviceDetailsForm(): DeviceDetailsForm {
  return {
    kind: null,
    condition: null,
    edevlet: {},
    origin: 'tr',
    sim: {},
    battery: '',
    warranty: 'none',
    warrantyEnd: null,
    box: [],
    customBox: [],
    note: '',
  };
}

/** An IMEI without an entry has an unknown first use. */
export function simEntryOf(form: DeviceDetailsForm, imei: string): SimEntry {
  return form.sim[imei] ?? { use: 'unknown', since: null, registeredAt: null };
}

/** Choosing the kind: new sets the grade `new`; used or refurbished keep a grade other than `new`. */
export function withKind(form: DeviceDetailsForm, kind: DeviceKind): DeviceDetailsForm {
  if (kind === 'new') return { ...form, kind, condition: 'new' };
  return { ...form, kind, condition: form.condition === 'new' ? null : form.condition };
}

/** Battery health as typed: digits only, anything above 100 read as 100. */
export function batteryInput(text: string): string {
  const digits = text.replace(/[^0-9]/g, '').slice(0, 3);
  return digits !== '' && Number(digits) > 100 ? '100' : digits;
}

function isRegistered(form: DeviceDetailsForm, imei: string): boolean {
  return form.edevlet[imei]?.result === 'registered';
}

/** The form as the `details` of a purchase, or one error text per failing area. */
export function validateDeviceDetails(
  form: DeviceDetailsForm,
  category: DeviceCategory | 'other',
  imeis: readonly string[],
): { errors: DetailsErrors } | { details: DetailsBody } {
  const errors: DetailsErrors = {};
  if (!form.kind) errors.condition = deviceTexts.pickKind;
  else if (!form.condition || (form.kind !== 'new' && form.condition === 'new'))
    errors.condition = deviceTexts.pickCondition;

  const withBattery = batteryCategories.includes(category as DeviceCategory);
  const battery = withBattery && form.battery.trim() !== '' ? Number(form.battery.trim()) : undefined;
  if (battery !== undefined && !(Number.isInteger(battery) && battery >= 0 && battery <= 100))
    errors.battery = deviceTexts.invalidBattery;

  const simUse: SimUseInput[] = [];
  if (form.origin === 'abroad') {
    for (const imei of imeis) {
      const entry = simEntryOf(form, imei);
      if (isRegistered(form, imei)) {
        simUse.push({
          imei,
          unknown: false,
          registered: true,
          ...(entry.registeredAt ? { registeredAt: entry.registeredAt } : {}),
        });
      } else if (entry.use === 'date' && !entry.since) {
        errors.sim = deviceTexts.simPick;
      } else {
        simUse.push({
          imei,
          ...(entry.use === 'date' && entry.since ? { since: entry.since } : {}),
          unknown: entry.use === 'unknown',
          registered: false,
        });
      }
    }
  }

  if (form.warranty === 'active' && !form.warrantyEnd) errors.warranty = dealWizardTexts.pickDay;

  if (Object.keys(errors).length > 0 || !form.condition) return { errors };

  const offered = boxContentsFor(category);
  const note = form.note.trim();
  const details: DetailsBody = {
    condition: form.condition,
    refurbished: form.kind === 'refurbished',
    origin: form.origin,
    simUse,
    boxContents: [...form.box.filter((code) => offered.includes(code)), ...form.customBox],
  };
  if (battery !== undefined) details.batteryHealth = battery;
  if (form.warranty !== 'none' && form.warrantyEnd) details.warrantyEnd = form.warrantyEnd;
  if (note !== '') details.note = note;
  return { details };
}
