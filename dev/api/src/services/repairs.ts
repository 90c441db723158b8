import { randomBytes } from 'node:crypto';
import { passcodeKindsFor } from '../../../../apps/desktop/domain/devices.ts';
import { digitsOnly, normalizeSerial } from '../../../../apps/desktop/domain/identifiers.ts';
import { fail } from '../http/errors.ts';
import type { Store } from '../store/store.ts';
import type { PasscodeValue, PaymentRecord, RepairRecord } from '../store/types.ts';
import { inScope, reachable, userName, usableBranch, type ShopScope } from './access.ts';
import { notePersonalRead } from './audit.ts';
import { findContact } from './contacts.ts';
import { createUnit, deviceText, findItem } from './items.ts';
import { newPayment } from './records.ts';
import { addDays, istanbulToday, matchesWords, notFound, page, sum } from './util.ts';
import type {
  DeliverInput,
  DeviceRef,
  PaymentInput,
  RepairCreateInput,
  RepairEditInput,
  RepairIntake,
  RepairListQuery,
  StatusChangeInput,
} from './inputs.ts';

/** Which statuses each list view holds. A device returned unrepaired waits for its owner like a ready one. */
const VIEW_STATUSES: Record<string, (r: RepairRecord) => boolean> = {
  open: (r) => !r.deliveredAt,
  active: (r) => !r.deliveredAt && ['received', 'diagnosing', 'in_repair'].includes(r.status),
  waiting: (r) => !r.deliveredAt && ['awaiting_approval', 'awaiting_parts'].includes(r.status),
  ready: (r) => !r.deliveredAt && ['ready', 'returned_unrepaired'].includes(r.status),
  closed: (r) => !!r.deliveredAt,
};

export function findRepair(scope: ShopScope, repairId: string): RepairRecord {
  return reachable(
    scope,
    scope.store.state.repairs.find((r) => r.id === repairId && r.shopId === scope.shop.id),
  );
}

function newTrackCode() {
  return randomBytes(8).toString('base64url');
}

/** The net amount paid on a ticket: live payments in, minus live refunds out. */
export function repairPaid(store: Store, repairId: string): number {
  return sum(
    store.state.payments
      .filter((p) => p.repairId === repairId && !p.voidedAt)
      .map((p) => (p.direction === 'in' ? p.amount : -p.amount)),
  );
}

function promiseOf(r: RepairRecord) {
  return r.promisedUntil ?? r.promisedAt;
}

export function isOverdue(r: RepairRecord, now: Date): boolean {
  const promise = promiseOf(r);
  if (r.deliveredAt || !promise) return false;
  if (r.promisedAllDay === false) return Date.parse(promise) < now.getTime();
  return istanbulToday(new Date(promise)) < istanbulToday(now);
}

function isDueToday(r: RepairRecord, now: Date): boolean {
  const promise = promiseOf(r);
  return !r.deliveredAt && !!promise && istanbulToday(new Date(promise)) === istanbulToday(now);
}

export function repairListRow(store: Store, r: RepairRecord) {
  const contact = store.state.contacts.find((c) => c.id === r.contactId);
  const item = store.state.items.find((i) => i.id === r.itemId);
  return {
    id: r.id,
    ticketNo: r.ticketNo,
    status: r.status,
    device: item ? deviceText(store, item) : '',
    contactName: contact?.name ?? '',
    faults: r.faults,
    promisedAt: r.promisedAt,
    promisedUntil: r.promisedUntil,
    promisedAllDay: r.promisedAllDay,
    deliveredAt: r.deliveredAt,
    branchId: r.branchId,
  };
}

