import { useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { analyticsTexts, formatMoney, type AnalyticsReport } from '../../domain';
import { HorizontalBars } from '../../shell/charts';
import { ageColor, ageLabel, averageDays, faultRows, onTimeFigure } from './figures';
import { busiestCell, cellOpacity, heatmapMax, shownHours, type Grid } from './heatmap';

function ReportCard({
  title,
  sub,
  children,
  wide,
}: {
  title: string;
  sub?: string;
  children: ReactNode;
  wide?: boolean;
}) {
  return (
    <section className={wide ? 'ui-card acc-an-card acc-an-span' : 'ui-card acc-an-card'}>
      <header className="acc-an-head">
        <h2 className="ui-card-title">{title}</h2>
        {sub ? <span className="muted">{sub}</span> : null}
      </header>
      {children}
    </section>
  );
}

function Figure({ label, value, sub }: { label: string; value: string; sub?: string | null }) {
  return (
    <div className="acc-an-figure">
      <span className="muted">{label}</span>
      <strong>{value}</strong>
      {sub ? <span className="muted acc-an-figure-sub">{sub}</span> : null}
    </div>
  );
}

export function RepairsCard({ repairs }: { repairs: AnalyticsReport['repairs'] }) {
  const onTime = onTimeFigure(repairs.onTime.kept, repairs.onTime.promised);
  const rows = faultRows(repairs.faults).map((row) => ({
    ...row,
    caption: String(row.value),
    color: 'var(--chart-repair)',
  }));
  return (
    <ReportCard title={analyticsTexts.repairs}>
      <div className="acc-an-figures">
        <Figure label={analyticsTexts.received} value={String(repairs.received)} />
        <Figure label={analyticsTexts.delivered} value={String(repairs.delivered)} />
        <Figure label={analyticsTexts.avgDays} value={averageDays(repairs.avgDays)} />
        <Figure label={analyticsTexts.onTime} value={onTime.value} sub={onTime.sub} />
      </div>
      {rows.length === 0 && repairs.received === 0 ? (
        <p className="muted">{analyticsTexts.noRepairs}</p>
      ) : rows.length > 0 ? (
        <>
          <h3 className="acc-an-sub">{analyticsTexts.faults}</h3>
          <HorizontalBars rows={rows} />
        </>
      ) : null}
    </ReportCard>
  );
}

export function TradeCard({ trade }: { trade: AnalyticsReport['trade'] }) {
  return (
    <ReportCard title={analyticsTexts.trade}>
      <div className="acc-an-figures">
        <Figure
          label={analyticsTexts.sold}
          value={formatMoney(trade.sold.revenue)}
          sub={analyticsTexts.units(trade.sold.count)}
        />
        <Figure
          label={analyticsTexts.bought}
          value={formatMoney(trade.bought.amount)}
          sub={analyticsTexts.units(trade.bought.count)}
        />
        <Figure
          label={analyticsTexts.daysToSell}
          value={averageDays(trade.avgDaysToSell)}
          sub={analyticsTexts.daysToSellSub}
        />
      </div>
      <h3 className="acc-an-sub">{analyticsTexts.topModels}</h3>
      {trade.topModels.length === 0 ? (
        <p className="muted">{analyticsTexts.noSales}</p>
      ) : (
        <HorizontalBars
          rows={trade.topModels.map((model, index) => ({
            key: `${index}:${model.name}`,
            label: model.name,
            value: model.count,
            caption: analyticsTexts.modelCaption(model.count, formatMoney(model.profit)),
            color: 'var(--chart-device)',
          }))}
        />
      )}
    </ReportCard>
  );
}

export function ReceivablesCard({ receivables }: { receivables: AnalyticsReport['receivables'] }) {
  const navigate = useNavigate();
  return (
    <ReportCard title={analyticsTexts.receivables} sub={analyticsTexts.receivablesSub}>
      {receivables.total === 0 ? (
        <p className="muted">{analyticsTexts.noReceivables}</p>
      ) : (
        <>
          <strong className="acc-an-net">{formatMoney(receivables.total)}</strong>
          <HorizontalBars
            rows={receivables.buckets.map((b) => ({
              key: b.bucket,
              label: ageLabel(b.bucket),
              value: b.amount,
              caption: formatMoney(b.amount),
              color: ageColor(b.bucket),
            }))}
          />
          {receivables.top.length > 0 ? (
            <>
              <h3 className="acc-an-sub">{analyticsTexts.topDebtors}</h3>
              <div className="acc-an-debtors">
                {receivables.top.map((debtor) => (
                  <button
                    key={debtor.contactId}
                    type="button"
                    className="acc-an-debtor"
                    onClick={() => void navigate(`/contacts/${debtor.contactId}`)}
                  >
                    <span className="acc-an-debtor-who">
                      <strong>{debtor.name}</strong>
                      <span className={debtor.days >= 90 ? 'acc-loss' : 'muted'}>
                        {analyticsTexts.debtorSub(debtor.days)}
                      </span>
                    </span>
                    <strong className="acc-amount">{formatMoney(debtor.balance)}</strong>
                  </button>
                ))}
              </div>
            </>
          ) : null}
        </>
      )}
    </ReportCard>
  );
}

const twoDigits = (hour: number) => String(hour).padStart(2, '0');

export function ActivityHeatmap({ grid }: { grid: Grid }) {
  const [pointer, setPointer] = useState<{ day: number; hour: number } | null>(null);
  const max = heatmapMax(grid);
  const hours = shownHours(grid);
  const busiest = busiestCell(grid);

  let readout: string | null = null;
  if (pointer) {
    const count = grid[pointer.day]?.[pointer.hour] ?? 0;
    readout = analyticsTexts.cell(analyticsTexts.weekdaysLong[pointer.day]!, pointer.hour, count);
  } else if (busiest) {
    readout = analyticsTexts.busiest(analyticsTexts.weekdaysLong[busiest.day]!, busiest.hour);
  }

  const shown = hours ? Array.from({ length: hours.to - hours.from + 1 }, (_, i) => hours.from + i) : [];
  const columns = { gridTemplateColumns: `36px repeat(${shown.length}, minmax(0, 1fr))` };
  return (
    <ReportCard title={analyticsTexts.heatmap} sub={analyticsTexts.heatmapSub} wide>
      {max === 0 ? (
        <p className="muted">{analyticsTexts.noActivity}</p>
      ) : (
        <>
          <p className="acc-an-readout" role="status">
            {readout}
          </p>
          <div className="acc-heat" onPointerLeave={() => setPointer(null)}>
            {analyticsTexts.weekdays.map((name, day) => (
              <div key={name} className="acc-heat-row" style={columns}>
                <span className="acc-heat-day muted">{name}</span>
                {shown.map((hour) => {
                  const count = grid[day]?.[hour] ?? 0;
                  const here = pointer?.day === day && pointer.hour === hour;
                  return (
                    <span
                      key={hour}
                      className={here ? 'acc-heat-cell acc-heat-here' : 'acc-heat-cell'}
                      data-count={count}
                      title={analyticsTexts.cell(analyticsTexts.weekdaysLong[day]!, hour, count)}
                      style={{
                        background: count > 0 ? 'var(--primary)' : 'var(--track)',
                        opacity: cellOpacity(count, max),
                      }}
                      onPointerEnter={() => setPointer({ day, hour })}
                    />
                  );
                })}
              </div>
            ))}
            <div className="acc-heat-row acc-heat-hours" style={columns}>
              <span />
              {shown.map((hour) => (
                <span key={hour} className="muted">
                  {hour % 2 === 0 ? twoDigits(hour) : ''}
                </span>
              ))}
            </div>
          </div>
        </>
      )}
    </ReportCard>
  );
}

export function BranchesCard({ branches }: { branches: NonNullable<AnalyticsReport['branches']> }) {
  return (
    <ReportCard title={analyticsTexts.branches} sub={analyticsTexts.branchesSub}>
      <HorizontalBars
        rows={branches.map((branch) => ({
          key: branch.id,
          label: branch.name,
          value: Math.abs(branch.net),
          caption: formatMoney(branch.net),
          color: branch.net < 0 ? 'var(--danger)' : 'var(--chart-device)',
        }))}
      />
    </ReportCard>
  );
}

export function StockAgeCard({ stockAge }: { stockAge: AnalyticsReport['stockAge'] }) {
  const navigate = useNavigate();
  const stuck = stockAge.find((b) => b.bucket === '90+');
  return (
    <ReportCard title={analyticsTexts.stockAge} sub={analyticsTexts.stockAgeSub}>
      <HorizontalBars
        rows={stockAge.map((b) => ({
          key: b.bucket,
          label: ageLabel(b.bucket),
          value: b.cost,
          caption: analyticsTexts.ageCaption(b.count, formatMoney(b.cost)),
          color: ageColor(b.bucket),
          onClick: () => void navigate('/stock/devices'),
        }))}
      />
      {stuck && stuck.count > 0 ? (
        <p className="acc-loss">{analyticsTexts.stuck(stuck.count, formatMoney(stuck.cost))}</p>
      ) : null}
    </ReportCard>
  );
}
