/**
 * Request types of repair tickets and of the device units and device models
 * that tickets refer to.
 */
import { z } from 'zod';
import { isValidPattern } from '../devices';
import {
  accessoryCodes,
  deviceCategories,
  faultCodes,
  imeiCategories,
  repairSorts,
  repairStatuses,
  repairViews,
  settableRepairStatuses,
  type RepairStatus,
  type RepairView,
} from '../enums';
import { isOneOf } from '../lookup';
import { normalizeSerial } from '../identifiers';
import { paymentSchema } from './contacts';
import {
  blankAbsent,
  code,
  flag,
  imei,
  instant,
  integer,
  lineText,
  list,
  money,
  multilineText,
  notLater,
  object,
  offset,
  searchText,
  string,
  text,
  trimmedText,
  uuid,
  withoutAbsent,
} from './fields';

/** The longest brand and model name a device model takes, for the fields that edit them. */
export const deviceModelLimits = { brand: 40, name: 80 } as const;

/** A device model of the catalogue or of the shop's own; the same type serves adding and editing. */
export const deviceModelSchema = object({
  brand: lineText(1, deviceModelLimits.brand),
  name: lineText(1, deviceModelLimits.name),
  category: code(deviceCategories),
});
export const deviceModelUpdateSchema = deviceModelSchema;
export type DeviceModelInput = z.input<typeof deviceModelSchema>;

/** An IMEI (Luhn-checked digits) or a serial number (no white space, upper case, 3 to 40). */
export const identifierSchema = z.discriminatedUnion(
  'kind',
  [
    object({ kind: z.literal('imei'), value: imei() }),
    object({ kind: z.literal('serial'), value: string().transform(normalizeSerial).pipe(text(3, 40)) }),
  ],
  { error: 'unknown identifier kind' },
);
export type IdentifierInput = z.input<typeof identifierSchema>;

type CleanIdentifier = z.output<typeof identifierSchema>;

