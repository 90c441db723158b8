/** The rules of the product form and the stock adjustment, apart from their dialogs. */
import {
  parseMoney,
  productTexts,
  stockTexts,
  type ProductCategory,
  type ProductCreateInput,
  type StockAdjustMode,
} from '../../domain';
import { amountError, optionalAmount } from '../money';

export interface ProductFormState {
  name: string;
  barcode: string;
  category: ProductCategory;
  list: string;
  min: string;
  description: string;
  /** Opening quantities by branch id, as typed (digits only). */
  opening: Record<string, string>;
  unitCost: string;
}

/** The amount fields of the product form, which a failing amount check names. */
export type ProductAmountField = 'list' | 'min' | 'unitCost';

/**
 * The product body of the form, or the first failing check's text with the
 * amount field it concerns: the list price must parse, a typed lowest price
 * and unit cost too, each within the bound of a price, and any opening
 * quantity above 0 needs a unit cost. `openingBranches` are the branches
 * whose quantity fields the form shows, in their order; a quantity kept for
 * any other branch is never sent. An edit (null) sends no opening stock.
 */
export function productFormBody(
  form: ProductFormState,
  openingBranches: readonly string[] | null,
): { body: ProductCreateInput } | { error: string; field?: ProductAmountField } {
  const isNew = openingBranches !== null;
  const fieldErrors: Array<[ProductAmountField, string | undefined]> = [
    ['list', form.list.trim() === '' ? stockTexts.invalidAmount : amountError(form.list, { optional: true })],
    ['min', amountError(form.min, { optional: true })],
    ['unitCost', isNew ? amountError(form.unitCost, { optional: true }) : undefined],
  ];
  const failed = fieldErrors.find(([, error]) => error !== undefined);
  if (failed) return { error: failed[1]!, field: failed[0] };
  const listPrice = parseMoney(form.list)!;
  const minPrice = optionalAmount(form.min) ?? null;
  const unitCost = optionalAmount(form.unitCost);
  const openingLines = (openingBranches ?? [])
    .map((branchId) => ({ branchId, quantity: Number((form.opening[branchId] ?? '').trim() || 0) }))
    .filter((line) => Number.isInteger(line.quantity) && line.quantity > 0);
  if (openingLines.length > 0 && (unitCost === null || unitCost === undefined))
    return { error: productTexts.costNeeded };
  const description = form.description.trim();
  const barcode = form.barcode.trim();
  const body: ProductCreateInput = {
    name: form.name.trim(),
    description: description === '' ? null : description,
    category: form.category,
    barcode: barcode === '' ? null : barcode,
    listPrice,
    minPrice,
  };
  if (openingLines.length > 0) body.opening = openingLines.map((line) => ({ ...line, unitCost: unitCost as number }));
  return { body };
}

const MAX_ADJUST = 100_000;

/**
 * A whole number as a clerk writes it: digits with an optional sign, nothing
 * else. `Number` alone would also take "0x10", "1e3", "0b11" or "1_0".
 */
const WHOLE_NUMBER = /^[-+]?[0-9]+$/;

/** The adjustment value as a whole number, or null when it does not fit the mode. */
export function adjustValue(mode: StockAdjustMode, text: string): number | null {
  const trimmed = text.trim();
  if (!WHOLE_NUMBER.test(trimmed)) return null;
  // "-0" is 0, not negative zero, so it is sent as "0".
  const value = Number(trimmed) || 0;
  if (Math.abs(value) > MAX_ADJUST) return null;
  if (mode === 'count' ? value < 0 : value === 0) return null;
  return value;
}

/** The field's error: none while blank or a lone sign (still being typed), else when the value does not fit. */
export function adjustError(mode: StockAdjustMode, text: string): string | null {
  const trimmed = text.trim();
  if (trimmed === '' || trimmed === '-' || trimmed === '+' || adjustValue(mode, text) !== null) return null;
  return mode === 'count' ? productTexts.badCount : productTexts.badDelta;
}

/** A query of six or more digits and nothing else is a barcode; anything else names the new product. */
export function newProductInitial(query: string): { barcode: string } | { name: string } {
  const text = query.trim();
  return /^[0-9]{6,}$/.test(text) ? { barcode: text } : { name: text };
}

/** A text looked up as a barcode on Enter: at least 4 characters, no white space. */
export function isBarcodeLike(text: string): boolean {
  const trimmed = text.trim();
  return trimmed.length >= 4 && !/\s/.test(trimmed);
}
