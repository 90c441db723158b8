import { worstEdevletResult } from '../../../../apps/desktop/domain/devices.ts';
import { classifyEdevletStatus } from '../../../../apps/desktop/domain/edevlet.ts';
import { digitsOnly } from '../../../../apps/desktop/domain/identifiers.ts';
import { fail } from '../http/errors.ts';
import type {
  ItemRecord,
  PaymentRecord,
  PurchaseLineRecord,
  PurchaseRecord,
  SaleLineRecord,
  SaleRecord,
} from '../store/types.ts';
import { branchName, inScope, reachable, usableBranch, userName, type ShopScope } from './access.ts';
import { notePersonalRead } from './audit.ts';
import { findContact } from './contacts.ts';
import { createUnit, deviceText, findItem } from './items.ts';
import { findProduct, levelOf, productAnswer, putStock, takeStock } from './products.ts';
import { markVoided, newPayment, notVoided } from './records.ts';
import { matchesWords, notFound, page, sum } from './util.ts';
import type {
  DealPayment,
  SaleInput,
  DevicePurchaseInput,
  ProductPurchaseInput,
  DealListQuery,
  ImeiCheckInput,
} from './inputs.ts';

/** How long a stored e-Devlet query may back a purchase. */
const IMEI_CHECK_VALID_MS = 24 * 3600 * 1000;

function dealPayments(
  scope: ShopScope,
  branchId: string,
  payments: DealPayment[],
  direction: 'in' | 'out',
  link: { saleId?: string; purchaseId?: string; contactId: string | null },
): PaymentRecord[] {
  return payments.map((p) => newPayment(scope, branchId, { amount: p.amount, method: p.method, direction }, link));
}

/**
 * Payments above the total are refused; a rest left unpaid needs a contact to
 * carry it: the buyer of a sale, the seller of a purchase, each named as such.
 */
function checkSettlement(
  total: number,
  payments: DealPayment[],
  contactId: string | undefined,
  party: 'buyer' | 'seller',
) {
  const paid = sum(payments.map((p) => p.amount));
  if (paid > total)
    fail('validation_failed', { issues: [{ path: ['payments'], message: 'payments above the total' }] });
  if (paid < total && !contactId) fail(party === 'buyer' ? 'credit_needs_contact' : 'credit_needs_seller');
}

export function createSale(scope: ShopScope, input: SaleInput) {
  const { store } = scope;
  const contact = input.contactId ? findContact(scope, input.contactId) : null;
  const items = new Map<string, ItemRecord>();
  for (const line of input.lines) if ('itemId' in line) items.set(line.itemId, findItem(scope, line.itemId));
  // A basket of devices alone sells from the branch that holds them.
  const branchId = input.branchId ?? [...items.values()][0]?.branchId;
  if (!branchId)
    fail('validation_failed', { issues: [{ path: ['branchId'], message: 'a branch is needed for products' }] });
  const branch = usableBranch(scope, branchId);
  const saleId = store.newId();
  const lines: SaleLineRecord[] = [];
  for (const line of input.lines) {
    if ('itemId' in line) {
      const item = items.get(line.itemId)!;
      if (item.ownership !== 'stock' || item.branchId !== branch.id) fail('item_not_in_stock', { itemId: item.id });
      lines.push({
        id: store.newId(),
        itemId: item.id,
        productId: null,
        label: deviceText(store, item),
        price: line.price,
        quantity: 1,
        warrantyDays: line.warrantyDays,
        costSnapshot: item.cost,
        belowMin: item.minPrice !== null && line.price < item.minPrice,
      });
      item.ownership = 'sold';
      item.contactId = contact?.id ?? null;
    } else {
      const product = findProduct(scope, line.productId);
      if (product.archivedAt) fail('product_archived', { productId: product.id });
      const cost = productAnswer(scope, product).avgCost;
      takeStock(scope, product, branch.id, line.quantity, { kind: 'sale', saleId, purchaseId: null });
      lines.push({
        id: store.newId(),
        itemId: null,
        productId: product.id,
        label: product.name,
        price: line.price,
        quantity: line.quantity,
        warrantyDays: 0,
        costSnapshot: cost,
        belowMin: product.minPrice !== null && line.price < product.minPrice,
      });
    }
  }
  const total = sum(lines.map((l) => l.price * l.quantity));
  checkSettlement(total, input.payments, contact?.id, 'buyer');
  const sale: SaleRecord = {
    id: saleId,
    shopId: scope.shop.id,
    branchId: branch.id,
    contactId: contact?.id ?? null,
    lines,
    total,
    byUserId: scope.user.id,
    createdAt: store.nowIso(),
    ...notVoided(),
  };
  store.state.sales.push(sale);
  store.state.payments.push(
    ...dealPayments(scope, branch.id, input.payments, 'in', { saleId, contactId: sale.contactId }),
  );
  return sale;
}

