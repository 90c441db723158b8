import {
  checkRequest,
  collapseSpaces,
  CUSTOM_MONEY_CATEGORY,
  MAX_MONEY_ENTRY,
  moneyBoundError,
  moneyEntrySchema,
  parseMoney,
  type MoneyEntryInput,
  type MoneyEntryKind,
  type PaymentMethod,
} from '../../domain';

/** The category chip chosen: a code of the kind, one of the shop's own names, or a new name being typed. */
export type CategoryPick =
  { kind: 'code'; code: string } | { kind: 'own'; name: string } | { kind: 'new'; text: string } | null;

export interface MoneyFormState {
  branchId: string | null;
  kind: MoneyEntryKind;
  amount: string;
  category: CategoryPick;
  method: PaymentMethod;
  /** YYYY-MM-DD, or null when the clerk cleared the day (the API then takes today). */
  day: string | null;
  note: string;
}

/** A typed amount that is not blank but reads as nothing or as zero. */
export function amountInvalid(text: string): boolean {
  if (text.trim() === '') return false;
  const kurus = parseMoney(text);
  return kurus === null || kurus === 0;
}

/** The error of a typed amount above what a money entry may be, naming the bound; nothing otherwise. */
export function amountTooLarge(text: string): string | undefined {
  return moneyBoundError(parseMoney(text), MAX_MONEY_ENTRY);
}

/** The request as the form stands; what is missing stays missing, for the contract to refuse. */
export function moneyRequest(state: MoneyFormState): Record<string, unknown> {
  const request: Record<string, unknown> = {
    branchId: state.branchId ?? undefined,
    kind: state.kind,
    amount: parseMoney(state.amount) ?? undefined,
    method: state.method,
  };
  const pick = state.category;
  if (pick?.kind === 'code') request.category = pick.code;
  else if (pick?.kind === 'own') {
    request.category = CUSTOM_MONEY_CATEGORY;
    request.customCategory = pick.name;
  } else if (pick?.kind === 'new') {
    request.category = CUSTOM_MONEY_CATEGORY;
    // Only a name that is not empty goes out; "custom" without one is refused as "name required".
    if (collapseSpaces(pick.text) !== '') request.customCategory = pick.text;
  }
  if (state.day !== null) request.occurredOn = state.day;
  if (state.note.trim() !== '') request.note = state.note.trim();
  return Object.fromEntries(Object.entries(request).filter(([, value]) => value !== undefined));
}

export type MoneyFormCheck = { ok: true; input: MoneyEntryInput } | { ok: false; missingAmountOrCategory: boolean };

/**
 * The contract's own check of the request. When it fails, whether the amount
 * or the category is what is wrong (the form then says so); a missing branch
 * has its own choice on the form.
 */
export function checkMoneyForm(state: MoneyFormState, schema = moneyEntrySchema): MoneyFormCheck {
  const request = moneyRequest(state);
  const result = checkRequest(schema, request);
  if (result.ok) return { ok: true, input: request as unknown as MoneyEntryInput };
  const fields = new Set(result.issues.map((issue) => issue.path[0]));
  return {
    ok: false,
    missingAmountOrCategory: fields.has('amount') || fields.has('category') || fields.has('customCategory'),
  };
}

/** A new name that is one of the shop's own names picks that name instead. */
export function existingOwnName(text: string, ownNames: readonly string[]): string | undefined {
  const name = collapseSpaces(text);
  return name === '' ? undefined : ownNames.find((own) => own === name);
}
