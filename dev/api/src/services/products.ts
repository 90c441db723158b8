import { fail } from '../http/errors.ts';
import type { Store } from '../store/store.ts';
import type { MovementRecord, ProductRecord } from '../store/types.ts';
import { branchName, inScope, requireRole, usableBranch, userName, type ShopScope } from './access.ts';
import { matchesWords, notFound, page, sum } from './util.ts';
import type { ProductCreateInput, ProductUpdateInput, ProductListQuery, StockAdjustInput } from './inputs.ts';

const trCollator = new Intl.Collator('tr-TR');

/** Stock is not stored: a product's quantity in a branch is the sum of its movements there. */
export function levelOf(store: Store, productId: string, branchId: string): number {
  return sum(
    store.state.movements.filter((m) => m.productId === productId && m.branchId === branchId).map((m) => m.qty),
  );
}

function levels(store: Store, productId: string, branchIds: Set<string>) {
  const byBranch = new Map<string, number>();
  for (const m of store.state.movements) {
    if (m.productId !== productId || !branchIds.has(m.branchId)) continue;
    byBranch.set(m.branchId, (byBranch.get(m.branchId) ?? 0) + m.qty);
  }
  return byBranch;
}

/** Average unit cost over the stock that came in (opening stock and live purchases); the last such cost. */
function costs(store: Store, productId: string) {
  const incoming = store.state.movements
    .filter(
      (m) =>
        m.productId === productId &&
        m.unitCost !== null &&
        m.qty > 0 &&
        (m.kind === 'purchase' || m.reason === 'opening'),
    )
    .filter((m) => !m.purchaseId || !store.state.purchases.find((p) => p.id === m.purchaseId)?.voidedAt)
    .sort((a, b) => a.createdAt.localeCompare(b.createdAt));
  const units = sum(incoming.map((m) => m.qty));
  const avgCost = units > 0 ? Math.round(sum(incoming.map((m) => m.qty * m.unitCost!)) / units) : null;
  return { avgCost, lastCost: incoming.at(-1)?.unitCost ?? null };
}

export function productAnswer(scope: ShopScope, product: ProductRecord, branchIds: Set<string> = scope.scopeBranchIds) {
  const { avgCost, lastCost } = costs(scope.store, product.id);
  return {
    id: product.id,
    name: product.name,
    category: product.category,
    description: product.description,
    barcode: product.barcode,
    listPrice: product.listPrice,
    minPrice: product.minPrice,
    avgCost,
    lastCost,
    archivedAt: product.archivedAt,
    units: sum(levels(scope.store, product.id, branchIds).values()),
  };
}

export function findProduct(scope: ShopScope, productId: string): ProductRecord {
  const product = scope.store.state.products.find((p) => p.id === productId && p.shopId === scope.shop.id);
  if (!product) notFound();
  return product;
}

function checkBarcode(scope: ShopScope, barcode: string | null | undefined, exceptId?: string) {
  if (!barcode) return;
  const other = scope.store.state.products.find(
    (p) => p.shopId === scope.shop.id && p.barcode === barcode && p.id !== exceptId,
  );
  if (other) fail('barcode_taken', { productId: other.id });
}

function move(scope: ShopScope, fields: Omit<MovementRecord, 'id' | 'shopId' | 'byUserId' | 'createdAt'>) {
  scope.store.state.movements.push({
    id: scope.store.newId(),
    shopId: scope.shop.id,
    byUserId: scope.user.id,
    createdAt: scope.store.nowIso(),
    ...fields,
  });
}

/** Takes stock out of a branch, refusing more than is there. */
export function takeStock(
  scope: ShopScope,
  product: ProductRecord,
  branchId: string,
  quantity: number,
  fields: Pick<MovementRecord, 'kind' | 'saleId' | 'purchaseId'>,
) {
  const available = levelOf(scope.store, product.id, branchId);
  if (available < quantity) fail('insufficient_stock', { productId: product.id, available: Math.max(available, 0) });
  move(scope, { productId: product.id, branchId, qty: -quantity, reason: null, note: null, unitCost: null, ...fields });
}

export function putStock(
  scope: ShopScope,
  product: ProductRecord,
  branchId: string,
  quantity: number,
  unitCost: number | null,
  fields: Pick<MovementRecord, 'kind' | 'saleId' | 'purchaseId' | 'reason'>,
) {
  move(scope, { productId: product.id, branchId, qty: quantity, note: null, unitCost, ...fields });
}

export function listProducts(scope: ShopScope, query: ProductListQuery, pageSize: number) {
  const { store } = scope;
  const branchIds = query.branchId ? new Set([usableBranch(scope, query.branchId, false).id]) : scope.scopeBranchIds;
  const all = store.state.products.filter(
    (p) => p.shopId === scope.shop.id && (query.archived ? p.archivedAt : !p.archivedAt),
  );
  // The categories in use, each with the number of products in it (the contract's usage map).
  const categories: Record<string, number> = {};
  for (const p of all) if (p.category) categories[p.category] = (categories[p.category] ?? 0) + 1;
  const units = new Map(all.map((p) => [p.id, sum(levels(store, p.id, branchIds).values())]));
  let rows = all;
  if (query.category) rows = rows.filter((p) => p.category === query.category);
  if (query.inStock) rows = rows.filter((p) => (units.get(p.id) ?? 0) > 0);
  if (query.q)
    rows = rows.filter(
      (p) =>
        matchesWords(query.q, p.name, p.description) ||
        p.barcode === query.q.replace(/\s+/g, '') ||
        (p.barcode ?? '').includes(query.q),
    );
  const sold = new Map<string, number>();
  if (query.sort === 'popular' || (!query.sort && !query.q)) {
    for (const sale of store.state.sales) {
      if (sale.shopId !== scope.shop.id || sale.voidedAt) continue;
      for (const line of sale.lines)
        if (line.productId) sold.set(line.productId, (sold.get(line.productId) ?? 0) + line.quantity);
    }
  }
  const byName = (a: ProductRecord, b: ProductRecord) => trCollator.compare(a.name, b.name) || a.id.localeCompare(b.id);
  const sorters: Record<string, (a: ProductRecord, b: ProductRecord) => number> = {
    nameAsc: byName,
    nameDesc: (a, b) => byName(b, a),
    lowStock: (a, b) => (units.get(a.id) ?? 0) - (units.get(b.id) ?? 0) || byName(a, b),
    priceDesc: (a, b) => b.listPrice - a.listPrice || byName(a, b),
    priceAsc: (a, b) => a.listPrice - b.listPrice || byName(a, b),
    popular: (a, b) => (sold.get(b.id) ?? 0) - (sold.get(a.id) ?? 0) || byName(a, b),
  };
  rows = [...rows].sort(sorters[query.sort ?? 'nameAsc']);
  const { rows: slice, next } = page(rows, query.offset, pageSize);
  return { products: slice.map((p) => productAnswer(scope, p, branchIds)), categories, next };
}