function checkEdevlet(scope: ShopScope, input: DevicePurchaseInput, imeis: string[]) {
  const marks = input.edevletResults ?? [];
  if (input.edevletResult === 'stolen' || marks.some((m) => m.result === 'stolen')) fail('device_stolen');
  const now = scope.store.now().getTime();
  for (const mark of marks) {
    if (!mark.queryId) continue;
    const check = scope.store.state.imeiChecks.find((c) => c.id === mark.queryId && c.shopId === scope.shop.id);
    // A stored query must be of this device, recent, and say what the mark says.
    if (
      !check ||
      check.imei !== digitsOnly(mark.imei) ||
      !imeis.includes(check.imei) ||
      now - Date.parse(check.checkedAt) > IMEI_CHECK_VALID_MS ||
      (check.result !== null && check.result !== mark.result)
    ) {
      fail('imei_check_invalid', { imei: mark.imei });
    }
    if (check.result === 'stolen') fail('device_stolen');
  }
}

export function createDevicePurchase(scope: ShopScope, input: DevicePurchaseInput) {
  const { store } = scope;
  const branch = usableBranch(scope, input.branchId);
  const contact = input.contactId ? findContact(scope, input.contactId) : null;
  checkSettlement(input.price, input.payments, contact?.id, 'seller');
  const purchaseId = store.newId();
  let item: ItemRecord;
  let before: PurchaseLineRecord['before'];
  if ('itemId' in input.item) {
    item = findItem(scope, input.item.itemId);
    if (item.ownership === 'stock') fail('item_in_stock');
    before = {
      existed: true,
      ownership: item.ownership,
      branchId: item.branchId,
      contactId: item.contactId,
      cost: item.cost,
      stockSince: item.stockSince,
    };
  } else {
    item = createUnit(scope, input.item, { ownership: 'stock', branchId: branch.id, contactId: null });
    before = {
      existed: false,
      ownership: 'customer',
      branchId: branch.id,
      contactId: contact?.id ?? null,
      cost: null,
      stockSince: null,
    };
  }
  const imeis = item.identifiers.filter((i) => i.kind === 'imei').map((i) => i.value);
  checkEdevlet(scope, input, imeis);
  const details = input.details;
  const simByImei = new Map(details.simUse.map((s) => [s.imei, s]));
  item.identifiers = item.identifiers.map((identifier) => {
    if (identifier.kind !== 'imei') return identifier;
    const sim = details.origin === 'abroad' ? simByImei.get(identifier.value) : undefined;
    if (!sim) return { kind: identifier.kind, value: identifier.value };
    return sim.registered
      ? {
          kind: 'imei',
          value: identifier.value,
          registered: true,
          registeredAt: sim.registeredAt ?? null,
          simSince: null,
          simUnknown: false,
        }
      : {
          kind: 'imei',
          value: identifier.value,
          registered: false,
          registeredAt: null,
          simSince: sim.since ?? null,
          simUnknown: sim.unknown,
        };
  });
  Object.assign(item, {
    ownership: 'stock',
    branchId: branch.id,
    contactId: null,
    cost: input.price,
    condition: details.condition,
    refurbished: details.refurbished,
    origin: details.origin,
    batteryHealth: details.batteryHealth ?? null,
    warrantyEnd: details.warrantyEnd ?? null,
    boxContents: details.boxContents,
    note: details.note ?? null,
    listPrice: details.listPrice ?? null,
    minPrice: details.minPrice ?? null,
    stockSince: store.nowIso(),
  });
  if (contact && input.nationalId && !contact.nationalId) contact.nationalId = input.nationalId;
  const marks = (input.edevletResults ?? []).map((m) => ({
    imei: digitsOnly(m.imei),
    result: m.result,
    queryId: m.queryId ?? null,
  }));
  const purchase: PurchaseRecord = {
    id: purchaseId,
    shopId: scope.shop.id,
    branchId: branch.id,
    kind: 'device',
    contactId: contact?.id ?? null,
    sellerType: input.seller ?? null,
    nationalId: input.nationalId ?? null,
    edevletResult: input.edevletResult ?? worstEdevletResult(marks) ?? null,
    edevletResults: marks,
    lines: [
      {
        id: store.newId(),
        itemId: item.id,
        productId: null,
        label: deviceText(store, item),
        price: input.price,
        quantity: 1,
        before,
      },
    ],
    total: input.price,
    byUserId: scope.user.id,
    createdAt: store.nowIso(),
    ...notVoided(),
  };
  store.state.purchases.push(purchase);
  store.state.payments.push(
    ...dealPayments(scope, branch.id, input.payments, 'out', { purchaseId, contactId: purchase.contactId }),
  );
  return { purchaseId, itemId: item.id };
}

