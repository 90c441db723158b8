/**
 * The form that the intake and edit wizards share: its empty state, its
 * check, and its mapping to the request bodies, including the rules that
 * keep a stored lock and unchanged fields of an edit as they are.
 */
import {
  accessoryCodes,
  faultCodes,
  faultLabel,
  faultsFor,
  formatMoney,
  isOneOf,
  moneyBoundError,
  multilineTextError,
  newRepairTexts as t,
  parseMoney,
  passcodeKindsFor,
  passcodeSchema,
  type AccessoryCode,
  type DeviceCategory,
  type FaultCode,
  type PasscodeInput,
  type Repair,
  type RepairCreateInput,
  type RepairEditInput,
} from '../../domain';
import type { StepState, SummaryLine } from '../../shell/ui/Wizard';
import { amountText } from '../../shell/records/amountText';
import { devicePickToRequest, type DevicePick } from '../../shell/records/devicePick';
import type { LockValue } from '../passcode/LockInput';
import { promiseSummaryText, type PromiseFields } from '../promise/promise';

export interface RepairForm extends PromiseFields {
  faults: FaultCode[];
  customFaults: string[];
  faultNote: string;
  accessories: AccessoryCode[];
  customAccessories: string[];
  damage: string;
  passcode: LockValue | null;
  estimate: string;
  estimateMax: string;
  /** The estimate is a range. */
  range: boolean;
}

export function newRepairForm(): RepairForm {
  return {
    faults: [],
    customFaults: [],
    faultNote: '',
    accessories: [],
    customAccessories: [],
    damage: '',
    passcode: null,
    promisedAt: null,
    promisedUntil: null,
    promisedAllDay: true,
    deliveryRange: false,
    estimate: '',
    estimateMax: '',
    range: false,
  };
}

/** The warranty question of the intake: not yet answered, yes or no. */
export type Covered = 'yes' | 'no' | null;

/** The lock to send: one with a value, of a kind the category allows. */
export function passcodeToSend(category: string | null, passcode: LockValue | null): LockValue | null {
  if (!category || !passcode || passcode.value === '') return null;
  return passcodeKindsFor(category).includes(passcode.kind) ? passcode : null;
}

/** The chosen fault codes that the category offers, in their order. */
function offeredFaults(category: string | null, faults: readonly FaultCode[]): FaultCode[] {
  if (!category) return [];
  const offered = faultsFor(category);
  return faults.filter((code) => offered.includes(code));
}

export interface RepairFormFlags {
  faults: boolean;
  range: boolean;
  delivery: boolean;
  lock: boolean;
}

export function repairFormErrors(category: string | null, form: RepairForm): RepairFormFlags {
  const estimate = parseMoney(form.estimate);
  const max = parseMoney(form.estimateMax);
  const start = form.promisedAt ? Date.parse(form.promisedAt) : NaN;
  const end = form.promisedUntil ? Date.parse(form.promisedUntil) : NaN;
  const lock = passcodeToSend(category, form.passcode);
  return {
    faults:
      offeredFaults(category, form.faults).length === 0 &&
      form.customFaults.length === 0 &&
      form.faultNote.trim() === '',
    range: form.range && (estimate === null || max === null || max < estimate),
    delivery: form.deliveryRange && (Number.isNaN(start) || Number.isNaN(end) || end < start),
    lock: lock !== null && !passcodeSchema.safeParse(lock).success,
  };
}

export interface StepErrors {
  faults?: string;
  range?: string;
  /** An estimate above what a price may be, naming the bound. */
  estimate?: string;
  delivery?: string;
  lock?: boolean;
  /** A note or a damage text with a character no ticket print or workbook can carry. */
  faultNote?: string;
  damage?: string;
}

/** The step errors of the form, and whether any of them holds the submission back. */
export function repairFormCheck(category: string | null, form: RepairForm): { errors: StepErrors; blocks: boolean } {
  const flags = repairFormErrors(category, form);
  const errors: StepErrors = {};
  if (flags.faults) errors.faults = t.needFault;
  if (flags.range) errors.range = t.invalidRange;
  if (flags.delivery) errors.delivery = t.invalidWindow;
  if (flags.lock) errors.lock = true;
  // A typed estimate above the money bound would be refused as a whole: name the bound instead.
  const tooLarge =
    moneyBoundError(parseMoney(form.estimate)) ??
    (form.range ? moneyBoundError(parseMoney(form.estimateMax)) : undefined);
  if (tooLarge) errors.estimate = tooLarge;
  const faultNote = multilineTextError(form.faultNote);
  const damage = multilineTextError(form.damage);
  if (faultNote) errors.faultNote = faultNote;
  if (damage) errors.damage = damage;
  return {
    errors,
    blocks:
      flags.faults ||
      flags.range ||
      flags.delivery ||
      flags.lock ||
      tooLarge !== undefined ||
      faultNote !== undefined ||
      damage !== undefined,
  };
}

