import type { ItemRecord } from '../store/types.ts';
import { inScope, requireRole, type ShopScope } from './access.ts';
import { debtSince, ledgerByContact } from './ledger.ts';
import { levelOf, productAnswer } from './products.ts';
import { isOverdue, repairListRow } from './repairs.ts';
import { addDays, dayDiff, dayOf, istanbulToday, sum } from './util.ts';

/**
 * The money figures of the home summary and the analytics report. Profit is
 * counted on the day it is made: a sale's lines (price minus the cost known
 * at the sale), a delivered repair (its price minus its parts), and the
 * income and expense entries of the cash book. Voided records count nothing.
 */
interface DayFigures {
  device: number;
  product: number;
  repair: number;
  income: number;
  expense: number;
}

const zero = (): DayFigures => ({ device: 0, product: 0, repair: 0, income: 0, expense: 0 });
const netOf = (f: DayFigures) => f.device + f.product + f.repair + f.income - f.expense;

function figuresByDay(scope: ShopScope, from: string, to: string, branchIds: Set<string>): Map<string, DayFigures> {
  const { state } = scope.store;
  const days = new Map<string, DayFigures>();
  const at = (day: string) => {
    let f = days.get(day);
    if (!f) days.set(day, (f = zero()));
    return f;
  };
  const within = (day: string) => day >= from && day <= to;
  for (const sale of state.sales) {
    if (sale.shopId !== scope.shop.id || sale.voidedAt || !branchIds.has(sale.branchId)) continue;
    const day = dayOf(sale.createdAt);
    if (!within(day)) continue;
    for (const line of sale.lines) {
      const profit = (line.price - (line.costSnapshot ?? 0)) * line.quantity;
      if (line.itemId) at(day).device += profit;
      else at(day).product += profit;
    }
  }
  for (const repair of state.repairs) {
    if (repair.shopId !== scope.shop.id || !repair.deliveredAt || !branchIds.has(repair.branchId)) continue;
    const day = dayOf(repair.deliveredAt);
    if (!within(day)) continue;
    at(day).repair += (repair.finalPrice ?? 0) - sum(repair.parts.map((p) => (p.unitCost ?? 0) * p.qty));
  }
  for (const entry of state.moneyEntries) {
    if (entry.shopId !== scope.shop.id || entry.voidedAt || !branchIds.has(entry.branchId) || !within(entry.occurredOn))
      continue;
    at(entry.occurredOn)[entry.kind] += entry.amount;
  }
  return days;
}

function total(days: Map<string, DayFigures>): DayFigures {
  const t = zero();
  for (const f of days.values()) {
    t.device += f.device;
    t.product += f.product;
    t.repair += f.repair;
    t.income += f.income;
    t.expense += f.expense;
  }
  return t;
}

function stockFigures(scope: ShopScope) {
  const { state } = scope.store;
  const units = state.items.filter(
    (i) => i.shopId === scope.shop.id && i.ownership === 'stock' && inScope(scope, i.branchId),
  );
  let productUnits = 0;
  let productStockCost = 0;
  let productStockWorth = 0;
  for (const product of state.products) {
    if (product.shopId !== scope.shop.id) continue;
    const qty = sum([...scope.scopeBranchIds].map((b) => Math.max(levelOf(scope.store, product.id, b), 0)));
    if (qty === 0) continue;
    productUnits += qty;
    productStockCost += qty * (productAnswer(scope, product).avgCost ?? 0);
    productStockWorth += qty * product.listPrice;
  }
  return {
    stockCount: units.length,
    stockCost: sum(units.map((i) => i.cost ?? 0)),
    stockWorth: sum(units.map((i) => i.listPrice ?? 0)),
    productUnits,
    productStockCost,
    productStockWorth,
  };
}