export function createProduct(scope: ShopScope, input: ProductCreateInput) {
  const { store } = scope;
  checkBarcode(scope, input.barcode);
  const product: ProductRecord = {
    id: store.newId(),
    shopId: scope.shop.id,
    name: input.name,
    category: input.category ?? null,
    description: input.description ?? null,
    barcode: input.barcode ?? null,
    listPrice: input.listPrice,
    minPrice: input.minPrice ?? null,
    archivedAt: null,
    createdAt: store.nowIso(),
  };
  store.state.products.push(product);
  for (const line of input.opening ?? []) {
    const branch = usableBranch(scope, line.branchId);
    putStock(scope, product, branch.id, line.quantity, line.unitCost, {
      kind: 'adjustment',
      reason: 'opening',
      saleId: null,
      purchaseId: null,
    });
  }
  return product;
}

export function updateProduct(scope: ShopScope, productId: string, input: ProductUpdateInput) {
  const product = findProduct(scope, productId);
  if (input.barcode !== undefined) checkBarcode(scope, input.barcode, product.id);
  if (input.name !== undefined) product.name = input.name;
  if (input.description !== undefined) product.description = input.description;
  if (input.category !== undefined) product.category = input.category;
  if (input.barcode !== undefined) product.barcode = input.barcode;
  if (input.listPrice !== undefined) product.listPrice = input.listPrice;
  if (input.minPrice !== undefined) product.minPrice = input.minPrice;
  return product;
}

export function productDetail(scope: ShopScope, productId: string) {
  const product = findProduct(scope, productId);
  const visible = new Set(scope.branches.map((b) => b.id));
  const byBranch = levels(scope.store, product.id, visible);
  return {
    product: productAnswer(scope, product),
    levels: scope.branches
      .filter((b) => byBranch.has(b.id))
      .map((b) => ({ branchId: b.id, branch: b.name, qty: byBranch.get(b.id) ?? 0 })),
  };
}

export function productMovements(scope: ShopScope, productId: string, offset: number, pageSize: number) {
  const product = findProduct(scope, productId);
  // Newest first; movements of one instant in the order they were made, the last first.
  const rows = scope.store.state.movements
    .map((m, index) => ({ m, index }))
    .filter(({ m }) => m.productId === product.id && inScope(scope, m.branchId))
    .sort((a, b) => b.m.createdAt.localeCompare(a.m.createdAt) || b.index - a.index)
    .map(({ m }) => m);
  const { rows: slice, next } = page(rows, offset, pageSize);
  return {
    movements: slice.map((m) => ({
      id: m.id,
      qty: m.qty,
      kind: m.kind,
      reason: m.reason,
      note: m.note,
      by: userName(scope.store, m.byUserId),
      branch: branchName(scope.store, m.branchId),
      createdAt: m.createdAt,
      saleId: m.saleId,
      purchaseId: m.purchaseId,
    })),
    next,
  };
}

export function archiveProduct(scope: ShopScope, productId: string, archived: boolean) {
  const product = findProduct(scope, productId);
  if (archived) {
    const all = new Set(scope.store.state.branches.filter((b) => b.shopId === scope.shop.id).map((b) => b.id));
    if (sum(levels(scope.store, product.id, all).values()) !== 0) fail('product_has_stock');
    product.archivedAt ??= scope.store.nowIso();
  } else {
    product.archivedAt = null;
  }
}

export function adjustStock(scope: ShopScope, productId: string, input: StockAdjustInput) {
  requireRole(scope, 'owner', 'manager');
  const product = findProduct(scope, productId);
  const branch = usableBranch(scope, input.branchId, false);
  const current = levelOf(scope.store, product.id, branch.id);
  const delta = input.mode === 'count' ? input.value - current : input.value;
  if (current + delta < 0) fail('insufficient_stock', { productId: product.id, available: current });
  if (delta === 0) return;
  scope.store.state.movements.push({
    id: scope.store.newId(),
    shopId: scope.shop.id,
    productId: product.id,
    branchId: branch.id,
    qty: delta,
    kind: 'adjustment',
    reason: input.reason,
    note: input.note ?? null,
    unitCost: null,
    byUserId: scope.user.id,
    createdAt: scope.store.nowIso(),
    saleId: null,
    purchaseId: null,
  });
}

export function productByBarcode(scope: ShopScope, code: string) {
  const barcode = code.replace(/\s+/g, '');
  const product = scope.store.state.products.find((p) => p.shopId === scope.shop.id && p.barcode === barcode);
  if (!product) notFound();
  return { product: productAnswer(scope, product) };
}
