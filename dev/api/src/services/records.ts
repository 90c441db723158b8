import type { PaymentRecord, VoidFields } from '../store/types.ts';
import type { ShopScope } from './access.ts';

/**
 * Builders of the records that several services write: a payment (of a
 * repair, of an account, of a sale or a purchase) and the void fields that
 * every money record carries.
 */

/** The void fields of a live record. */
export function notVoided(): VoidFields {
  return { voidedAt: null, voidReason: null, voidedBy: null };
}

/** Voids a record now, by the caller; the record stays for the history. */
export function markVoided(scope: ShopScope, record: VoidFields, reason: string | null): void {
  record.voidedAt = scope.store.nowIso();
  record.voidReason = reason;
  record.voidedBy = scope.user.id;
}

/** What a payment belongs to: at most one ticket or deal, and the contact whose account it moves, if any. */
export interface PaymentLink {
  contactId?: string | null;
  repairId?: string | null;
  saleId?: string | null;
  purchaseId?: string | null;
}

/** A live payment taken or paid now by the caller at a branch. */
export function newPayment(
  scope: ShopScope,
  branchId: string,
  money: Pick<PaymentRecord, 'amount' | 'method' | 'direction'>,
  link: PaymentLink,
): PaymentRecord {
  return {
    id: scope.store.newId(),
    shopId: scope.shop.id,
    branchId,
    amount: money.amount,
    method: money.method,
    direction: money.direction,
    contactId: link.contactId ?? null,
    repairId: link.repairId ?? null,
    saleId: link.saleId ?? null,
    purchaseId: link.purchaseId ?? null,
    byUserId: scope.user.id,
    createdAt: scope.store.nowIso(),
    ...notVoided(),
  };
}
