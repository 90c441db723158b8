import { registrationLockUntil, simDaysLeft } from '../../../../apps/desktop/domain/devices.ts';
import { fail } from '../http/errors.ts';
import type { Store } from '../store/store.ts';
import type { IdentifierRecord, ItemRecord, Ownership } from '../store/types.ts';
import { reachable, type ShopScope } from './access.ts';
import { istanbulToday } from './util.ts';
import type { NewUnitInput } from './inputs.ts';

export function storageText(gb: number): string {
  return gb >= 1024 && gb % 1024 === 0 ? `${gb / 1024} TB` : `${gb} GB`;
}

/** The display name of a unit: brand and model (or the typed name), storage and colour, joined by " · ". */
export function deviceText(store: Store, item: ItemRecord): string {
  const model = item.modelId ? store.state.models.find((m) => m.id === item.modelId) : undefined;
  const name = model ? `${model.brand} ${model.name}` : (item.customName ?? '');
  return [name, item.storageGb ? storageText(item.storageGb) : null, item.color].filter(Boolean).join(' · ');
}

export function findItem(scope: ShopScope, itemId: string): ItemRecord {
  return reachable(
    scope,
    scope.store.state.items.find((i) => i.id === itemId && i.shopId === scope.shop.id),
  );
}

/** The unit of the shop that carries this identifier, if any. */
export function itemByIdentifier(store: Store, shopId: string, kind: 'imei' | 'serial', value: string) {
  return store.state.items.find(
    (i) => i.shopId === shopId && i.identifiers.some((id) => id.kind === kind && id.value === value),
  );
}

/** Refuses identifiers that another unit of the shop already carries. */
export function checkIdentifiersFree(
  store: Store,
  shopId: string,
  identifiers: { kind: 'imei' | 'serial'; value: string }[],
  exceptItemId?: string,
) {
  for (const identifier of identifiers) {
    const owner = itemByIdentifier(store, shopId, identifier.kind, identifier.value);
    if (owner && owner.id !== exceptItemId)
      fail('identifier_exists', { itemId: owner.id, kind: identifier.kind, value: identifier.value });
  }
}

export function createUnit(
  scope: ShopScope,
  input: NewUnitInput,
  placement: { ownership: Ownership; branchId: string; contactId: string | null },
): ItemRecord {
  const { store } = scope;
  let category = input.category;
  if (input.modelId) {
    const model = store.state.models.find(
      (m) => m.id === input.modelId && (m.shopId === null || m.shopId === scope.shop.id),
    );
    if (!model) fail('validation_failed', { issues: [{ path: ['item', 'modelId'], message: 'unknown model' }] });
    category = model.category;
  }
  checkIdentifiersFree(store, scope.shop.id, input.identifiers);
  const item: ItemRecord = {
    id: store.newId(),
    shopId: scope.shop.id,
    modelId: input.modelId ?? null,
    customName: input.modelId ? null : (input.customName ?? null),
    category,
    storageGb: input.attributes.storageGb ?? null,
    color: input.attributes.color ?? null,
    ownership: placement.ownership,
    contactId: placement.contactId,
    condition: null,
    refurbished: false,
    origin: 'tr',
    branchId: placement.branchId,
    cost: null,
    listPrice: null,
    minPrice: null,
    batteryHealth: null,
    warrantyEnd: null,
    identifiers: input.identifiers.map((i) => ({ kind: i.kind, value: i.value })),
    boxContents: [],
    note: null,
    createdAt: store.nowIso(),
    stockSince: null,
  };
  store.state.items.push(item);
  return item;
}

/** The running repair warranty of a unit: its latest delivered ticket whose warranty has not ended. */
export function runningWarranty(store: Store, item: ItemRecord) {
  const today = istanbulToday(store.now());
  const covering = store.state.repairs
    .filter((r) => r.itemId === item.id && r.deliveredAt && r.warrantyUntil && r.warrantyUntil >= today)
    .sort((a, b) => (b.deliveredAt ?? '').localeCompare(a.deliveredAt ?? ''))[0];
  if (!covering) return null;
  const faults = [...covering.faults];
  return { repairId: covering.id, ticketNo: covering.ticketNo, faults, until: covering.warrantyUntil! };
}