export function createProductPurchase(scope: ShopScope, input: ProductPurchaseInput) {
  const { store } = scope;
  const branch = usableBranch(scope, input.branchId);
  const contact = input.contactId ? findContact(scope, input.contactId) : null;
  const total = sum(input.lines.map((l) => l.quantity * l.unitCost));
  checkSettlement(total, input.payments, contact?.id, 'seller');
  const purchaseId = store.newId();
  const lines: PurchaseLineRecord[] = input.lines.map((line) => {
    const product = findProduct(scope, line.productId);
    if (product.archivedAt) fail('product_archived', { productId: product.id });
    putStock(scope, product, branch.id, line.quantity, line.unitCost, {
      kind: 'purchase',
      reason: null,
      saleId: null,
      purchaseId,
    });
    return {
      id: store.newId(),
      itemId: null,
      productId: product.id,
      label: product.name,
      price: line.unitCost,
      quantity: line.quantity,
      before: null,
    };
  });
  const purchase: PurchaseRecord = {
    id: purchaseId,
    shopId: scope.shop.id,
    branchId: branch.id,
    kind: 'products',
    contactId: contact?.id ?? null,
    sellerType: null,
    nationalId: null,
    edevletResult: null,
    edevletResults: [],
    lines,
    total,
    byUserId: scope.user.id,
    createdAt: store.nowIso(),
    ...notVoided(),
  };
  store.state.purchases.push(purchase);
  store.state.payments.push(
    ...dealPayments(scope, branch.id, input.payments, 'out', { purchaseId, contactId: purchase.contactId }),
  );
  return { purchaseId };
}

function findSale(scope: ShopScope, saleId: string) {
  return reachable(
    scope,
    scope.store.state.sales.find((s) => s.id === saleId && s.shopId === scope.shop.id),
  );
}

function findPurchase(scope: ShopScope, purchaseId: string) {
  return reachable(
    scope,
    scope.store.state.purchases.find((p) => p.id === purchaseId && p.shopId === scope.shop.id),
  );
}

/** The last live deal that moved a unit, of either kind. */
function lastDealOf(scope: ShopScope, itemId: string) {
  const deals = [
    ...scope.store.state.sales.filter((s) => !s.voidedAt && s.lines.some((l) => l.itemId === itemId)),
    ...scope.store.state.purchases.filter((p) => !p.voidedAt && p.lines.some((l) => l.itemId === itemId)),
  ];
  return deals.sort((a, b) => b.createdAt.localeCompare(a.createdAt))[0];
}

function voidDealPayments(scope: ShopScope, link: { saleId?: string; purchaseId?: string }, reason: string) {
  for (const payment of scope.store.state.payments) {
    if (payment.voidedAt) continue;
    if (
      (link.saleId && payment.saleId === link.saleId) ||
      (link.purchaseId && payment.purchaseId === link.purchaseId)
    ) {
      markVoided(scope, payment, reason);
    }
  }
}

