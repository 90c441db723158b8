import { digitsOnly } from '../../../../apps/desktop/domain/identifiers.ts';
import { fail } from '../http/errors.ts';
import type { ContactRecord, PaymentRecord } from '../store/types.ts';
import { reachable, requireRole, usableBranch, type ShopScope } from './access.ts';
import { notePersonalRead } from './audit.ts';
import { balances, ledgerByContact } from './ledger.ts';
import { markVoided, newPayment } from './records.ts';
import { matchesWords, notFound, page } from './util.ts';
import type { ContactInput, ContactUpdateInput, ContactListQuery, AccountPaymentInput } from './inputs.ts';

const trCollator = new Intl.Collator('tr-TR');

export function findContact(scope: ShopScope, contactId: string): ContactRecord {
  const contact = scope.store.state.contacts.find(
    (c) => c.id === contactId && c.shopId === scope.shop.id && !c.deletedAt,
  );
  if (!contact) notFound();
  return contact;
}

function phoneTaken(scope: ShopScope, phone: string, exceptId?: string) {
  const other = scope.store.state.contacts.find(
    (c) => c.shopId === scope.shop.id && !c.deletedAt && c.phone === phone && c.id !== exceptId,
  );
  if (other) fail('contact_exists', { contactId: other.id });
}

export function contactSummary(contact: ContactRecord) {
  return {
    id: contact.id,
    name: contact.name,
    phone: contact.phone,
    email: contact.email,
    nationalIdTail: contact.nationalId ? contact.nationalId.slice(-3) : null,
  };
}

/** Contacts are shared by all branches of a shop; the branch selection does not narrow them. */
export function listContacts(scope: ShopScope, query: ContactListQuery, pageSize: number) {
  const { store } = scope;
  const owed = balances(store, scope.shop.id);
  const repairCounts = new Map<string, number>();
  for (const r of store.state.repairs)
    if (r.shopId === scope.shop.id) repairCounts.set(r.contactId, (repairCounts.get(r.contactId) ?? 0) + 1);
  let rows = store.state.contacts.filter((c) => c.shopId === scope.shop.id && !c.deletedAt);
  if (query.q) {
    const q = query.q;
    const qDigits = digitsOnly(q);
    rows = rows.filter(
      (c) =>
        matchesWords(q, c.name, c.email) ||
        (qDigits.length >= 3 &&
          c.phone !== null &&
          (digitsOnly(c.phone).includes(qDigits) || `0${digitsOnly(c.phone).slice(2)}`.includes(qDigits))),
    );
  }
  const balanceOf = (c: ContactRecord) => owed.get(c.id) ?? 0;
  if (query.balance === 'owes') rows = rows.filter((c) => balanceOf(c) > 0);
  if (query.balance === 'owed') rows = rows.filter((c) => balanceOf(c) < 0);
  const byName = (a: ContactRecord, b: ContactRecord) => trCollator.compare(a.name, b.name) || a.id.localeCompare(b.id);
  switch (query.sort ?? 'nameAsc') {
    case 'nameAsc':
      rows.sort(byName);
      break;
    case 'nameDesc':
      rows.sort((a, b) => byName(b, a));
      break;
    case 'owes':
      rows.sort((a, b) => balanceOf(b) - balanceOf(a) || byName(a, b));
      break;
    case 'owed':
      rows.sort((a, b) => balanceOf(a) - balanceOf(b) || byName(a, b));
      break;
  }
  const { rows: slice, next } = page(rows, query.offset, pageSize);
  return {
    contacts: slice.map((c) => ({
      id: c.id,
      name: c.name,
      phone: c.phone,
      balance: balanceOf(c),
      repairCount: repairCounts.get(c.id) ?? 0,
    })),
    next,
  };
}

export function createContact(scope: ShopScope, input: ContactInput) {
  const { store } = scope;
  if (input.phone) phoneTaken(scope, input.phone);
  const contact: ContactRecord = {
    id: store.newId(),
    shopId: scope.shop.id,
    name: input.name,
    phone: input.phone ?? null,
    email: input.email ?? null,
    nationalId: input.nationalId ?? null,
    createdAt: store.nowIso(),
    deletedAt: null,
  };
  store.state.contacts.push(contact);
  return contact;
}

export function updateContact(scope: ShopScope, contactId: string, input: ContactUpdateInput) {
  const contact = findContact(scope, contactId);
  if (input.phone) phoneTaken(scope, input.phone, contact.id);
  contact.name = input.name;
  contact.phone = input.phone;
  if (input.email !== undefined) contact.email = input.email;
  if (input.nationalId !== undefined) contact.nationalId = input.nationalId;
}

export function deleteContact(scope: ShopScope, contactId: string) {
  requireRole(scope, 'owner', 'manager');
  const contact = findContact(scope, contactId);
  const { state } = scope.store;
  if (state.repairs.some((r) => r.contactId === contact.id && !r.deliveredAt)) fail('contact_has_open_repairs');
  if ((balances(scope.store, scope.shop.id).get(contact.id) ?? 0) !== 0) fail('contact_has_balance');
  // The record stays for the history (tickets, deals and payments keep the name).
  contact.deletedAt = scope.store.nowIso();
}

export function contactLedger(scope: ShopScope, contactId: string, offset: number, pageSize: number) {
  const contact = findContact(scope, contactId);
  const rows = [...(ledgerByContact(scope.store, scope.shop.id).get(contact.id) ?? [])].reverse();
  const { rows: entries, next } = page(rows, offset, pageSize);
  return { entries, next };
}

export function contactNationalId(scope: ShopScope, contactId: string) {
  const contact = findContact(scope, contactId);
  if (!contact.nationalId) notFound();
  notePersonalRead(scope, { read: 'national_id', contactId: contact.id });
  return { nationalId: contact.nationalId };
}

export function takeAccountPayment(scope: ShopScope, contactId: string, input: AccountPaymentInput): PaymentRecord {
  const contact = findContact(scope, contactId);
  const branch = usableBranch(scope, input.branchId);
  const payment = newPayment(scope, branch.id, input, { contactId: contact.id });
  scope.store.state.payments.push(payment);
  return payment;
}

/** Voids a payment (of a repair or an account); a deal's payments go with the deal's own void. */
export function voidPayment(scope: ShopScope, paymentId: string, reason: string | undefined) {
  const payment = reachable(
    scope,
    scope.store.state.payments.find((p) => p.id === paymentId && p.shopId === scope.shop.id),
  );
  if (payment.voidedAt) fail('payment_voided');
  if (payment.saleId || payment.purchaseId) fail('payment_of_deal');
  markVoided(scope, payment, reason && reason.length > 0 ? reason : null);
}