export function summary(scope: ShopScope) {
  const { store } = scope;
  const now = store.now();
  const today = istanbulToday(now);
  const canSeeMoney = scope.role !== 'staff';
  const days = figuresByDay(scope, addDays(today, -29), today, scope.scopeBranchIds);
  const t = total(days);
  const repairs = store.state.repairs.filter(
    (r) => r.shopId === scope.shop.id && inScope(scope, r.branchId) && !r.deliveredAt,
  );
  const promise = (r: (typeof repairs)[number]) => r.promisedUntil ?? r.promisedAt ?? '';
  const overdue = repairs.filter((r) => isOverdue(r, now)).sort((a, b) => promise(a).localeCompare(promise(b)));
  const dueToday = repairs
    .filter((r) => !isOverdue(r, now) && promise(r) !== '' && istanbulToday(new Date(promise(r))) === today)
    .sort((a, b) => promise(a).localeCompare(promise(b)));
  const todayDeals = (
    list: { shopId: string; branchId: string; voidedAt: string | null; createdAt: string; total: number }[],
  ) =>
    sum(
      list
        .filter(
          (d) =>
            d.shopId === scope.shop.id && !d.voidedAt && inScope(scope, d.branchId) && dayOf(d.createdAt) === today,
        )
        .map((d) => d.total),
    );
  return {
    finances: canSeeMoney
      ? {
          netProfit30: netOf(t),
          deviceProfit30: t.device,
          productProfit30: t.product,
          repairProfit30: t.repair,
          otherIncome30: t.income,
          expenses30: t.expense,
          ...stockFigures(scope),
        }
      : null,
    trade: canSeeMoney ? { sold: todayDeals(store.state.sales), bought: todayDeals(store.state.purchases) } : null,
    openRepairs: repairs.length,
    overdue: { count: overdue.length, repairs: overdue.slice(0, 5).map((r) => repairListRow(store, r)) },
    today: { count: dueToday.length, repairs: dueToday.slice(0, 5).map((r) => repairListRow(store, r)) },
  };
}

export function dailyAnalytics(scope: ShopScope) {
  requireRole(scope, 'owner', 'manager');
  const today = istanbulToday(scope.store.now());
  const from = addDays(today, -29);
  const days = figuresByDay(scope, addDays(from, -30), today, scope.scopeBranchIds);
  const daily = Array.from({ length: 30 }, (_, i) => {
    const day = addDays(from, i);
    return { day, net: netOf(days.get(day) ?? zero()) };
  });
  let previousNet30 = 0;
  for (let i = 1; i <= 30; i++) previousNet30 += netOf(days.get(addDays(from, -i)) ?? zero());
  return { daily, previousNet30 };
}

type Range = '7d' | '30d' | '12w' | '12m';

function mondayOf(day: string) {
  const weekday = (new Date(`${day}T12:00:00Z`).getUTCDay() + 6) % 7;
  return addDays(day, -weekday);
}

function monthStart(day: string, monthsBack: number) {
  const d = new Date(`${day.slice(0, 7)}-01T12:00:00Z`);
  d.setUTCMonth(d.getUTCMonth() - monthsBack);
  return d.toISOString().slice(0, 10);
}

/** The period's first day, the previous period's first day, and the start of each bucket. */
function periodOf(range: Range, today: string) {
  if (range === '7d' || range === '30d') {
    const n = range === '7d' ? 7 : 30;
    const from = addDays(today, -(n - 1));
    return { from, previousFrom: addDays(from, -n), starts: Array.from({ length: n }, (_, i) => addDays(from, i)) };
  }
  if (range === '12w') {
    const from = addDays(mondayOf(today), -77);
    return {
      from,
      previousFrom: addDays(from, -84),
      starts: Array.from({ length: 12 }, (_, i) => addDays(from, 7 * i)),
    };
  }
  const from = monthStart(today, 11);
  return {
    from,
    previousFrom: monthStart(today, 23),
    starts: Array.from({ length: 12 }, (_, i) => monthStart(today, 11 - i)),
  };
}

const istanbulParts = new Intl.DateTimeFormat('en-GB', {
  timeZone: 'Europe/Istanbul',
  weekday: 'short',
  hour: '2-digit',
  hourCycle: 'h23',
});
const WEEKDAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'];

