/**
 * The sale basket as plain data: its lines, their warnings and total, the
 * request lines, the warranty remembered from the last sale, and the reading
 * of a refusal for lack of stock.
 */
import { isApiError } from '../../shell/api/apiError';
import { readLocal, writeLocal } from '../../shell/storage';
import { productTexts, warrantyDayPresets, type Item, type Product, type SaleLineInput } from '../../domain';
import { moneyInputText, positiveAmount } from '../money';

/** A device unit in the basket: always one piece, with its warranty. */
export interface DeviceBasketLine {
  kind: 'device';
  id: string;
  label: string;
  /** The value of the unit's first identifier. */
  ident: string | null;
  sim: Item['sim'];
  simLock: Item['simLock'];
  price: string;
  warrantyDays: number;
  cost: number | null;
  minPrice: number | null;
}

/** A counted product in the basket, between 1 and the branch's stock. */
export interface ProductBasketLine {
  kind: 'product';
  id: string;
  label: string;
  qty: number;
  max: number;
  price: string;
  cost: number | null;
  minPrice: number | null;
}

export type BasketLine = DeviceBasketLine | ProductBasketLine;

export type SaleUnit = Pick<
  Item,
  'id' | 'device' | 'identifiers' | 'listPrice' | 'cost' | 'minPrice' | 'sim' | 'simLock'
>;

export function deviceBasketLine(unit: SaleUnit, warrantyDays: number): DeviceBasketLine {
  return {
    kind: 'device',
    id: unit.id,
    label: unit.device,
    ident: unit.identifiers[0]?.value ?? null,
    sim: unit.sim,
    simLock: unit.simLock,
    price: moneyInputText(unit.listPrice),
    warrantyDays,
    cost: unit.cost,
    minPrice: unit.minPrice,
  };
}

/** A product line of one unit; `max` is the product's stock in the sale's branch. */
export function productBasketLine(product: Product, max: number): ProductBasketLine {
  return {
    kind: 'product',
    id: product.id,
    label: product.name,
    qty: 1,
    max,
    price: moneyInputText(product.listPrice),
    cost: product.avgCost,
    minPrice: product.minPrice,
  };
}

/** A device already in the basket is not added again; a product gets one more unit, never above its stock. */
export function addToBasket(lines: readonly BasketLine[], line: BasketLine): BasketLine[] {
  const index = lines.findIndex((l) => l.kind === line.kind && l.id === line.id);
  if (index < 0) return [...lines, line];
  const present = lines[index]!;
  if (present.kind === 'device') return [...lines];
  const next = [...lines];
  next[index] = { ...present, qty: Math.min(present.qty + 1, present.max) };
  return next;
}

export function basketLineUnits(line: BasketLine): number {
  return line.kind === 'device' ? 1 : line.qty;
}

/** A price under the cost, else under the lowest price; neither blocks the sale. */
export function priceWarning(line: BasketLine): 'below_cost' | 'below_min' | null {
  const price = positiveAmount(line.price);
  if (price === null) return null;
  if (line.cost !== null && price < line.cost) return 'below_cost';
  if (line.minPrice !== null && price < line.minPrice) return 'below_min';
  return null;
}

/** The sum of price times units; null for an empty basket or while any price is not above 0. */
export function basketTotal(lines: readonly BasketLine[]): number | null {
  if (lines.length === 0) return null;
  let total = 0;
  for (const line of lines) {
    const price = positiveAmount(line.price);
    if (price === null) return null;
    total += price * basketLineUnits(line);
  }
  return total;
}

/** The request lines in basket order; only for a basket whose total exists. */
export function basketToSaleLines(lines: readonly BasketLine[]): SaleLineInput[] {
  return lines.map((line) =>
    line.kind === 'device'
      ? { itemId: line.id, price: positiveAmount(line.price) ?? 0, warrantyDays: line.warrantyDays }
      : { productId: line.id, quantity: line.qty, price: positiveAmount(line.price) ?? 0 },
  );
}

export const SALE_WARRANTY_KEY = 'ulmora.saleWarrantyDays';

/** The warranty of the first device line of the last sale, when it is one of the presets; else 0. */
export function rememberedSaleWarranty(): number {
  const stored = Number(readLocal(SALE_WARRANTY_KEY));
  return (warrantyDayPresets as readonly number[]).includes(stored) ? stored : 0;
}

/** Remembers the first device line's warranty after a sale; a basket without devices changes nothing. */
export function rememberSaleWarranty(lines: readonly BasketLine[]): void {
  const device = lines.find((line) => line.kind === 'device');
  if (device) writeLocal(SALE_WARRANTY_KEY, String(device.warrantyDays));
}

/**
 * The message of a sale refused for lack of a product's stock: the line's
 * label and the quantity the branch still has; null for any other failure.
 */
export function insufficientStockOf(error: unknown, lines: readonly BasketLine[]): string | null {
  if (!isApiError(error) || error.code !== 'insufficient_stock') return null;
  const details = error.details as { productId?: unknown; available?: unknown } | null | undefined;
  if (!details || typeof details.productId !== 'string' || typeof details.available !== 'number') return null;
  const label = lines.find((line) => line.kind === 'product' && line.id === details.productId)?.label ?? '';
  return productTexts.onlyLeft(label, details.available);
}