export function repairAnswer(store: Store, r: RepairRecord) {
  const contact = store.state.contacts.find((c) => c.id === r.contactId);
  const item = store.state.items.find((i) => i.id === r.itemId);
  const warrantyOf = r.warrantyOfRepairId ? store.state.repairs.find((x) => x.id === r.warrantyOfRepairId) : undefined;
  const payments = store.state.payments
    .filter((p) => p.repairId === r.id)
    .sort((a, b) => a.createdAt.localeCompare(b.createdAt))
    .map((p) => ({
      id: p.id,
      createdAt: p.createdAt,
      amount: p.amount,
      method: p.method,
      direction: p.direction,
      by: userName(store, p.byUserId),
      voidedAt: p.voidedAt,
    }));
  return {
    id: r.id,
    ticketNo: r.ticketNo,
    status: r.status,
    branchId: r.branchId,
    contact: { id: r.contactId, name: contact?.name ?? '', phone: contact?.phone ?? null },
    device: item ? deviceText(store, item) : '',
    category: item?.category ?? 'other',
    identifiers: (item?.identifiers ?? []).map((i) => ({ kind: i.kind, value: i.value })),
    faults: r.faults,
    faultNote: r.faultNote,
    accessories: r.accessories,
    preexistingDamage: r.preexistingDamage,
    hasPasscode: r.passcode !== null,
    passcodeKind: r.passcode?.kind ?? null,
    promisedAt: r.promisedAt,
    promisedUntil: r.promisedUntil,
    promisedAllDay: r.promisedAllDay,
    estimate: r.estimate,
    estimateMax: r.estimateMax,
    approvedPrice: r.approvedPrice,
    finalPrice: r.finalPrice,
    paid: repairPaid(store, r.id),
    warrantyDays: r.warrantyDays,
    warrantyUntil: r.warrantyUntil,
    warrantyOfTicketNo: warrantyOf?.ticketNo ?? null,
    deliveredAt: r.deliveredAt,
    trackCode: r.trackCode,
    createdAt: r.createdAt,
    payments,
    parts: r.parts.map((p) => ({ id: p.id, name: p.name, qty: p.qty, unitCost: p.unitCost })),
    events: r.events
      .filter((e) => !e.undoneAt)
      .map((e) => ({
        id: e.id,
        toStatus: e.toStatus,
        createdAt: e.createdAt,
        by: userName(store, e.byUserId),
        note: e.note,
      })),
  };
}

