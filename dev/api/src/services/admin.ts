import { digitsOnly } from '../../../../apps/desktop/domain/identifiers.ts';
import { deny, fail } from '../http/errors.ts';
import type { Store } from '../store/store.ts';
import type { FinanceEntryRecord, ShopRecord, UserRecord } from '../store/types.ts';
import { isPlatformUser, shopBranches } from './access.ts';
import { audit } from './audit.ts';
import { closeAccount } from './shops.ts';
import { addDays, fold, istanbulToday, notFound, sum } from './util.ts';
import type { AdminShopListQuery, AdminUserListQuery, FinanceEntryInput, FinanceSnapshotInput } from './inputs.ts';
import { financeEntrySchema } from '../../../../apps/desktop/domain/contract/index.ts';
import type {
  AuditEvent,
  PlatformShop,
  PlatformUser,
  PlatformUserAnswer,
} from '../../../../apps/desktop/domain/contract/index.ts';

/**
 * The platform back-office: every shop and user for the platform's staff
 * (the sales team reads, administrators also act), and, for administrators
 * only, the summary, the audit log and the operator's finance book.
 */

export function requirePlatform(user: UserRecord, adminOnly: boolean) {
  if (adminOnly ? !user.isPlatformAdmin : !isPlatformUser(user)) deny('forbidden', { reason: 'platform role' });
}

const trCollator = new Intl.Collator('tr-TR');

function latest(values: (string | null | undefined)[]): string | null {
  let best: string | null = null;
  for (const v of values) if (v && (!best || v > best)) best = v;
  return best;
}

function shopActivity(store: Store, shopId: string) {
  const { state } = store;
  return latest([
    ...state.repairs.filter((r) => r.shopId === shopId).map((r) => r.createdAt),
    ...state.sales.filter((s) => s.shopId === shopId).map((s) => s.createdAt),
    ...state.purchases.filter((p) => p.shopId === shopId).map((p) => p.createdAt),
    ...state.payments.filter((p) => p.shopId === shopId).map((p) => p.createdAt),
    ...state.moneyEntries.filter((e) => e.shopId === shopId).map((e) => e.createdAt),
  ]);
}

export function platformShop(store: Store, shop: ShopRecord): PlatformShop {
  const members = store.state.memberships.filter((m) => m.shopId === shop.id && !m.endedAt);
  const ownerMembership = members.find((m) => m.role === 'owner');
  const owner = ownerMembership
    ? store.state.users.find((u) => u.id === ownerMembership.userId && !u.deletionRequestedAt)
    : undefined;
  return {
    id: shop.id,
    name: shop.name,
    hasOwner: !!owner,
    ownerName: owner?.name ?? null,
    ownerEmail: owner?.email ?? null,
    ownerPhone: owner?.phone ?? null,
    branches: shopBranches(store, shop.id).length,
    members: members.length,
    createdAt: shop.createdAt,
    lastActivity: shopActivity(store, shop.id),
    deletedAt: shop.deletedAt,
  };
}

export function adminShops(store: Store, query: AdminShopListQuery) {
  let rows = store.state.shops.map((s) => platformShop(store, s));
  if (query.q) {
    const q = fold(query.q);
    rows = rows.filter((s) => [s.name, s.ownerEmail, s.ownerName].some((t) => t && fold(t).includes(q)));
  }
  const sort = query.sort ?? 'newest';
  rows.sort((a, b) => {
    if (sort === 'nameAsc') return trCollator.compare(a.name, b.name);
    if (sort === 'activity')
      return (b.lastActivity ?? '').localeCompare(a.lastActivity ?? '') || b.createdAt.localeCompare(a.createdAt);
    return b.createdAt.localeCompare(a.createdAt);
  });
  return { shops: rows };
}

function findShop(store: Store, shopId: string) {
  const shop = store.state.shops.find((s) => s.id === shopId);
  if (!shop) fail('shop_not_found');
  return shop;
}

export function adminShop(store: Store, shopId: string) {
  return { shop: platformShop(store, findShop(store, shopId)) };
}

export function deleteShop(store: Store, actor: UserRecord, shopId: string) {
  const shop = findShop(store, shopId);
  if (!shop.deletedAt) {
    shop.deletedAt = store.nowIso();
    audit(store, 'shop.delete_shop', { actorId: actor.id, shopId: shop.id, changes: {} });
  }
  return { shop: platformShop(store, shop) };
}

export function platformUser(store: Store, user: UserRecord): PlatformUser {
  const shops = store.state.memberships.filter((m) => m.userId === user.id && !m.endedAt).length;
  return {
    id: user.id,
    name: user.name,
    email: user.email,
    phone: user.phone,
    isPlatformAdmin: user.isPlatformAdmin,
    isPlatformSales: user.isPlatformSales,
    deletionRequestedAt: user.deletionRequestedAt,
    createdAt: user.createdAt,
    lastActivity: user.lastActivity,
    shops,
  };
}

