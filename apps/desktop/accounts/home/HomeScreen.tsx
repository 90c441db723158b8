import { Link } from 'react-router';
import {
  analyticsTexts,
  deviceTexts,
  formatMoney,
  summaryTexts,
  type DailyAnalytics,
  type RepairGroup,
  type ShopFinances,
} from '../../domain';
import { ErrorView, errorText, LoadingView, useReadyShop, type EnabledModules } from '../../shell';
import { LineChart } from '../../shell/charts';
import { RepairListRow } from '../../shell/records';
import { branchLabel, TrendMark } from '../common';
import { shortDay } from '../periods';
import { useAnalyticsDaily, useSummary } from './queries';
import '../accounts.css';

/** "/": the shop at a glance. It only reads; every figure is the API's. */
export function HomeScreen() {
  const shop = useReadyShop();
  const summary = useSummary(shop.shopId);
  const daily = useAnalyticsDaily(shop.shopId, shop.role !== 'staff');
  const modules = shop.modules;

  if (summary.isPending) return <LoadingView />;
  if (summary.isError) return <ErrorView message={errorText(summary.error)} onRetry={() => void summary.refetch()} />;
  const { finances, trade, openRepairs, overdue, today } = summary.data;

  return (
    <div className="acc-screen acc-home">
      <h1 className="page-title">{summaryTexts.title}</h1>
      {finances && trade ? (
        <div className="acc-home-top">
          <ProfitHero finances={finances} daily={daily.data ?? null} modules={modules} />
          {modules.trade ? (
            <div className="acc-home-side">
              <HomeTile label={deviceTexts.todaySold} value={formatMoney(trade.sold)} to="/deals/sale" />
              <HomeTile label={deviceTexts.todayBought} value={formatMoney(trade.bought)} to="/deals/purchase" />
              <StockValueCard finances={finances} modules={modules} />
            </div>
          ) : null}
        </div>
      ) : null}
      {modules.repairs ? (
        <>
          <div className="acc-tiles">
            <HomeTile label={summaryTexts.openRepairs} value={String(openRepairs)} to="/repairs" />
            <HomeTile
              label={summaryTexts.overdue}
              value={String(overdue.count)}
              to="/repairs?due=overdue"
              alert={overdue.count > 0}
            />
            <HomeTile label={summaryTexts.dueToday} value={String(today.count)} to="/repairs?due=today" />
          </div>
          <div className="acc-due">
            <DueRepairs kind="overdue" view={overdue} />
            <DueRepairs kind="today" view={today} />
          </div>
        </>
      ) : null}
    </div>
  );
}

export default HomeScreen;

/** A link tile: a label over a bold value. */
export function HomeTile({ label, value, to, alert }: { label: string; value: string; to: string; alert?: boolean }) {
  return (
    <Link to={to} className={alert ? 'acc-tile acc-tile-alert' : 'acc-tile'}>
      <span className="acc-tile-label">{label}</span>
      <strong className="acc-tile-value">{value}</strong>
    </Link>
  );
}

