import type { Store } from '../store/store.ts';
import type { PaymentMethod, Direction } from '../store/types.ts';
import { branchName, userName } from './access.ts';

/**
 * The contacts' running accounts. They are not stored: every movement follows
 * from the records that cause it, so a balance can never disagree with the
 * sales, purchases, repairs and payments behind it.
 *
 * Sign: above 0 the contact owes the shop.
 * - a sale to a contact: + total; its void: − total
 * - a purchase from a contact: − total; its void: + total
 * - a delivered repair: + the price booked at delivery; later price edits as adjustments
 * - a payment taken (in): − amount; paid out (out): + amount; a void reverses it
 * A repair's payments reach the account when the ticket is delivered (until
 * then they are a deposit on the ticket), booked right after its charge.
 */
export interface LedgerRow {
  id: string;
  source: string;
  amount: number;
  balance: number;
  createdAt: string;
  branchId: string;
  branch: string;
  by: string;
  method: PaymentMethod | null;
  direction: Direction | null;
  ticketNo: number | null;
  repairId: string | null;
  paymentId: string | null;
  saleId: string | null;
  purchaseId: string | null;
  voidedAt: string | null;
  voidReason: string | null;
}

interface Pending extends Omit<LedgerRow, 'balance' | 'branch' | 'by'> {
  contactId: string;
  byUserId: string | null;
  /** Orders movements booked at the same instant: a repair's charge before its payments. */
  order: number;
  /** Then the moment the record itself was made (a deposit booked at delivery keeps its place). */
  madeAt?: string;
}

function movements(store: Store, shopId: string): Pending[] {
  const { state } = store;
  const pending: Pending[] = [];
  const base = {
    method: null,
    direction: null,
    ticketNo: null,
    repairId: null,
    paymentId: null,
    saleId: null,
    purchaseId: null,
    voidedAt: null,
    voidReason: null,
  } as const;

  for (const sale of state.sales) {
    if (sale.shopId !== shopId || !sale.contactId) continue;
    pending.push({
      ...base,
      id: `${sale.id}:sale`,
      contactId: sale.contactId,
      source: 'sale',
      amount: sale.total,
      createdAt: sale.createdAt,
      branchId: sale.branchId,
      byUserId: sale.byUserId,
      saleId: sale.id,
      voidedAt: sale.voidedAt,
      voidReason: sale.voidReason,
      order: 0,
    });
    if (sale.voidedAt) {
      pending.push({
        ...base,
        id: `${sale.id}:void`,
        contactId: sale.contactId,
        source: 'sale_void',
        amount: -sale.total,
        createdAt: sale.voidedAt,
        branchId: sale.branchId,
        byUserId: sale.voidedBy,
        saleId: sale.id,
        order: 2,
      });
    }
  }
  for (const purchase of state.purchases) {
    if (purchase.shopId !== shopId || !purchase.contactId) continue;
    pending.push({
      ...base,
      id: `${purchase.id}:purchase`,
      contactId: purchase.contactId,
      source: 'purchase',
      amount: -purchase.total,
      createdAt: purchase.createdAt,
      branchId: purchase.branchId,
      byUserId: purchase.byUserId,
      purchaseId: purchase.id,
      voidedAt: purchase.voidedAt,
      voidReason: purchase.voidReason,
      order: 0,
    });
    if (purchase.voidedAt) {
      pending.push({
        ...base,
        id: `${purchase.id}:void`,
        contactId: purchase.contactId,
        source: 'purchase_void',
        amount: purchase.total,
        createdAt: purchase.voidedAt,
        branchId: purchase.branchId,
        byUserId: purchase.voidedBy,
        purchaseId: purchase.id,
        order: 2,
      });
    }
  }
  const repairs = new Map(state.repairs.filter((r) => r.shopId === shopId).map((r) => [r.id, r]));
  for (const repair of repairs.values()) {
    if (!repair.deliveredAt) continue;
    if (repair.chargedPrice) {
      pending.push({
        ...base,
        id: `${repair.id}:charge`,
        contactId: repair.contactId,
        source: 'repair',
        amount: repair.chargedPrice,
        createdAt: repair.deliveredAt,
        branchId: repair.branchId,
        byUserId: repair.deliveredBy,
        ticketNo: repair.ticketNo,
        repairId: repair.id,
        order: 0,
      });
    }
    for (const adjustment of repair.adjustments) {
      pending.push({
        ...base,
        id: adjustment.id,
        contactId: repair.contactId,
        source: 'adjustment',
        amount: adjustment.amount,
        createdAt: adjustment.createdAt,
        branchId: repair.branchId,
        byUserId: adjustment.byUserId,
        repairId: repair.id,
        order: 0,
      });
    }
  }
  for (const payment of state.payments) {
    if (payment.shopId !== shopId) continue;
    let contactId = payment.contactId;
    let bookedAt = payment.createdAt;
    let ticketNo: number | null = null;
    if (payment.repairId) {
      const repair = repairs.get(payment.repairId);
      // A deposit reaches the account only with the delivery; one voided before that never does.
      if (!repair?.deliveredAt) continue;
      if (payment.voidedAt && payment.voidedAt < repair.deliveredAt) continue;
      contactId = repair.contactId;
      ticketNo = repair.ticketNo;
      if (bookedAt < repair.deliveredAt) bookedAt = repair.deliveredAt;
    }
    if (!contactId) continue;
    const amount = payment.direction === 'in' ? -payment.amount : payment.amount;
    const common = {
      ...base,
      contactId,
      branchId: payment.branchId,
      method: payment.method,
      direction: payment.direction,
      ticketNo,
      repairId: payment.repairId,
      paymentId: payment.id,
      saleId: payment.saleId,
      purchaseId: payment.purchaseId,
    };
    pending.push({
      ...common,
      id: payment.id,
      source: 'payment',
      amount,
      createdAt: bookedAt,
      madeAt: payment.createdAt,
      byUserId: payment.byUserId,
      voidedAt: payment.voidedAt,
      voidReason: payment.voidReason,
      order: 1,
    });
    if (payment.voidedAt) {
      pending.push({
        ...common,
        id: `${payment.id}:void`,
        source: 'payment_void',
        amount: -amount,
        createdAt: payment.voidedAt,
        byUserId: payment.voidedBy,
        order: 3,
      });
    }
  }

  return pending;
}