type IntakeFields = Omit<RepairCreateInput, 'branchId' | 'contactId' | 'item' | 'warrantyOfRepairId'>;

/** The intake fields of both bodies, for the device's category. */
export function repairFormToFields(category: string | null, form: RepairForm): IntakeFields {
  const fields: IntakeFields = {
    faults: offeredFaults(category, form.faults),
    customFaults: [...form.customFaults],
    accessories: [...form.accessories],
    customAccessories: [...form.customAccessories],
    promisedAllDay: form.promisedAllDay,
  };
  const note = form.faultNote.trim();
  if (note !== '') fields.faultNote = note;
  const damage = form.damage.trim();
  if (damage !== '') fields.preexistingDamage = damage;
  const lock = passcodeToSend(category, form.passcode);
  if (lock) fields.passcode = lock as PasscodeInput;
  if (form.promisedAt) fields.promisedAt = form.promisedAt;
  if (form.deliveryRange && form.promisedUntil) fields.promisedUntil = form.promisedUntil;
  const estimate = parseMoney(form.estimate);
  if (estimate !== null) fields.estimate = estimate;
  if (form.range) {
    const max = parseMoney(form.estimateMax);
    if (max !== null) fields.estimateMax = max;
  }
  return fields;
}

function pickCategory(pick: DevicePick): DeviceCategory | null {
  return pick.kind === 'existing' ? pick.category : (pick.model?.category ?? null);
}

/** The body that opens a ticket, or null while the device has no category or no model. */
export function repairCreateBody(
  branchId: string,
  contactId: string,
  pick: DevicePick,
  form: RepairForm,
  covered: Covered,
): RepairCreateInput | null {
  const category = pickCategory(pick);
  const item = devicePickToRequest(pick);
  if (!category || !item) return null;
  const warranty = pick.kind === 'existing' && covered === 'yes' ? pick.warranty : null;
  return {
    branchId,
    contactId,
    item,
    ...repairFormToFields(category, form),
    ...(warranty ? { warrantyOfRepairId: warranty.repairId } : {}),
  };
}

/** The ticket as the edit wizard starts from it; a stored lock's value is never loaded. */
export function repairToForm(r: Repair): RepairForm {
  const split = <C extends string>(values: readonly string[], codes: readonly C[]) => ({
    codes: values.filter((v): v is C => isOneOf(codes, v)),
    custom: values.filter((v) => !isOneOf(codes, v)),
  });
  const faults = split(r.faults, faultCodes);
  const accessories = split(r.accessories, accessoryCodes);
  return {
    faults: faults.codes,
    customFaults: faults.custom,
    faultNote: r.faultNote ?? '',
    accessories: accessories.codes,
    customAccessories: accessories.custom,
    damage: r.preexistingDamage ?? '',
    passcode: r.hasPasscode ? { kind: r.passcodeKind ?? 'password', value: '' } : null,
    promisedAt: r.promisedAt,
    promisedUntil: r.promisedUntil,
    // Older records without the flag are whole-day promises.
    promisedAllDay: r.promisedAllDay ?? true,
    deliveryRange: Boolean(r.promisedUntil),
    estimate: r.estimate !== null && r.estimate !== undefined ? amountText(r.estimate) : '',
    estimateMax: r.estimateMax !== null && r.estimateMax !== undefined ? amountText(r.estimateMax) : '',
    range: r.estimateMax !== null && r.estimateMax !== undefined,
  };
}

/** The handover fields of a delivered ticket. */
export interface HandoverForm {
  finalText: string;
  warrantyText: string;
}

export function deliveryForm(r: Pick<Repair, 'finalPrice' | 'warrantyDays'>): HandoverForm {
  return {
    finalText: r.finalPrice !== null && r.finalPrice !== undefined ? amountText(r.finalPrice) : '',
    warrantyText: String(r.warrantyDays ?? 0),
  };
}

