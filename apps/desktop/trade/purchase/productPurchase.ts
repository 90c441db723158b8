/** The lines of a product purchase as plain data: adding, checking and adding up. */
import type { Product, ProductPurchaseLineInput } from '../../domain';
import { positiveAmount, purchaseCostText } from '../money';

export interface PurchaseLine {
  /** The product's id. */
  id: string;
  name: string;
  /** The quantity as typed, digits only; may be empty. */
  qty: string;
  /** The unit cost as typed. */
  cost: string;
}

function quantityOf(text: string): number | null {
  const qty = Number(text);
  return text !== '' && Number.isInteger(qty) && qty > 0 ? qty : null;
}

/** A product already among the lines gets one more unit; otherwise a line of one at its last cost. */
export function addPurchaseLine(
  lines: readonly PurchaseLine[],
  product: Pick<Product, 'id' | 'name' | 'lastCost'>,
): PurchaseLine[] {
  const present = lines.find((line) => line.id === product.id);
  if (present)
    return lines.map((line) => (line === present ? { ...line, qty: String((Number(line.qty) || 0) + 1) } : line));
  return [...lines, { id: product.id, name: product.name, qty: '1', cost: purchaseCostText(product.lastCost) }];
}

/** At least one line, every cost above 0 and every quantity a whole number above 0. */
export function purchaseLinesValid(lines: readonly PurchaseLine[]): boolean {
  return lines.length > 0 && lines.every((line) => positiveAmount(line.cost) !== null && quantityOf(line.qty) !== null);
}

/** Quantity times unit cost over the lines; 0 while the lines are not valid. */
export function purchaseTotal(lines: readonly PurchaseLine[]): number {
  if (!purchaseLinesValid(lines)) return 0;
  return lines.reduce((sum, line) => sum + positiveAmount(line.cost)! * quantityOf(line.qty)!, 0);
}

/** The sum of the quantities that are whole numbers above 0. */
export function purchaseUnits(lines: readonly PurchaseLine[]): number {
  return lines.reduce((sum, line) => sum + (quantityOf(line.qty) ?? 0), 0);
}

/** The line's total, or null while its quantity or cost is not usable. */
export function purchaseLineTotal(line: PurchaseLine): number | null {
  const cost = positiveAmount(line.cost);
  const qty = quantityOf(line.qty);
  return cost !== null && qty !== null ? cost * qty : null;
}

export function purchaseRequestLines(lines: readonly PurchaseLine[]): ProductPurchaseLineInput[] {
  return lines.map((line) => ({
    productId: line.id,
    quantity: Number(line.qty),
    unitCost: positiveAmount(line.cost) ?? 0,
  }));
}
