import { useState } from 'react';
import { analyticsTexts, formatMoney, type AnalyticsBucket, type AnalyticsReport } from '../../domain';
import { useReadyShop } from '../../shell';
import { ChartLegend, LineChart, StackedBars, type ChartSeries } from '../../shell/charts';
import { TrendMark } from '../common';
import { monthLabel, periodLabel, shortDay } from '../periods';

const series: readonly ChartSeries[] = [
  { key: 'device', label: analyticsTexts.device, color: 'var(--chart-device)' },
  { key: 'product', label: analyticsTexts.product, color: 'var(--chart-product)' },
  { key: 'repair', label: analyticsTexts.repair, color: 'var(--chart-repair)' },
];

/** The net profit with its trend and curve, and where it came from, bucket by bucket. */
export function ProfitAndSourcesCards({ report }: { report: AnalyticsReport }) {
  const shop = useReadyShop();
  const range = report.range;
  const yearly = range === '12m';
  const net = report.total.net;
  const [selected, setSelected] = useState<number | null>(null);
  const bucket: Omit<AnalyticsBucket, 'start'> =
    (selected !== null ? report.buckets[selected] : undefined) ?? report.total;
  const selectedStart = selected !== null ? report.buckets[selected]?.start : undefined;
  const dayLabel = (day: string) => (yearly ? monthLabel(day) : shortDay(day));

  return (
    <div className="acc-an-wide">
      <section className="ui-card acc-an-card">
        <header className="acc-an-head">
          <h2 className="ui-card-title">{analyticsTexts.profit}</h2>
          <span className="muted">{analyticsTexts.rangeSub[range]}</span>
        </header>
        <strong className={net < 0 ? 'acc-an-net acc-loss' : 'acc-an-net'}>{formatMoney(net)}</strong>
        <TrendMark net={net} previous={report.previousNet} against={analyticsTexts.previous[range]} />
        <LineChart
          values={report.line.map((point) => point.net)}
          labels={report.line.map((point) => dayLabel(point.start))}
          lastLabel={yearly ? analyticsTexts.running(analyticsTexts.thisMonth) : analyticsTexts.today}
          dashLast={yearly}
          format={formatMoney}
          height={180}
          label={analyticsTexts.profit}
        />
      </section>
      <section className="ui-card acc-an-card">
        <header className="acc-an-head">
          <h2 className="ui-card-title">{analyticsTexts.sources}</h2>
          <span className="muted">
            {selectedStart ? periodLabel(range, selectedStart) : analyticsTexts.sourcesSub[range]}
          </span>
        </header>
        <div className="acc-an-sources">
          <div className="acc-an-bars">
            <StackedBars
              bars={report.buckets.map((b) => ({ device: b.device, product: b.product, repair: b.repair }))}
              series={series}
              labels={report.buckets.map((b) => dayLabel(b.start))}
              selected={selected}
              onSelect={setSelected}
              title={(index) => periodLabel(range, report.buckets[index]?.start ?? '')}
              format={formatMoney}
            />
            <ChartLegend series={series} />
          </div>
          <dl className="acc-an-table">
            {shop.modules.devices ? (
              <SourceRow label={analyticsTexts.device} value={formatMoney(bucket.device)} />
            ) : null}
            {shop.modules.products ? (
              <SourceRow label={analyticsTexts.product} value={formatMoney(bucket.product)} />
            ) : null}
            {shop.modules.repairs ? (
              <SourceRow label={analyticsTexts.repair} value={formatMoney(bucket.repair)} />
            ) : null}
            <SourceRow label={analyticsTexts.otherIncome} value={`+${formatMoney(bucket.income)}`} />
            <SourceRow label={analyticsTexts.expense} value={`−${formatMoney(bucket.expense)}`} />
            <hr />
            <SourceRow label={analyticsTexts.profit} value={formatMoney(bucket.net)} strong loss={bucket.net < 0} />
          </dl>
        </div>
      </section>
    </div>
  );
}

function SourceRow({ label, value, strong, loss }: { label: string; value: string; strong?: boolean; loss?: boolean }) {
  const cls = ['acc-an-row', strong ? 'acc-an-row-strong' : '', loss ? 'acc-loss' : ''].filter(Boolean).join(' ');
  return (
    <div className={cls}>
      <dt>{label}</dt>
      <dd>{value}</dd>
    </div>
  );
}