export function adminUsers(store: Store, query: AdminUserListQuery) {
  let rows = store.state.users.map((u) => platformUser(store, u));
  const filter = query.filter ?? 'all';
  if (filter === 'no_shop') rows = rows.filter((u) => u.shops === 0 && !u.deletionRequestedAt);
  if (filter === 'sales') rows = rows.filter((u) => u.isPlatformSales);
  if (filter === 'deleted') rows = rows.filter((u) => u.deletionRequestedAt);
  if (query.q) {
    const q = fold(query.q);
    const qDigits = digitsOnly(query.q);
    rows = rows.filter(
      (u) =>
        fold(u.name).includes(q) ||
        u.email.includes(q) ||
        (qDigits.length >= 3 && digitsOnly(u.phone ?? '').includes(qDigits)),
    );
  }
  const sort = query.sort ?? 'newest';
  rows.sort((a, b) => {
    if (sort === 'nameAsc') return trCollator.compare(a.name || a.email, b.name || b.email);
    if (sort === 'activity') return (b.lastActivity ?? '').localeCompare(a.lastActivity ?? '');
    if (sort === 'oldest') return a.createdAt.localeCompare(b.createdAt);
    return b.createdAt.localeCompare(a.createdAt);
  });
  return { users: rows };
}

function findUser(store: Store, userId: string) {
  const user = store.state.users.find((u) => u.id === userId);
  if (!user) fail('user_not_found');
  return user;
}

export function adminUser(store: Store, userId: string): PlatformUserAnswer {
  const user = findUser(store, userId);
  const shops = store.state.memberships
    .filter((m) => m.userId === user.id)
    .sort((a, b) => b.createdAt.localeCompare(a.createdAt))
    .map((m) => ({
      shopId: m.shopId,
      shopName: store.state.shops.find((s) => s.id === m.shopId)?.name ?? '',
      role: m.role,
      status: m.endedAt ? 'ended' : 'active',
    }));
  return { user: platformUser(store, user), shops };
}

/** Administrators act only on ordinary accounts that are still open. */
function actionableUser(store: Store, userId: string) {
  const user = findUser(store, userId);
  if (user.isPlatformAdmin || user.deletionRequestedAt) fail('forbidden', { reason: 'not changeable' });
  return user;
}

export function setSales(store: Store, actor: UserRecord, userId: string, isSales: boolean) {
  const user = actionableUser(store, userId);
  if (user.isPlatformSales !== isSales) {
    user.isPlatformSales = isSales;
    audit(store, 'user.set_sales', { actorId: actor.id, targetUserId: user.id, changes: { isSales } });
  }
  return adminUser(store, user.id);
}

export function deleteUser(store: Store, actor: UserRecord, userId: string) {
  const user = actionableUser(store, userId);
  if (user.id === actor.id) fail('forbidden');
  closeAccount(store, user, actor);
  return adminUser(store, user.id);
}

export function adminSummary(store: Store) {
  const today = istanbulToday(store.now());
  const weekday = (new Date(`${today}T12:00:00Z`).getUTCDay() + 6) % 7;
  const monday = addDays(today, -weekday);
  return {
    users: {
      total: store.state.users.length,
      newThisWeek: store.state.users.filter((u) => istanbulToday(new Date(u.createdAt)) >= monday).length,
    },
  };
}

const AUDIT_PAGE = 30;

export function auditLog(store: Store, before: string | undefined): { events: AuditEvent[]; next: string | null } {
  const sorted = [...store.state.audit].sort((a, b) => b.at.localeCompare(a.at) || b.id.localeCompare(a.id));
  let start = 0;
  if (before) {
    const index = sorted.findIndex((e) => e.id === before);
    if (index < 0) fail('validation_failed', { issues: [{ path: ['before'], message: 'unknown cursor' }] });
    start = index + 1;
  }
  const slice = sorted.slice(start, start + AUDIT_PAGE);
  const person = (id: string | null) => {
    const user = id ? store.state.users.find((u) => u.id === id) : undefined;
    return user ? { id: user.id, name: user.name, email: user.email } : null;
  };
  const events = slice.map((e) => {
    const shop = e.shopId ? store.state.shops.find((s) => s.id === e.shopId) : undefined;
    return {
      id: e.id,
      kind: e.kind,
      changes: e.changes,
      actor: person(e.actorId),
      target: person(e.targetUserId),
      shop: shop ? { id: shop.id, name: shop.name } : null,
      at: e.at,
    };
  });
  const next = start + AUDIT_PAGE < sorted.length ? (slice.at(-1)?.id ?? null) : null;
  return { events, next };
}

// The operator's finance book.

function rate(usdRateKurus: number | null): number {
  if (usdRateKurus === null) fail('rate_unavailable');
  return usdRateKurus;
}

