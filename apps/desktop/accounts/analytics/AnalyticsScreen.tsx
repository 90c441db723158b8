import { useState } from 'react';
import { analyticsRanges, analyticsTexts, exportTexts, type AnalyticsRange } from '../../domain';
import { Button, ErrorView, errorText, LoadingView, TabButtons, useReadyShop } from '../../shell';
import { RetryLine } from '../common';
import { ExportDialog } from '../export/ExportDialog';
import { rememberedRange, rememberRange } from './figures';
import { ProfitAndSourcesCards } from './ProfitAndSourcesCards';
import { useAnalyticsReport } from './queries';
import { ActivityHeatmap, BranchesCard, ReceivablesCard, RepairsCard, StockAgeCard, TradeCard } from './ReportCards';
import '../accounts.css';

/** "/analytics": the report of a chosen period, its cards laid out by the shop's modules. */
export function AnalyticsScreen() {
  const shop = useReadyShop();
  const [range, setRange] = useState<AnalyticsRange>(rememberedRange);
  const [exporting, setExporting] = useState(false);
  const report = useAnalyticsReport(shop.shopId, range);
  const data = report.data;

  const choose = (next: AnalyticsRange) => {
    rememberRange(next);
    setRange(next);
  };

  return (
    <div className="acc-screen">
      <header className="acc-head">
        <h1 className="page-title">{analyticsTexts.title}</h1>
        <TabButtons
          label={analyticsTexts.title}
          className="acc-segments"
          tabClassName="acc-segment"
          options={analyticsRanges.map((value) => ({ value, label: analyticsTexts.ranges[value] }))}
          value={range}
          onChange={choose}
        />
        {shop.role === 'owner' ? (
          <Button kind="second" onClick={() => setExporting(true)}>
            {exportTexts.short}
          </Button>
        ) : null}
      </header>
      {!data ? (
        report.isError ? (
          <ErrorView message={errorText(report.error)} onRetry={() => void report.refetch()} />
        ) : (
          <LoadingView />
        )
      ) : (
        <>
          {report.isError ? <RetryLine error={report.error} onRetry={() => void report.refetch()} /> : null}
          <div
            className={report.isPlaceholderData ? 'acc-an-grid acc-an-stale' : 'acc-an-grid'}
            aria-busy={report.isFetching || undefined}
          >
            <ProfitAndSourcesCards key={data.range} report={data} />
            {shop.modules.repairs ? <RepairsCard repairs={data.repairs} /> : null}
            {shop.modules.trade ? <TradeCard trade={data.trade} /> : null}
            <ReceivablesCard receivables={data.receivables} />
            <ActivityHeatmap grid={data.heatmap} />
            {data.branches !== null ? <BranchesCard branches={data.branches} /> : null}
            {shop.modules.devices ? <StockAgeCard stockAge={data.stockAge} /> : null}
          </div>
        </>
      )}
      {exporting ? <ExportDialog onClose={() => setExporting(false)} /> : null}
    </div>
  );
}

export default AnalyticsScreen;