function weekdayHour(instant: string): [number, number] {
  const parts = istanbulParts.formatToParts(new Date(instant));
  const weekday = WEEKDAYS.indexOf(parts.find((p) => p.type === 'weekday')!.value);
  const hour = Number(parts.find((p) => p.type === 'hour')!.value);
  return [weekday, hour];
}

function ageBucket(days: number) {
  return days < 30 ? '0-30' : days < 60 ? '30-60' : days < 90 ? '60-90' : '90+';
}

const AGE_BUCKETS = ['0-30', '30-60', '60-90', '90+'];

export function analyticsReport(scope: ShopScope, range: Range) {
  requireRole(scope, 'owner', 'manager');
  const { store } = scope;
  const { state } = store;
  const today = istanbulToday(store.now());
  const { from, previousFrom, starts } = periodOf(range, today);
  const days = figuresByDay(scope, previousFrom, today, scope.scopeBranchIds);
  const inPeriod = new Map([...days].filter(([day]) => day >= from));
  const previous = new Map([...days].filter(([day]) => day < from));
  const bucketOf = (day: string) => starts.filter((s) => s <= day).at(-1)!;

  const buckets = starts.map((start) => ({ start, ...zero(), net: 0 }));
  for (const [day, f] of inPeriod) {
    const bucket = buckets.find((b) => b.start === bucketOf(day))!;
    bucket.device += f.device;
    bucket.product += f.product;
    bucket.repair += f.repair;
    bucket.income += f.income;
    bucket.expense += f.expense;
  }
  for (const b of buckets) b.net = netOf(b);
  const t = total(inPeriod);

  const line =
    range === '12m'
      ? buckets.map((b) => ({ start: b.start, net: b.net }))
      : Array.from({ length: dayDiff(from, today) + 1 }, (_, i) => {
          const day = addDays(from, i);
          return { start: day, net: netOf(inPeriod.get(day) ?? zero()) };
        });

  const periodDay = (instant: string) => dayOf(instant) >= from;
  const repairs = state.repairs.filter((r) => r.shopId === scope.shop.id && inScope(scope, r.branchId));
  const received = repairs.filter((r) => periodDay(r.createdAt));
  const delivered = repairs.filter((r) => r.deliveredAt && periodDay(r.deliveredAt));
  const durations = delivered.map((r) => (Date.parse(r.deliveredAt!) - Date.parse(r.createdAt)) / 86_400_000);
  const promised = delivered.filter((r) => r.promisedAt || r.promisedUntil);
  const kept = promised.filter((r) => {
    const promise = (r.promisedUntil ?? r.promisedAt)!;
    return r.promisedAllDay === false ? r.deliveredAt! <= promise : dayOf(r.deliveredAt!) <= dayOf(promise);
  });
  const faultCounts = new Map<string, number>();
  for (const r of received) for (const f of r.faults) faultCounts.set(f, (faultCounts.get(f) ?? 0) + 1);

  const sales = state.sales.filter(
    (s) => s.shopId === scope.shop.id && !s.voidedAt && inScope(scope, s.branchId) && periodDay(s.createdAt),
  );
  const purchases = state.purchases.filter(
    (p) => p.shopId === scope.shop.id && !p.voidedAt && inScope(scope, p.branchId) && periodDay(p.createdAt),
  );
  const sellDays: number[] = [];
  const models = new Map<string, { name: string; count: number; profit: number }>();
  for (const sale of sales) {
    for (const line of sale.lines) {
      if (!line.itemId) continue;
      const item = state.items.find((i) => i.id === line.itemId);
      const bought = state.purchases
        .filter((p) => !p.voidedAt && p.createdAt <= sale.createdAt && p.lines.some((l) => l.itemId === line.itemId))
        .at(-1);
      if (bought) sellDays.push((Date.parse(sale.createdAt) - Date.parse(bought.createdAt)) / 86_400_000);
      const name = item ? modelName(scope, item) : line.label;
      const entry = models.get(name) ?? { name, count: 0, profit: 0 };
      entry.count += 1;
      entry.profit += line.price - (line.costSnapshot ?? 0);
      models.set(name, entry);
    }
  }

  const receivableRows: { contactId: string; name: string; days: number; balance: number }[] = [];
  for (const [contactId, rows] of ledgerByContact(store, scope.shop.id)) {
    const balance = rows.at(-1)?.balance ?? 0;
    if (balance <= 0) continue;
    const since = debtSince(rows);
    const contact = state.contacts.find((c) => c.id === contactId);
    receivableRows.push({
      contactId,
      name: contact?.name ?? '',
      days: since ? Math.max(dayDiff(dayOf(since), today), 0) : 0,
      balance,
    });
  }
  const heatmap = Array.from({ length: 7 }, () => Array.from({ length: 24 }, () => 0));
  for (const instant of [
    ...sales.map((s) => s.createdAt),
    ...purchases.map((p) => p.createdAt),
    ...received.map((r) => r.createdAt),
  ]) {
    const [weekday, hour] = weekdayHour(instant);
    heatmap[weekday]![hour]! += 1;
  }
  const openBranches = scope.branches.filter((b) => !b.closed);
  const branches =
    scope.selectedBranchId || scope.branches.length < 2
      ? null
      : scope.branches
          .filter((b) => !b.closed || openBranches.length === 0)
          .map((b) => ({
            id: b.id,
            name: b.name,
            net: netOf(total(new Map([...figuresByDay(scope, from, today, new Set([b.id]))]))),
          }));
  const inStock = state.items.filter(
    (i) => i.shopId === scope.shop.id && i.ownership === 'stock' && inScope(scope, i.branchId),
  );
  const stockAge = AGE_BUCKETS.map((bucket) => {
    const units = inStock.filter((i) => ageBucket(dayDiff(dayOf(i.stockSince ?? i.createdAt), today)) === bucket);
    return { bucket, count: units.length, cost: sum(units.map((i) => i.cost ?? 0)) };
  });
  const average = (values: number[]) => (values.length ? Math.round((sum(values) / values.length) * 10) / 10 : null);

  return {
    range,
    total: {
      device: t.device,
      product: t.product,
      repair: t.repair,
      income: t.income,
      expense: t.expense,
      net: netOf(t),
    },
    previousNet: netOf(total(previous)),
    line,
    buckets,
    repairs: {
      received: received.length,
      delivered: delivered.length,
      avgDays: average(durations),
      onTime: { kept: kept.length, promised: promised.length },
      faults: [...faultCounts]
        .map(([code, count]) => ({ code, count }))
        .sort((a, b) => b.count - a.count || a.code.localeCompare(b.code)),
    },
    trade: {
      sold: {
        revenue: sum(sales.map((s) => s.total)),
        count: sum(sales.map((s) => sum(s.lines.map((l) => l.quantity)))),
      },
      bought: {
        amount: sum(purchases.map((p) => p.total)),
        count: sum(purchases.map((p) => sum(p.lines.map((l) => l.quantity)))),
      },
      avgDaysToSell: average(sellDays),
      topModels: [...models.values()].sort((a, b) => b.count - a.count || b.profit - a.profit).slice(0, 5),
    },
    receivables: {
      total: sum(receivableRows.map((r) => r.balance)),
      buckets: AGE_BUCKETS.map((bucket) => ({
        bucket,
        amount: sum(receivableRows.filter((r) => ageBucket(r.days) === bucket).map((r) => r.balance)),
      })),
      top: receivableRows.sort((a, b) => b.balance - a.balance).slice(0, 5),
    },
    heatmap,
    branches,
    stockAge,
  };
}

function modelName(scope: ShopScope, item: ItemRecord) {
  const model = item.modelId ? scope.store.state.models.find((m) => m.id === item.modelId) : undefined;
  return model ? `${model.brand} ${model.name}` : (item.customName ?? '');
}
