import { analyticsTexts, faultLabel, type AnalyticsRange } from '../../domain';

/** An average of days as "2,5 gün", one decimal at most; "—" when there is none. */
export function averageDays(days: number | null): string {
  return days === null ? '—' : analyticsTexts.days(Math.round(days * 10) / 10);
}

/** Deliveries on the promised day: "%78" with "9 sözden 7"; "—" alone without promises. */
export function onTimeFigure(kept: number, promised: number): { value: string; sub: string | null } {
  if (promised <= 0) return { value: '—', sub: null };
  return { value: `%${Math.round((kept / promised) * 100)}`, sub: analyticsTexts.onTimeSub(kept, promised) };
}

/** The first six faults as sent, by their Turkish label (or as typed when they have none). */
export function faultRows(faults: ReadonlyArray<{ code: string; count: number }>) {
  return faults.slice(0, 6).map((fault) => ({ key: fault.code, label: faultLabel(fault.code), value: fault.count }));
}

/** Age buckets of receivables and stock: the oldest in the danger colour. */
export function ageColor(bucket: string): string {
  return bucket === '90+' ? 'var(--danger)' : 'var(--chart-device)';
}

export function ageLabel(bucket: string): string {
  return (analyticsTexts.ageLabel as Readonly<Record<string, string>>)[bucket] ?? bucket;
}

/** The period chosen on the analytics screen lives as long as the page: leaving and coming back keeps it. */
let chosenRange: AnalyticsRange = '30d';

export function rememberedRange(): AnalyticsRange {
  return chosenRange;
}

export function rememberRange(range: AnalyticsRange): void {
  chosenRange = range;
}
