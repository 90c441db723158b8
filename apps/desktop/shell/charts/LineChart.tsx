import { useState, type PointerEvent } from 'react';
import { axisIndexes, lineGeometry, linePath, pointIndex, tipLeft } from './geometry';
import './charts.css';

export interface LineChartProps {
  /** The values, in order. */
  values: readonly number[];
  /** One text per value. */
  labels: readonly string[];
  /** Writes a value for the tip. */
  format(value: number): string;
  /** Pixels; 160 by default. */
  height?: number;
  /** A CSS colour; the primary token by default. */
  color?: string;
  /** Draw the last segment dashed (a period that is not over yet). */
  dashLast?: boolean;
  /** A label that replaces the last one. */
  lastLabel?: string;
  /** Show the three tick labels under the plot; on by default. */
  axis?: boolean;
  /** The chart's accessible name. */
  label: string;
  /** "hero" for the dark hero card. */
  tone?: 'hero';
}

/**
 * A line over evenly spaced values, drawn as vector graphics stretched to its
 * box with a stroke that keeps its width. Pointing at the plot shows the
 * nearest point's label and value. Nothing is drawn for fewer than two values.
 */
export function LineChart({
  values,
  labels,
  format,
  height = 160,
  color = 'var(--primary)',
  dashLast = false,
  lastLabel,
  axis = true,
  label,
  tone,
}: LineChartProps) {
  const [hover, setHover] = useState<number | null>(null);
  const geometry = lineGeometry(values);
  if (!geometry) return null;
  const { points, zeroY } = geometry;
  const n = points.length;
  const labelOf = (i: number) => (i === n - 1 && lastLabel !== undefined ? lastLabel : (labels[i] ?? ''));

  const solid = dashLast ? points.slice(0, -1) : points;
  const dashed = dashLast ? points.slice(-2) : [];

  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    setHover(pointIndex(event.clientX, box.left, box.width, n));
  };

  const point = hover === null ? null : points[hover];
  const ticks = [...new Set(axisIndexes(n))];

  return (
    <div className={tone === 'hero' ? 'chart chart-hero' : 'chart'}>
      <div
        className="chart-plot"
        style={{ height }}
        role="img"
        aria-label={label}
        onPointerMove={onPointerMove}
        onPointerLeave={() => setHover(null)}
      >
        {zeroY !== null ? <div className="chart-zero" style={{ top: `${zeroY}%` }} data-testid="zero-line" /> : null}
        <svg
          className="chart-svg"
          viewBox="0 0 100 100"
          preserveAspectRatio="none"
          aria-hidden="true"
          focusable="false"
        >
          {solid.length >= 2 ? (
            <path
              d={linePath(solid)}
              fill="none"
              stroke={color}
              strokeWidth={2}
              strokeLinejoin="round"
              strokeLinecap="round"
              vectorEffect="non-scaling-stroke"
            />
          ) : null}
          {dashed.length === 2 ? (
            <path
              d={linePath(dashed)}
              fill="none"
              stroke={color}
              strokeWidth={2}
              strokeDasharray="4 4"
              strokeLinecap="round"
              vectorEffect="non-scaling-stroke"
              data-testid="dashed-segment"
            />
          ) : null}
        </svg>
        {point && hover !== null ? (
          <>
            <div className="chart-hair" style={{ left: `${point.x}%` }} />
            <div className="chart-marker" style={{ left: `${point.x}%`, top: `${point.y}%`, borderColor: color }} />
            <div className="chart-tip" style={{ left: `${tipLeft(point.x)}%` }} role="status">
              <span className="chart-tip-title">{labelOf(hover)}</span>
              <strong>{format(values[hover]!)}</strong>
            </div>
          </>
        ) : null}
      </div>
      {axis ? (
        <div className="chart-axis" aria-hidden="true">
          {ticks.map((i) => (
            <span key={i}>{labelOf(i)}</span>
          ))}
        </div>
      ) : null}
    </div>
  );
}