function simState(item: ItemRecord, today: string) {
  if (item.origin !== 'abroad') return null;
  const imeis = item.identifiers.filter((i) => i.kind === 'imei' && !i.registered);
  if (imeis.length === 0) return null;
  let unknown = false;
  let daysLeft: number | null = null;
  for (const identifier of imeis) {
    const left = simDaysLeft(identifier, today);
    if (left === undefined) unknown = true;
    else daysLeft = daysLeft === null ? left : Math.min(daysLeft, left);
  }
  return { daysLeft: daysLeft ?? 0, unknown };
}

function identifierAnswer(identifier: IdentifierRecord) {
  return {
    kind: identifier.kind,
    value: identifier.value,
    registered: identifier.registered ?? false,
    registeredAt: identifier.registeredAt ?? null,
    simSince: identifier.simSince ?? null,
    simUnknown: identifier.simUnknown ?? false,
  };
}

export function itemAnswer(store: Store, item: ItemRecord) {
  const today = istanbulToday(store.now());
  return {
    id: item.id,
    device: deviceText(store, item),
    category: item.category,
    ownership: item.ownership,
    condition: item.condition,
    refurbished: item.refurbished,
    origin: item.origin,
    branchId: item.branchId,
    cost: item.cost,
    listPrice: item.listPrice,
    minPrice: item.minPrice,
    batteryHealth: item.batteryHealth,
    warrantyEnd: item.warrantyEnd,
    identifiers: item.identifiers.map(identifierAnswer),
    boxContents: item.boxContents,
    note: item.note,
    sim: simState(item, today),
    simLock: registrationLockUntil(item.identifiers, today) ?? null,
  };
}

export function stockRow(store: Store, item: ItemRecord) {
  const full = itemAnswer(store, item);
  return {
    id: full.id,
    device: full.device,
    category: full.category,
    identifiers: full.identifiers,
    listPrice: full.listPrice,
    cost: full.cost,
    minPrice: full.minPrice,
    condition: full.condition,
    refurbished: full.refurbished,
    origin: full.origin,
    branchId: full.branchId,
    ownership: full.ownership,
    sim: full.sim,
    simLock: full.simLock,
  };
}

/** The unit, its sales and purchases (newest first) and its tickets. */
export function itemDetail(scope: ShopScope, item: ItemRecord) {
  const { store } = scope;
  const contactName = (id: string | null) =>
    id ? (store.state.contacts.find((c) => c.id === id)?.name ?? null) : null;
  const sales = store.state.sales
    .filter((s) => s.lines.some((l) => l.itemId === item.id))
    .sort((a, b) => b.createdAt.localeCompare(a.createdAt))
    .map((sale) => {
      const line = sale.lines.find((l) => l.itemId === item.id)!;
      return {
        id: sale.id,
        createdAt: sale.createdAt,
        price: line.price,
        costSnapshot: line.costSnapshot,
        warrantyDays: line.warrantyDays,
        buyerName: contactName(sale.contactId),
        otherLines: sale.lines.length - 1,
        voidedAt: sale.voidedAt,
        voidReason: sale.voidReason,
      };
    });
  const purchases = store.state.purchases
    .filter((p) => p.lines.some((l) => l.itemId === item.id))
    .sort((a, b) => b.createdAt.localeCompare(a.createdAt))
    .map((purchase) => {
      const line = purchase.lines.find((l) => l.itemId === item.id)!;
      return {
        id: purchase.id,
        createdAt: purchase.createdAt,
        price: line.price,
        sellerName: contactName(purchase.contactId),
        otherLines: purchase.lines.length - 1,
        edevletResult: purchase.edevletResult,
        edevletResults: purchase.edevletResults.map((r) => ({ result: r.result })),
        hasNationalId:
          purchase.nationalId !== null ||
          (purchase.contactId !== null &&
            store.state.contacts.find((c) => c.id === purchase.contactId)?.nationalId != null),
        voidedAt: purchase.voidedAt,
        voidReason: purchase.voidReason,
      };
    });
  const repairs = store.state.repairs
    .filter((r) => r.itemId === item.id)
    .sort((a, b) => b.createdAt.localeCompare(a.createdAt))
    .map((r) => ({ id: r.id, ticketNo: r.ticketNo, createdAt: r.createdAt }));
  return { item: itemAnswer(store, item), sales, purchases, repairs };
}