function madeOrder(a: Pending, b: Pending): number {
  const x = a.madeAt ?? a.createdAt;
  const y = b.madeAt ?? b.createdAt;
  return x < y ? -1 : x > y ? 1 : a.id < b.id ? -1 : 1;
}

export function ledgerByContact(store: Store, shopId: string): Map<string, LedgerRow[]> {
  const pending = movements(store, shopId);
  pending.sort((a, b) =>
    a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : a.order - b.order || madeOrder(a, b),
  );
  const branchNames = new Map<string, string>();
  const userNames = new Map<string | null, string>();
  const byContact = new Map<string, LedgerRow[]>();
  const running = new Map<string, number>();
  for (const p of pending) {
    const balance = (running.get(p.contactId) ?? 0) + p.amount;
    running.set(p.contactId, balance);
    if (!branchNames.has(p.branchId)) branchNames.set(p.branchId, branchName(store, p.branchId));
    if (!userNames.has(p.byUserId)) userNames.set(p.byUserId, userName(store, p.byUserId));
    const { contactId, byUserId, order: _order, madeAt: _madeAt, ...row } = p;
    const list = byContact.get(contactId) ?? [];
    list.push({ ...row, balance, branch: branchNames.get(p.branchId)!, by: userNames.get(byUserId)! });
    byContact.set(contactId, list);
  }
  return byContact;
}

/** Every contact's balance (only contacts with movements appear). */
export function balances(store: Store, shopId: string): Map<string, number> {
  const result = new Map<string, number>();
  for (const p of movements(store, shopId)) result.set(p.contactId, (result.get(p.contactId) ?? 0) + p.amount);
  return result;
}

/** For a contact who owes the shop: the instant since which the balance has stayed above 0. */
export function debtSince(rows: LedgerRow[]): string | null {
  let since: string | null = null;
  for (const row of rows) {
    if (row.balance > 0 && since === null) since = row.createdAt;
    if (row.balance <= 0) since = null;
  }
  return since;
}
