import type { ReactNode } from 'react';
import { barHeight, barLabelShown, barScale, barTotal, tipLeft } from './geometry';
import './charts.css';

export interface ChartSeries {
  key: string;
  label: string;
  /** A CSS colour. */
  color: string;
}

export interface StackedBarsProps {
  /** One record of values by series key per bar. */
  bars: ReadonlyArray<Readonly<Record<string, number>>>;
  series: readonly ChartSeries[];
  /** One label per bar. */
  labels: readonly string[];
  /** Pixels; 170 by default. */
  height?: number;
  /** The selected bar's index, or null. */
  selected: number | null;
  onSelect(index: number | null): void;
  /** The tip's title for a bar. */
  title(index: number): ReactNode;
  /** Writes a series value for the tip. */
  format(value: number): string;
}

/**
 * Bars of equal width whose segments stack the positive series values from
 * the bottom in series order. Pointing at a bar selects it: the others fade
 * and a tip names its values.
 */
export function StackedBars({
  bars,
  series,
  labels,
  height = 170,
  selected,
  onSelect,
  title,
  format,
}: StackedBarsProps) {
  const keys = series.map((s) => s.key);
  const scale = barScale(bars, keys);
  const n = bars.length;
  const chosen = selected !== null && selected >= 0 && selected < n ? selected : null;

  return (
    <div className="chart">
      <div className="chart-plot chart-bars" style={{ height }} onPointerLeave={() => onSelect(null)}>
        {bars.map((bar, i) => {
          const total = barTotal(bar, keys);
          return (
            <div
              key={i}
              className="chart-slot"
              data-testid="bar-slot"
              onPointerEnter={() => onSelect(i)}
              style={chosen !== null && chosen !== i ? { opacity: 0.35 } : undefined}
            >
              <div
                className={total > 0 ? 'chart-bar' : 'chart-bar chart-bar-empty'}
                style={{ height: `${barHeight(total, scale)}%` }}
                data-testid="bar"
              >
                {total > 0
                  ? series.map((s) => {
                      const value = bar[s.key] ?? 0;
                      if (value <= 0) return null;
                      return (
                        <div
                          key={s.key}
                          className="chart-segment"
                          data-series={s.key}
                          style={{ flexGrow: value, flexBasis: 0, background: s.color }}
                        />
                      );
                    })
                  : null}
              </div>
            </div>
          );
        })}
        {chosen !== null ? (
          <div className="chart-tip" style={{ left: `${tipLeft(((chosen + 0.5) / n) * 100)}%` }} role="status">
            <span className="chart-tip-title">{title(chosen)}</span>
            {series.map((s) => (
              <span key={s.key} className="chart-tip-row">
                <span className="chart-swatch" style={{ background: s.color }} aria-hidden="true" />
                <span>{s.label}</span>
                <strong>{format(bars[chosen]?.[s.key] ?? 0)}</strong>
              </span>
            ))}
          </div>
        ) : null}
      </div>
      <div className="chart-bar-labels" aria-hidden="true">
        {bars.map((_, i) => (
          <span key={i}>{barLabelShown(i, n) ? (labels[i] ?? '') : ''}</span>
        ))}
      </div>
    </div>
  );
}
