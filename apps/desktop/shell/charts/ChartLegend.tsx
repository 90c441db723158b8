import type { ReactNode } from 'react';
import type { ChartSeries } from './StackedBars';
import './charts.css';

export interface ChartLegendProps {
  series: readonly Pick<ChartSeries, 'key' | 'label' | 'color'>[];
  /** Each series' value, already written, by series key. */
  values?: Readonly<Record<string, ReactNode>>;
}

/** Per series a round swatch in its colour, its label and, when given, its value in bold. */
export function ChartLegend({ series, values }: ChartLegendProps) {
  return (
    <ul className="chart-legend">
      {series.map((s) => (
        <li key={s.key}>
          <span className="chart-swatch" style={{ background: s.color }} aria-hidden="true" />
          <span>{s.label}</span>
          {values && values[s.key] !== undefined ? <strong>{values[s.key]}</strong> : null}
        </li>
      ))}
    </ul>
  );
}
