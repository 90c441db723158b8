import { analyticsTexts } from '../domain';
import { RetryIconButton, errorText, type ReadyShop } from '../shell';
import { trendMark } from './periods';

/** A list's failed first load: the error and a "↻" that tries again. */
export function RetryLine({ error, onRetry }: { error: unknown; onRetry(): void }) {
  return (
    <div className="acc-list-note">
      <p role="alert">{errorText(error)}</p>
      <RetryIconButton onRetry={onRetry} />
    </div>
  );
}

/** "↑ %20 · önceki 30 güne göre", or nothing when the change says nothing. */
export function TrendMark({ net, previous, against }: { net: number; previous: number; against?: string }) {
  const mark = trendMark(net, previous);
  if (!mark) return null;
  return (
    <span className={mark.up ? 'acc-trend acc-trend-up' : 'acc-trend acc-trend-down'}>
      {analyticsTexts.trend(mark.up, mark.change, against)}
    </span>
  );
}

/** A record's branch name, shown only while all branches of a shop with several are selected. */
export function branchLabel(shop: Pick<ReadyShop, 'branches' | 'branch'>, branchId: string): string | null {
  if (shop.branches.length < 2 || shop.branch !== null) return null;
  return shop.branches.find((b) => b.id === branchId)?.name ?? null;
}