/** A voided sale takes its devices and products back into stock and its payments back to the buyer. */
export function voidSale(scope: ShopScope, saleId: string, reason: string) {
  const sale = findSale(scope, saleId);
  if (sale.voidedAt) fail('already_voided');
  for (const line of sale.lines) {
    if (line.itemId) {
      const item = scope.store.state.items.find((i) => i.id === line.itemId)!;
      if (item.ownership !== 'sold' || lastDealOf(scope, item.id)?.id !== sale.id)
        fail('item_moved', { itemId: item.id });
      item.ownership = 'stock';
      item.branchId = sale.branchId;
      item.contactId = null;
    } else if (line.productId) {
      const product = findProduct(scope, line.productId);
      putStock(scope, product, sale.branchId, line.quantity, null, {
        kind: 'void',
        reason: null,
        saleId: sale.id,
        purchaseId: null,
      });
    }
  }
  markVoided(scope, sale, reason);
  voidDealPayments(scope, { saleId: sale.id }, reason);
}

/** A voided purchase takes its goods out of stock again and its payments back from the seller. */
export function voidPurchase(scope: ShopScope, purchaseId: string, reason: string) {
  const purchase = findPurchase(scope, purchaseId);
  if (purchase.voidedAt) fail('already_voided');
  for (const line of purchase.lines) {
    if (line.itemId) {
      const item = scope.store.state.items.find((i) => i.id === line.itemId)!;
      if (item.ownership === 'sold') fail('item_sold', { itemId: item.id });
      if (item.ownership !== 'stock' || lastDealOf(scope, item.id)?.id !== purchase.id)
        fail('item_moved', { itemId: item.id });
      if (scope.store.state.repairs.some((r) => r.itemId === item.id && r.createdAt >= purchase.createdAt))
        fail('item_has_repairs', { itemId: item.id });
      const before = line.before!;
      item.ownership = before.ownership;
      item.branchId = before.branchId;
      item.contactId = before.contactId;
      item.cost = before.cost;
      item.stockSince = before.stockSince;
    } else if (line.productId) {
      const product = findProduct(scope, line.productId);
      const available = levelOf(scope.store, product.id, purchase.branchId);
      if (available < line.quantity)
        fail('insufficient_stock', { productId: product.id, available: Math.max(available, 0) });
      takeStock(scope, product, purchase.branchId, line.quantity, {
        kind: 'void',
        saleId: null,
        purchaseId: purchase.id,
      });
    }
  }
  markVoided(scope, purchase, reason);
  voidDealPayments(scope, { purchaseId: purchase.id }, reason);
}

/** What was paid on a deal; a voided deal shows what had been paid before its void. */
function paidOf(scope: ShopScope, deal: { id: string; voidedAt: string | null }, kind: 'sale' | 'purchase') {
  return sum(
    scope.store.state.payments
      .filter((p) => (kind === 'sale' ? p.saleId : p.purchaseId) === deal.id && (!p.voidedAt || deal.voidedAt !== null))
      .map((p) => p.amount),
  );
}

function contactRef(scope: ShopScope, contactId: string | null) {
  if (!contactId) return null;
  const contact = scope.store.state.contacts.find((c) => c.id === contactId);
  return contact ? { id: contact.id, name: contact.name } : null;
}

function lineRef(line: {
  itemId: string | null;
  productId: string | null;
}): { itemId: string } | { productId: string } {
  return line.itemId ? { itemId: line.itemId } : { productId: line.productId! };
}

export function saleDetail(scope: ShopScope, saleId: string) {
  const sale = findSale(scope, saleId);
  return {
    deal: {
      contact: contactRef(scope, sale.contactId),
      sellerName: null,
      createdAt: sale.createdAt,
      voidedAt: sale.voidedAt,
      voidReason: sale.voidReason,
      branch: branchName(scope.store, sale.branchId),
      createdBy: userName(scope.store, sale.byUserId),
      total: sale.total,
      paid: paidOf(scope, sale, 'sale'),
    },
    lines: sale.lines.map((l) => ({
      id: l.id,
      label: l.label,
      price: l.price,
      quantity: l.quantity,
      ...lineRef(l),
      belowMin: l.belowMin,
    })),
  };
}

