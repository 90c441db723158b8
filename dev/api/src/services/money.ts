import { fail } from '../http/errors.ts';
import type { MoneyEntryRecord } from '../store/types.ts';
import { branchName, inScope, usableBranch, userName, type ShopScope } from './access.ts';
import { markVoided, notVoided } from './records.ts';
import { istanbulToday, notFound, page } from './util.ts';
import type { MoneyEntryInput, MoneyEntryListQuery } from './inputs.ts';

export function moneyEntryAnswer(scope: ShopScope, e: MoneyEntryRecord) {
  return {
    id: e.id,
    kind: e.kind,
    category: e.category,
    customCategory: e.customCategory,
    amount: e.amount,
    method: e.method,
    occurredOn: e.occurredOn,
    branch: branchName(scope.store, e.branchId),
    by: userName(scope.store, e.byUserId),
    createdAt: e.createdAt,
    note: e.note,
    voidedAt: e.voidedAt,
    voidReason: e.voidReason,
  };
}

/**
 * Staff see only what they entered today; owners and managers the whole book
 * of their branches.
 */
function visibleEntries(scope: ShopScope) {
  const today = istanbulToday(scope.store.now());
  return scope.store.state.moneyEntries.filter(
    (e) =>
      e.shopId === scope.shop.id &&
      inScope(scope, e.branchId) &&
      (scope.role !== 'staff' || (e.byUserId === scope.user.id && istanbulToday(new Date(e.createdAt)) === today)),
  );
}

export function listMoneyEntries(scope: ShopScope, query: MoneyEntryListQuery, pageSize: number) {
  const all = visibleEntries(scope);
  let rows = all;
  if (query.kind) rows = rows.filter((e) => e.kind === query.kind);
  if (query.category)
    rows = rows.filter((e) =>
      e.category === 'custom'
        ? e.customCategory === query.category || query.category === 'custom'
        : e.category === query.category,
    );
  if (query.month) rows = rows.filter((e) => e.occurredOn.startsWith(query.month!));
  const made = new Map(scope.store.state.moneyEntries.map((e, index) => [e.id, index]));
  rows = [...rows].sort((a, b) => {
    const madeOrder = made.get(a.id)! - made.get(b.id)!;
    if (query.sort === 'amountDesc')
      return b.amount - a.amount || b.occurredOn.localeCompare(a.occurredOn) || -madeOrder;
    const order = a.occurredOn.localeCompare(b.occurredOn) || a.createdAt.localeCompare(b.createdAt) || madeOrder;
    return query.sort === 'oldest' ? order : -order;
  });
  // Month totals of the live entries, over the same kind and category filter, newest month first.
  const months = new Map<string, { month: string; income: number; expense: number }>();
  for (const e of rows) {
    if (e.voidedAt) continue;
    const month = e.occurredOn.slice(0, 7);
    const totals = months.get(month) ?? { month, income: 0, expense: 0 };
    totals[e.kind] += e.amount;
    months.set(month, totals);
  }
  const { rows: slice, next } = page(rows, query.offset, pageSize);
  return {
    entries: slice.map((e) => moneyEntryAnswer(scope, e)),
    months: [...months.values()].sort((a, b) => b.month.localeCompare(a.month)),
    next,
  };
}

export function moneyCategories(scope: ShopScope, kind: 'income' | 'expense') {
  const names = new Set<string>();
  for (const e of scope.store.state.moneyEntries) {
    if (e.shopId === scope.shop.id && e.kind === kind && e.category === 'custom' && e.customCategory)
      names.add(e.customCategory);
  }
  return { categories: [...names].sort((a, b) => a.localeCompare(b, 'tr-TR')) };
}

export function createMoneyEntry(scope: ShopScope, input: MoneyEntryInput) {
  const { store } = scope;
  const branch = usableBranch(scope, input.branchId);
  const today = istanbulToday(store.now());
  if (input.occurredOn && input.occurredOn > today)
    fail('validation_failed', { issues: [{ path: ['occurredOn'], message: 'future day' }] });
  const entry: MoneyEntryRecord = {
    id: store.newId(),
    shopId: scope.shop.id,
    branchId: branch.id,
    kind: input.kind,
    category: input.category,
    customCategory: input.category === 'custom' ? (input.customCategory ?? null) : null,
    amount: input.amount,
    method: input.method,
    occurredOn: input.occurredOn ?? today,
    note: input.note ?? null,
    byUserId: scope.user.id,
    createdAt: store.nowIso(),
    ...notVoided(),
  };
  store.state.moneyEntries.push(entry);
  return entry;
}

export function voidMoneyEntry(scope: ShopScope, entryId: string, reason: string) {
  const entry =
    visibleEntries(scope).find((e) => e.id === entryId) ??
    scope.store.state.moneyEntries.find(
      (e) =>
        e.id === entryId &&
        e.shopId === scope.shop.id &&
        scope.branches.some((b) => b.id === e.branchId) &&
        scope.role !== 'staff',
    );
  if (!entry) notFound();
  if (entry.voidedAt) fail('already_voided');
  markVoided(scope, entry, reason);
}