/** The last 30 days' net profit with its trend, curve and where it came from. */
export function ProfitHero({
  finances,
  daily,
  modules,
}: {
  finances: ShopFinances;
  daily: DailyAnalytics | null;
  modules: EnabledModules;
}) {
  const net = finances.netProfit30;
  const points = daily?.daily ?? [];
  return (
    <section className="acc-hero">
      <Link to="/analytics" className="acc-hero-head" title={analyticsTexts.open}>
        <span className="acc-hero-caption">{`${summaryTexts.netProfit30} ›`}</span>
        <strong className={net < 0 ? 'acc-hero-net acc-hero-loss' : 'acc-hero-net'}>{formatMoney(net)}</strong>
      </Link>
      {daily ? <TrendMark net={net} previous={daily.previousNet30} /> : null}
      {daily ? (
        <LineChart
          values={points.map((p) => p.net)}
          labels={points.map((p) => shortDay(p.day))}
          lastLabel={analyticsTexts.today}
          format={formatMoney}
          height={56}
          color="var(--hero-profit)"
          axis={false}
          tone="hero"
          label={summaryTexts.netProfit30}
        />
      ) : null}
      <div className="acc-hero-parts">
        {modules.devices ? (
          <HeroPart label={summaryTexts.deviceProfit} value={formatMoney(finances.deviceProfit30)} />
        ) : null}
        {modules.products ? (
          <HeroPart label={summaryTexts.productProfit} value={formatMoney(finances.productProfit30)} />
        ) : null}
        {modules.repairs ? (
          <HeroPart label={summaryTexts.repairProfit} value={formatMoney(finances.repairProfit30)} />
        ) : null}
      </div>
      <div className="acc-hero-links">
        <Link to="/money?kind=income" className="acc-hero-link">
          <span>{`${summaryTexts.otherIncome} ›`}</span>
          <strong>{`+${formatMoney(finances.otherIncome30)}`}</strong>
        </Link>
        <Link to="/money?kind=expense" className="acc-hero-link">
          <span>{`${summaryTexts.expenses} ›`}</span>
          <strong>{`−${formatMoney(finances.expenses30)}`}</strong>
        </Link>
      </div>
    </section>
  );
}

function HeroPart({ label, value }: { label: string; value: string }) {
  return (
    <div className="acc-hero-part">
      <span>{label}</span>
      <strong>{value}</strong>
    </div>
  );
}

/** What the stock is worth: devices, products and, with both, the totals. The whole card opens the stock. */
export function StockValueCard({ finances, modules }: { finances: ShopFinances; modules: EnabledModules }) {
  const f = finances;
  return (
    <Link to="/stock" className="acc-stock-card">
      <span className="acc-tile-label">{summaryTexts.stock}</span>
      {modules.devices ? (
        <div className="acc-stock-part">
          <span className="acc-stock-head">
            <span>{summaryTexts.devices}</span>
            <strong>{f.stockCount}</strong>
          </span>
          <span className="muted">{`${summaryTexts.cost} ${formatMoney(f.stockCost)}`}</span>
          <span className="muted">{`${summaryTexts.worth} ${formatMoney(f.stockWorth)}`}</span>
        </div>
      ) : null}
      {modules.products ? (
        <div className="acc-stock-part">
          <span className="acc-stock-head">
            <span>{summaryTexts.products}</span>
            <strong>{summaryTexts.units(f.productUnits)}</strong>
          </span>
          <span className="muted">{`${summaryTexts.cost} ${formatMoney(f.productStockCost)}`}</span>
          <span className="muted">{`${summaryTexts.worth} ${formatMoney(f.productStockWorth)}`}</span>
        </div>
      ) : null}
      {modules.devices && modules.products ? (
        <div className="acc-stock-part acc-stock-total">
          <span>{`${summaryTexts.totalCost} ${formatMoney(f.stockCost + f.productStockCost)}`}</span>
          <strong>{`${summaryTexts.totalWorth} ${formatMoney(f.stockWorth + f.productStockWorth)}`}</strong>
        </div>
      ) : null}
    </Link>
  );
}

/** The overdue tickets, or those due today: the first few the summary sends, and a link to all of them. */
export function DueRepairs({ kind, view }: { kind: 'overdue' | 'today'; view: RepairGroup }) {
  const shop = useReadyShop();
  const path = `/repairs?due=${kind}`;
  return (
    <section className="ui-card acc-due-card">
      <header className="acc-due-head">
        <h2 className="ui-card-title">{kind === 'overdue' ? summaryTexts.overdue : summaryTexts.dueToday}</h2>
        {view.count > view.repairs.length ? <Link to={path}>{summaryTexts.seeAll(view.count)}</Link> : null}
      </header>
      {view.repairs.length === 0 ? (
        <p className="muted">{kind === 'overdue' ? summaryTexts.nothingOverdue : summaryTexts.nothingDue}</p>
      ) : (
        view.repairs.map((r) => <RepairListRow key={r.id} r={r} branch={branchLabel(shop, r.branchId)} />)
      )}
    </section>
  );
}