function matchesQuery(store: Store, r: RepairRecord, q: string): boolean {
  const bare = q.replace(/^#/, '');
  if (/^\d+$/.test(bare) && Number(bare) === r.ticketNo) return true;
  const item = store.state.items.find((i) => i.id === r.itemId);
  const contact = store.state.contacts.find((c) => c.id === r.contactId);
  const qDigits = digitsOnly(q);
  if (qDigits.length >= 4) {
    if (item?.identifiers.some((i) => digitsOnly(i.value).includes(qDigits))) return true;
    if (
      contact?.phone &&
      (digitsOnly(contact.phone).includes(qDigits) || `0${digitsOnly(contact.phone).slice(2)}`.includes(qDigits))
    )
      return true;
  }
  if (item?.identifiers.some((i) => i.kind === 'serial' && i.value.includes(normalizeSerial(q)))) return true;
  return matchesWords(q, contact?.name, item ? deviceText(store, item) : '', r.faultNote);
}

export function listRepairs(scope: ShopScope, query: RepairListQuery, pageSize: number) {
  const { store } = scope;
  const now = store.now();
  let rows = store.state.repairs.filter((r) => r.shopId === scope.shop.id && inScope(scope, r.branchId));
  if (query.contactId) rows = rows.filter((r) => r.contactId === query.contactId);
  if (query.q) rows = rows.filter((r) => matchesQuery(store, r, query.q!));
  const counts = Object.fromEntries(
    Object.entries(VIEW_STATUSES).map(([view, test]) => [view, rows.filter(test).length]),
  );
  if (!query.q) {
    if (query.due === 'overdue') rows = rows.filter((r) => isOverdue(r, now));
    else if (query.due === 'today') rows = rows.filter((r) => isDueToday(r, now));
    else if (query.status) {
      const view = VIEW_STATUSES[query.status];
      rows = rows.filter(view ?? ((r) => r.status === query.status));
    }
  }
  const sort = query.sort ?? 'newest';
  rows.sort((a, b) => {
    if (sort === 'promised') {
      const pa = promiseOf(a);
      const pb = promiseOf(b);
      if (pa && pb && pa !== pb) return pa.localeCompare(pb);
      if (pa && !pb) return -1;
      if (!pa && pb) return 1;
    }
    const order = a.createdAt.localeCompare(b.createdAt) || a.ticketNo - b.ticketNo;
    return sort === 'oldest' || sort === 'promised' ? order : -order;
  });
  const { rows: slice, next } = page(rows, query.offset, pageSize);
  return { repairs: slice.map((r) => repairListRow(store, r)), next, ...(query.offset === 0 ? { counts } : {}) };
}

function checkPasscode(category: string, passcode: PasscodeValue | null | undefined) {
  if (passcode && !passcodeKindsFor(category).includes(passcode.kind)) {
    fail('validation_failed', {
      issues: [{ path: ['passcode', 'kind'], message: 'not offered for this kind of device' }],
    });
  }
}

function intakeFields(input: RepairIntake) {
  return {
    faults: [...input.faults, ...input.customFaults],
    faultNote: input.faultNote ?? null,
    accessories: [...input.accessories, ...input.customAccessories],
    preexistingDamage: input.preexistingDamage ?? null,
    promisedAt: input.promisedAt ?? null,
    promisedUntil: input.promisedUntil ?? null,
    promisedAllDay: input.promisedAllDay,
    estimate: input.estimate ?? null,
    estimateMax: input.estimateMax ?? null,
  };
}

function resolveDevice(scope: ShopScope, ref: DeviceRef, contactId: string, branchId: string) {
  if ('itemId' in ref) return findItem(scope, ref.itemId);
  return createUnit(scope, ref, { ownership: 'customer', branchId, contactId });
}

export function createRepair(scope: ShopScope, input: RepairCreateInput): RepairRecord {
  const { store } = scope;
  const branch = usableBranch(scope, input.branchId);
  const contact = findContact(scope, input.contactId);
  const item = resolveDevice(scope, input.item, contact.id, branch.id);
  checkPasscode(item.category, input.passcode);
  if (input.warrantyOfRepairId) {
    const covered = store.state.repairs.find((r) => r.id === input.warrantyOfRepairId && r.shopId === scope.shop.id);
    const today = istanbulToday(store.now());
    if (
      !covered ||
      covered.itemId !== item.id ||
      !covered.deliveredAt ||
      !covered.warrantyUntil ||
      covered.warrantyUntil < today
    ) {
      fail('warranty_invalid');
    }
  }
  const at = store.nowIso();
  const repair: RepairRecord = {
    id: store.newId(),
    shopId: scope.shop.id,
    ticketNo: scope.shop.nextTicketNo++,
    status: 'received',
    branchId: branch.id,
    contactId: contact.id,
    itemId: item.id,
    ...intakeFields(input),
    passcode: input.passcode ?? null,
    approvedPrice: null,
    finalPrice: null,
    chargedPrice: null,
    warrantyDays: null,
    warrantyUntil: null,
    warrantyOfRepairId: input.warrantyOfRepairId ?? null,
    deliveredAt: null,
    deliveredBy: null,
    trackCode: newTrackCode(),
    createdAt: at,
    createdBy: scope.user.id,
    parts: [],
    events: [
      {
        id: store.newId(),
        toStatus: 'received',
        fromStatus: null,
        createdAt: at,
        byUserId: scope.user.id,
        note: null,
        undoneAt: null,
      },
    ],
    adjustments: [],
  };
  store.state.repairs.push(repair);
  return repair;
}

export function editRepair(scope: ShopScope, repairId: string, input: RepairEditInput): RepairRecord {
  const { store } = scope;
  const repair = findRepair(scope, repairId);
  const paid = repairPaid(store, repair.id);
  if (input.contactId && input.contactId !== repair.contactId) {
    const contact = findContact(scope, input.contactId);
    // After delivery an unsettled rest lives on the old customer's account, where it may already have been collected.
    if (repair.deliveredAt && (repair.finalPrice ?? 0) !== paid) fail('repair_has_payments');
    const item = store.state.items.find((i) => i.id === repair.itemId);
    if (item && item.ownership === 'customer' && item.contactId === repair.contactId) item.contactId = contact.id;
    repair.contactId = contact.id;
  }
  if (input.item) repair.itemId = resolveDevice(scope, input.item, repair.contactId, repair.branchId).id;
  const item = store.state.items.find((i) => i.id === repair.itemId)!;
  Object.assign(repair, intakeFields(input));
  if (input.passcode !== undefined) {
    checkPasscode(item.category, input.passcode);
    repair.passcode = input.passcode;
  } else if (input.item) {
    checkPasscode(item.category, repair.passcode);
  }
  if (input.finalPrice !== undefined) {
    if (repair.deliveredAt && input.finalPrice < paid) fail('overpaid', { paid });
    if (repair.deliveredAt && repair.finalPrice !== null && input.finalPrice !== repair.finalPrice) {
      repair.adjustments.push({
        id: store.newId(),
        amount: input.finalPrice - repair.finalPrice,
        createdAt: store.nowIso(),
        byUserId: scope.user.id,
      });
    }
    repair.finalPrice = input.finalPrice;
  }
  if (input.warrantyDays !== undefined && repair.status === 'delivered' && repair.deliveredAt) {
    repair.warrantyDays = input.warrantyDays;
    repair.warrantyUntil =
      input.warrantyDays > 0 ? addDays(istanbulToday(new Date(repair.deliveredAt)), input.warrantyDays) : null;
  }
  return repair;
}

function open(repair: RepairRecord) {
  if (repair.deliveredAt) fail('repair_closed');
}

export function changeStatus(scope: ShopScope, repairId: string, input: StatusChangeInput) {
  const { store } = scope;
  const repair = findRepair(scope, repairId);
  open(repair);
  if (input.to === repair.status) fail('repair_changed', { status: repair.status });
  const event = {
    id: store.newId(),
    toStatus: input.to,
    fromStatus: repair.status,
    createdAt: store.nowIso(),
    byUserId: scope.user.id,
    note: input.note && input.note.length > 0 ? input.note : null,
    undoneAt: null,
    previousApprovedPrice: repair.approvedPrice,
  };
  // The quote sent with a request for approval is the price the customer is asked to approve.
  if (input.to === 'awaiting_approval' && input.price !== undefined) repair.approvedPrice = input.price;
  repair.status = input.to;
  repair.events.push(event);
  return { repair, eventId: event.id };
}

export function undoStatus(scope: ShopScope, repairId: string, eventId: string) {
  const repair = findRepair(scope, repairId);
  open(repair);
  const live = repair.events.filter((e) => !e.undoneAt);
  const last = live.at(-1);
  if (!last || last.id !== eventId || last.fromStatus === null) fail('repair_changed');
  last.undoneAt = scope.store.nowIso();
  repair.status = last.fromStatus;
  if (last.previousApprovedPrice !== undefined) repair.approvedPrice = last.previousApprovedPrice;
  return repair;
}

export function addPart(scope: ShopScope, repairId: string, input: { name: string; qty: number; unitCost?: number }) {
  const repair = findRepair(scope, repairId);
  open(repair);
  repair.parts.push({
    id: scope.store.newId(),
    name: input.name,
    qty: input.qty,
    unitCost: input.unitCost ?? null,
    createdAt: scope.store.nowIso(),
  });
  return repair;
}

export function removePart(scope: ShopScope, repairId: string, partId: string) {
  const repair = findRepair(scope, repairId);
  open(repair);
  const index = repair.parts.findIndex((p) => p.id === partId);
  if (index < 0) notFound();
  repair.parts.splice(index, 1);
  return repair;
}

function repairPayment(scope: ShopScope, repair: RepairRecord, input: PaymentInput): PaymentRecord {
  return newPayment(scope, repair.branchId, input, { repairId: repair.id });
}

export function takeRepairPayment(scope: ShopScope, repairId: string, input: PaymentInput) {
  const repair = findRepair(scope, repairId);
  open(repair);
  if (input.direction === 'out' && input.amount > repairPaid(scope.store, repair.id)) {
    fail('validation_failed', { issues: [{ path: ['amount'], message: 'refund above what was paid' }] });
  }
  scope.store.state.payments.push(repairPayment(scope, repair, input));
  return repair;
}

export function deliverRepair(scope: ShopScope, repairId: string, input: DeliverInput) {
  const { store } = scope;
  const repair = findRepair(scope, repairId);
  open(repair);
  if (repair.status !== 'ready' && repair.status !== 'returned_unrepaired')
    fail('repair_changed', { status: repair.status });
  const paid = repairPaid(store, repair.id);
  const taken = sum(input.payments.filter((p) => p.direction === 'in').map((p) => p.amount));
  const refunded = sum(input.payments.filter((p) => p.direction === 'out').map((p) => p.amount));
  if (taken > Math.max(input.finalPrice - paid, 0)) fail('overpaid', { owed: Math.max(input.finalPrice - paid, 0) });
  if (refunded > Math.max(paid - input.finalPrice, 0)) {
    fail('validation_failed', { issues: [{ path: ['payments'], message: 'refund above the overpayment' }] });
  }
  const at = store.nowIso();
  const status = input.outcome === 'repaired' ? 'delivered' : 'returned_unrepaired';
  if (status !== repair.status) {
    repair.events.push({
      id: store.newId(),
      toStatus: status,
      fromStatus: repair.status,
      createdAt: at,
      byUserId: scope.user.id,
      note: input.note && input.note.length > 0 ? input.note : null,
      undoneAt: null,
    });
  }
  repair.status = status;
  repair.finalPrice = input.finalPrice;
  repair.chargedPrice = input.finalPrice;
  if (input.outcome === 'repaired') {
    const days = input.warrantyDays ?? scope.shop.repairWarrantyDays ?? 180;
    repair.warrantyDays = days;
    repair.warrantyUntil = days > 0 ? addDays(istanbulToday(store.now()), days) : null;
  } else {
    repair.warrantyDays = null;
    repair.warrantyUntil = null;
  }
  repair.deliveredAt = at;
  repair.deliveredBy = scope.user.id;
  for (const payment of input.payments) store.state.payments.push(repairPayment(scope, repair, payment));
  return repair;
}

export function renewTrackCode(scope: ShopScope, repairId: string) {
  const repair = findRepair(scope, repairId);
  repair.trackCode = newTrackCode();
  return repair;
}

export function repairPasscode(scope: ShopScope, repairId: string) {
  const repair = findRepair(scope, repairId);
  if (!repair.passcode) notFound();
  notePersonalRead(scope, { read: 'passcode', repairId: repair.id });
  return { kind: repair.passcode.kind, value: repair.passcode.value };
}