function dropRepeatedIdentifiers(identifiers: CleanIdentifier[]): CleanIdentifier[] {
  const seen = new Set<string>();
  return identifiers.filter((id) => {
    const key = `${id.kind}:${id.value}`;
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

/** A device unit that the shop does not know yet. */
export const newUnitSchema = object({
  modelId: uuid().optional(),
  customName: lineText(1, 80).optional(),
  category: code(deviceCategories),
  attributes: object({
    storageGb: integer(1).optional(),
    color: lineText(0, 30).optional(),
  }).default(() => ({})),
  identifiers: list(identifierSchema)
    .transform(dropRepeatedIdentifiers)
    .refine(
      (ids) =>
        ids.filter((id) => id.kind === 'imei').length <= 2 && ids.filter((id) => id.kind === 'serial').length <= 1,
      'at most two IMEIs and one serial',
    )
    .default(() => []),
}).superRefine((unit, ctx) => {
  if (unit.modelId === undefined && unit.customName === undefined) {
    ctx.addIssue({ code: 'custom', message: 'model or custom name required', path: ['modelId'] });
  }
  const hasImei = Array.isArray(unit.identifiers) && unit.identifiers.some((id) => id.kind === 'imei');
  if (hasImei && isOneOf(deviceCategories, unit.category) && !isOneOf(imeiCategories, unit.category)) {
    ctx.addIssue({ code: 'custom', message: 'no IMEI for this kind of device', path: ['identifiers'] });
  }
});
export type NewUnitInput = z.input<typeof newUnitSchema>;

/** A unit the shop knows ({itemId}, tried first, other keys dropped) or a new unit. */
export const deviceRefSchema = z.union([object({ itemId: uuid() }), newUnitSchema]);
export type DeviceRefInput = z.input<typeof deviceRefSchema>;

/** The device's screen lock. */
export const passcodeSchema = z.discriminatedUnion(
  'kind',
  [
    object({ kind: z.literal('pin'), value: string().regex(/^[0-9]{4,16}$/, 'invalid PIN') }),
    object({ kind: z.literal('password'), value: text(1, 64) }),
    object({ kind: z.literal('pattern'), value: string().refine(isValidPattern, 'invalid pattern') }),
  ],
  { error: 'unknown passcode kind' },
);
export type PasscodeInput = z.input<typeof passcodeSchema>;

const intakeShape = {
  faults: list(code(faultCodes), 0, 12).default(() => []),
  customFaults: list(lineText(1, 60), 0, 10).default(() => []),
  faultNote: blankAbsent(multilineText(0, 1000)),
  accessories: list(code(accessoryCodes)).default(() => []),
  customAccessories: list(lineText(1, 60), 0, 10).default(() => []),
  preexistingDamage: blankAbsent(multilineText(0, 500)),
  promisedAt: instant().optional(),
  promisedUntil: instant().optional(),
  promisedAllDay: flag().default(false),
  estimate: integer(0).optional(),
  estimateMax: integer(0).optional(),
};

interface IntakeFields {
  faults: unknown;
  customFaults: unknown;
  faultNote?: string | undefined;
  promisedAt?: string | undefined;
  promisedUntil?: string | undefined;
  estimate?: number | undefined;
  estimateMax?: number | undefined;
}

const nonEmpty = (value: unknown): boolean => Array.isArray(value) && value.length > 0;

/** The three intake rules that opening and editing a ticket share, in this order. */
function intakeRules(intake: IntakeFields, ctx: z.RefinementCtx): void {
  if (!nonEmpty(intake.faults) && !nonEmpty(intake.customFaults) && intake.faultNote === undefined) {
    ctx.addIssue({ code: 'custom', message: 'fault required', path: ['faults'] });
  }
  const { estimate, estimateMax } = intake;
  if (estimateMax !== undefined && (estimate === undefined || estimateMax < estimate)) {
    ctx.addIssue({ code: 'custom', message: 'range must be min ≤ max', path: ['estimateMax'] });
  }
  const { promisedAt, promisedUntil } = intake;
  if (promisedUntil !== undefined && (promisedAt === undefined || !notLater(promisedAt, promisedUntil))) {
    ctx.addIssue({ code: 'custom', message: 'window must be start ≤ end', path: ['promisedUntil'] });
  }
}

/** The intake fields shared by opening and editing a ticket. */
export const repairIntakeSchema = object(intakeShape).superRefine(intakeRules).transform(withoutAbsent);
export type RepairIntakeInput = z.input<typeof repairIntakeSchema>;

/** Body of POST .../repairs. */
export const repairCreateSchema = object({
  ...intakeShape,
  branchId: uuid(),
  contactId: uuid(),
  item: deviceRefSchema,
  passcode: passcodeSchema.optional(),
  warrantyOfRepairId: uuid().optional(),
})
  .superRefine(intakeRules)
  .transform(withoutAbsent);
export type RepairCreateInput = z.input<typeof repairCreateSchema>;

/** Body of PATCH .../repairs/:repairId: the whole intake again; passcode null removes the stored one. */
export const repairEditSchema = object({
  ...intakeShape,
  contactId: uuid().optional(),
  item: deviceRefSchema.optional(),
  passcode: passcodeSchema.nullable().optional(),
  finalPrice: money().optional(),
  warrantyDays: integer(0, 730).optional(),
})
  .superRefine(intakeRules)
  .transform(withoutAbsent);
export type RepairEditInput = z.input<typeof repairEditSchema>;

export type RepairListStatus = 'open' | RepairView | RepairStatus;

/** What the repairs list may be narrowed to: every device still in the shop, a view, or one status. */
export const repairListStatuses = [
  'open',
  ...repairViews,
  ...repairStatuses.filter((status): status is Exclude<RepairStatus, RepairView> => !isOneOf(repairViews, status)),
] as [RepairListStatus, ...RepairListStatus[]];

export const repairDueFilters = ['overdue', 'today'] as const;
export type RepairDueFilter = (typeof repairDueFilters)[number];

/** Query of GET .../repairs. */
export const repairListQuerySchema = object({
  sort: code(repairSorts).optional(),
  status: code(repairListStatuses).optional(),
  q: searchText(60).optional(),
  due: code(repairDueFilters).optional(),
  contactId: uuid().optional(),
  offset: offset(),
});
export type RepairListQuery = z.input<typeof repairListQuerySchema>;

/** Query of GET .../items/lookup: an IMEI or a serial number. */
export const itemLookupQuerySchema = object({
  identifier: trimmedText(3, 40),
});
export type ItemLookupQuery = z.input<typeof itemLookupQuerySchema>;

/** Body of POST .../repairs/:repairId/status; asking for approval needs the quoted price. */
export const statusChangeSchema = object({
  to: code(settableRepairStatuses),
  note: multilineText(0, 500).optional(),
  price: money().optional(),
}).refine((change) => change.to !== 'awaiting_approval' || change.price !== undefined, {
  message: 'price required',
  path: ['price'],
});
export type StatusChangeInput = z.input<typeof statusChangeSchema>;

/** Body of POST .../repairs/:repairId/status/undo. */
export const statusUndoSchema = object({
  eventId: uuid(),
});
export type StatusUndoInput = z.input<typeof statusUndoSchema>;

/** Body of POST .../repairs/:repairId/parts. */
export const repairPartSchema = object({
  name: lineText(1, 80),
  qty: integer(1, 999).default(1),
  unitCost: money().optional(),
});
export type RepairPartInput = z.input<typeof repairPartSchema>;

export const deliveryOutcomes = ['repaired', 'unrepaired'] as const;
export type DeliveryOutcome = (typeof deliveryOutcomes)[number];

/** Body of POST .../repairs/:repairId/deliver. */
export const deliverSchema = object({
  outcome: code(deliveryOutcomes),
  finalPrice: money(),
  warrantyDays: integer(0, 730).optional(),
  payments: list(paymentSchema, 0, 5).default(() => []),
  note: multilineText(0, 500).optional(),
});
export type DeliverInput = z.input<typeof deliverSchema>;

/** Turkish dotted and dotless i are searched as a plain i, whatever the clerk typed. */
const foldTurkishI = (q: string): string => q.replace(/[İı]/g, 'i');

/** Query of GET .../models. */
export const modelSearchQuerySchema = object({
  q: searchText(60).transform(foldTurkishI).default(''),
  category: code(deviceCategories).optional(),
  offset: offset(),
});
export type ModelSearchQuery = z.input<typeof modelSearchQuerySchema>;

/** Query of GET .../models/own: the shop's own models; the search text is sent even when empty. */
export const ownModelListQuerySchema = object({
  q: searchText(60).default(''),
  offset: offset(),
});
export type OwnModelListQuery = z.input<typeof ownModelListQuerySchema>;
