import { formatDay, formatMoney, ledgerEntryReference, type LedgerEntry } from '../../domain';

/** U+2212, the typographic minus of amounts that lower what the contact owes. */
export const MINUS = '−';

/** "+₺150" for a movement that raises what the contact owes, else "−₺150". */
export function signedAmount(amount: number): string {
  return `${amount > 0 ? '+' : MINUS}${formatMoney(Math.abs(amount))}`;
}

/** Day, what the payment was for, branch and recorder, the empty ones left out. */
export function ledgerMetaLine(entry: LedgerEntry): string {
  return [formatDay(entry.createdAt), ledgerEntryReference(entry), entry.branch, entry.by]
    .filter((part): part is string => typeof part === 'string' && part !== '')
    .join(' · ');
}

/** The entry was recorded in one of the branches this user works in. */
export function isMine(entry: Pick<LedgerEntry, 'branchId'>, branches: ReadonlyArray<{ id: string }>): boolean {
  return Boolean(entry.branchId) && branches.some((branch) => branch.id === entry.branchId);
}

/**
 * A live account or repair payment of the user's own branch. A payment that
 * belongs to a sale or purchase is voided with its deal instead.
 */
export function isVoidable(entry: LedgerEntry, mine: boolean, canVoid: boolean): boolean {
  return (
    canVoid &&
    mine &&
    entry.source === 'payment' &&
    Boolean(entry.paymentId) &&
    !entry.voidedAt &&
    !entry.saleId &&
    !entry.purchaseId
  );
}

/** A payment row whose money was taken back is struck through. */
export function isStruck(entry: LedgerEntry): boolean {
  return entry.source === 'payment' && Boolean(entry.voidedAt);
}