export function purchaseDetail(scope: ShopScope, purchaseId: string) {
  const purchase = findPurchase(scope, purchaseId);
  const contact = contactRef(scope, purchase.contactId);
  return {
    deal: {
      contact,
      sellerName: contact?.name ?? null,
      createdAt: purchase.createdAt,
      voidedAt: purchase.voidedAt,
      voidReason: purchase.voidReason,
      branch: branchName(scope.store, purchase.branchId),
      createdBy: userName(scope.store, purchase.byUserId),
      total: purchase.total,
      paid: paidOf(scope, purchase, 'purchase'),
    },
    lines: purchase.lines.map((l) => ({
      id: l.id,
      label: l.label,
      price: l.price,
      quantity: l.quantity,
      ...lineRef(l),
      belowMin: false,
    })),
  };
}

export function purchaseNationalId(scope: ShopScope, purchaseId: string) {
  const purchase = findPurchase(scope, purchaseId);
  const nationalId =
    purchase.nationalId ??
    (purchase.contactId ? scope.store.state.contacts.find((c) => c.id === purchase.contactId)?.nationalId : null);
  if (!nationalId) notFound();
  notePersonalRead(scope, { read: 'national_id', purchaseId: purchase.id });
  return { nationalId };
}

export function listDeals(scope: ShopScope, query: DealListQuery, pageSize: number) {
  const { store } = scope;
  const contactName = (id: string | null) =>
    id ? (store.state.contacts.find((c) => c.id === id)?.name ?? null) : null;
  const deals = (query.kind === 'sale' ? store.state.sales : store.state.purchases)
    .filter((d) => d.shopId === scope.shop.id && inScope(scope, d.branchId))
    .map((d, index) => ({
      index,
      record: d,
      row: {
        id: d.id,
        kind: query.kind,
        device: d.lines.map((l) => (l.quantity > 1 ? `${l.quantity} × ${l.label}` : l.label)).join(', '),
        price: d.total,
        who: contactName(d.contactId),
        createdAt: d.createdAt,
        branch: branchName(store, d.branchId),
        voidedAt: d.voidedAt,
      },
    }));
  let rows = deals;
  if (query.q) {
    const q = query.q;
    const qDigits = digitsOnly(q);
    rows = rows.filter(({ record, row }) => {
      if (matchesWords(q, row.device, row.who)) return true;
      if (qDigits.length >= 4) {
        return record.lines.some((l) => {
          const item = l.itemId ? store.state.items.find((i) => i.id === l.itemId) : undefined;
          return item?.identifiers.some((i) => i.value.includes(qDigits)) ?? false;
        });
      }
      return false;
    });
  }
  const sort = query.sort ?? 'newest';
  rows.sort((a, b) => {
    if (sort === 'amountDesc')
      return b.row.price - a.row.price || b.row.createdAt.localeCompare(a.row.createdAt) || b.index - a.index;
    const order = a.row.createdAt.localeCompare(b.row.createdAt) || a.index - b.index;
    return sort === 'oldest' ? order : -order;
  });
  const { rows: slice, next } = page(rows, query.offset, pageSize);
  return { deals: slice.map((d) => d.row), next };
}

/** Stores a finished e-Devlet query and answers its classification with a query id a purchase can cite. */
export function storeImeiCheck(scope: ShopScope, input: ImeiCheckInput) {
  const branch = usableBranch(scope, input.branchId, false);
  const check = {
    id: scope.store.newId(),
    shopId: scope.shop.id,
    branchId: branch.id,
    imei: digitsOnly(input.imei),
    statusText: input.statusText,
    model: input.model,
    source: input.source,
    providerDate: input.providerDate,
    result: classifyEdevletStatus(input.statusText),
    checkedAt: scope.store.nowIso(),
    byUserId: scope.user.id,
  };
  scope.store.state.imeiChecks.push(check);
  return {
    result: check.result,
    statusText: check.statusText,
    model: check.model,
    checkedAt: check.checkedAt,
    queryId: check.id,
  };
}