const toKurus = (cents: number, kurusPerDollar: number) => Math.round((cents * kurusPerDollar) / 100);
const toCents = (kurus: number, kurusPerDollar: number) => Math.round((kurus * 100) / kurusPerDollar);

function entryAnswer(e: FinanceEntryRecord) {
  return {
    id: e.id,
    kind: e.kind,
    name: e.name,
    amount: e.amount,
    currency: e.currency,
    amountUsd: e.amountUsd,
    at: `${e.day}T12:00:00.000Z`,
    manual: e.manual,
    note: e.note,
    shopId: e.shopId,
  };
}

export function financeMonth(store: Store, month: string, usdRateKurus: number | null) {
  const periods = new Set(store.state.financeEntries.map((e) => e.day.slice(0, 7)));
  for (const s of store.state.financeSnapshots) periods.add(s.period);
  const months = [...periods]
    .sort((a, b) => b.localeCompare(a))
    .map((period) => {
      const entries = store.state.financeEntries.filter((e) => e.day.startsWith(period));
      const of = (kind: 'income' | 'expense') => entries.filter((e) => e.kind === kind);
      const usd = (list: FinanceEntryRecord[]) =>
        sum(list.map((e) => e.amountUsd ?? (usdRateKurus ? toCents(e.amount, usdRateKurus) : 0)));
      const income = sum(of('income').map((e) => e.amount));
      const expense = sum(of('expense').map((e) => e.amount));
      return {
        period,
        income,
        expense,
        net: income - expense,
        incomeUsd: usd(of('income')),
        expenseUsd: usd(of('expense')),
      };
    });
  const entries = store.state.financeEntries
    .filter((e) => e.day.startsWith(month))
    .sort((a, b) => b.day.localeCompare(a.day) || b.createdAt.localeCompare(a.createdAt))
    .map(entryAnswer);
  const snapshot = store.state.financeSnapshots.find((s) => s.period === month) ?? null;
  return { months, entries, snapshot };
}

/**
 * The body of a new finance-book entry: the contract's type, and no day after
 * today in Istanbul by this stand-in's clock (which tests may pin). The page
 * offers no later day; a request that names one is refused whole.
 */
export function financeEntryBody(clock: () => Date) {
  return financeEntrySchema.superRefine((entry, ctx) => {
    if (typeof entry.day === 'string' && entry.day > istanbulToday(clock()))
      ctx.addIssue({ code: 'custom', message: 'future day', path: ['day'] });
  });
}

export function addFinanceEntry(store: Store, input: FinanceEntryInput, usdRateKurus: number | null) {
  const amount = input.currency === 'USD' ? toKurus(input.amount, rate(usdRateKurus)) : input.amount;
  store.state.financeEntries.push({
    id: store.newId(),
    kind: input.kind,
    name: input.name,
    amount,
    currency: input.currency,
    amountUsd: input.currency === 'USD' ? input.amount : null,
    day: input.day,
    note: input.note ?? null,
    manual: true,
    shopId: null,
    createdAt: store.nowIso(),
  });
}

export function deleteFinanceEntry(store: Store, id: string) {
  const entry = store.state.financeEntries.find((e) => e.id === id);
  if (!entry) notFound();
  // Entries the platform books by itself are not the operator's to remove.
  if (!entry.manual) fail('forbidden', { reason: 'automatic entry' });
  store.state.financeEntries = store.state.financeEntries.filter((e) => e.id !== id);
}

export function saveSnapshot(store: Store, period: string, input: FinanceSnapshotInput, usdRateKurus: number | null) {
  if (!/^\d{4}-(0[1-9]|1[0-2])$/.test(period))
    fail('validation_failed', { issues: [{ path: ['period'], message: 'invalid month' }] });
  const inTry = input.currency === 'TRY';
  // Lira figures get their dollar side when a rate is known; dollar figures cannot be kept without one.
  const kurusPerDollar = inTry ? usdRateKurus : rate(usdRateKurus);
  const snapshot = {
    period,
    assets: inTry ? input.assets : toKurus(input.assets, kurusPerDollar!),
    cash: inTry ? input.cash : toKurus(input.cash, kurusPerDollar!),
    currency: input.currency,
    assetsUsd: !inTry ? input.assets : kurusPerDollar ? toCents(input.assets, kurusPerDollar) : null,
    cashUsd: !inTry ? input.cash : kurusPerDollar ? toCents(input.cash, kurusPerDollar) : null,
    note: input.note ?? null,
    updatedAt: store.nowIso(),
  };
  store.state.financeSnapshots = [...store.state.financeSnapshots.filter((s) => s.period !== period), snapshot];
}

export function deleteSnapshot(store: Store, period: string) {
  if (!store.state.financeSnapshots.some((s) => s.period === period)) notFound();
  store.state.financeSnapshots = store.state.financeSnapshots.filter((s) => s.period !== period);
}