const readFinal = (text: string) => parseMoney(text.trim() === '' ? '0' : text);

export function deliveryFormErrors(
  r: Pick<Repair, 'deliveredAt' | 'status'>,
  handover: HandoverForm,
): { final: boolean; warranty: boolean } {
  const warranty = /^[0-9]+$/.test(handover.warrantyText) ? Number(handover.warrantyText) : NaN;
  const final = readFinal(handover.finalText);
  return {
    final: Boolean(r.deliveredAt) && (final === null || moneyBoundError(final) !== undefined),
    warranty: r.status === 'delivered' && !(warranty >= 0 && warranty <= 730),
  };
}

export interface EditValues {
  form: RepairForm;
  contactId: string;
  /** A new device, or null while the ticket's own device stays. */
  device: DevicePick | null;
  handover: HandoverForm;
}

/**
 * The edit's body, or null while a new device has no model. The customer
 * and the device go out only when they changed; a stored lock stays unless
 * a new one is typed or "Yok" is chosen.
 */
export function repairEditBody(r: Repair, { form, contactId, device, handover }: EditValues): RepairEditInput | null {
  const item = device ? devicePickToRequest(device) : undefined;
  const category = device ? pickCategory(device) : r.category;
  if (item === null || !category) return null;
  const { passcode: _lock, ...fields } = repairFormToFields(category, form);
  const body: RepairEditInput = { ...fields };
  if (contactId !== r.contact.id) body.contactId = contactId;
  if (item) body.item = item;
  if (r.deliveredAt) {
    const final = readFinal(handover.finalText);
    if (final !== null) {
      body.finalPrice = final;
      if (r.status === 'delivered') body.warrantyDays = Number(handover.warrantyText);
    }
  }
  const lock = passcodeToSend(category, form.passcode);
  const keepStored = lock === null && form.passcode !== null && form.passcode.value === '' && r.hasPasscode;
  if (!keepStored) body.passcode = (lock as PasscodeInput | null) ?? null;
  return body;
}

export interface SummaryInput {
  customer: string | null;
  device: string | null;
  category: string | null;
  form: RepairForm;
}

/** The summary lines of both wizards, each naming the step it scrolls to. */
export function repairSummaryLines({ customer, device, category, form }: SummaryInput): SummaryLine[] {
  const flags = repairFormErrors(category, form);
  const faultNames = [...offeredFaults(category, form.faults).map(faultLabel), ...form.customFaults];
  const promise = promiseSummaryText(form);
  const estimate = parseMoney(form.estimate);
  const max = form.range ? parseMoney(form.estimateMax) : null;
  const state = (done: boolean, otherwise: StepState): StepState => (done ? 'done' : otherwise);
  return [
    { id: 'step-customer', label: t.customer, value: customer ?? undefined, state: state(Boolean(customer), 'todo') },
    { id: 'step-device', label: t.device, value: device || undefined, state: state(Boolean(device), 'todo') },
    {
      id: 'step-faults',
      label: t.faults,
      value:
        faultNames.length === 0
          ? undefined
          : faultNames.length > 2
            ? t.faultCount(faultNames.length)
            : faultNames.join(', '),
      state: !category || flags.faults ? 'todo' : 'done',
    },
    { id: 'step-terms', label: t.promise, value: promise ?? undefined, state: state(promise !== null, 'skip') },
    {
      id: 'step-terms#price',
      label: t.price,
      value:
        estimate === null
          ? undefined
          : max !== null
            ? `${formatMoney(estimate)} – ${formatMoney(max)}`
            : formatMoney(estimate),
      state: state(estimate !== null, 'skip'),
    },
  ];
}

/** "Eksik: …" over the lines still to do; null when none is. */
export function missingNote(lines: readonly SummaryLine[]): string | null {
  const todo = lines.filter((line) => line.state === 'todo').map((line) => String(line.label));
  return todo.length > 0 ? t.missing(todo) : null;
}

/** The terms step is done when the promise or the price is. */
export function termsState(lines: readonly SummaryLine[]): StepState {
  return lines.some((line) => (line.id === 'step-terms' || line.id === 'step-terms#price') && line.state === 'done')
    ? 'done'
    : 'skip';
}
