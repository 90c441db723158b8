/**
 * The arithmetic behind the small charts, free of React so that it can be
 * checked by itself. Coordinates of the line chart are in a 100 × 100 drawing
 * that the chart stretches over its box.
 */

export interface LinePoint {
  x: number;
  y: number;
}

export interface LineGeometry {
  points: LinePoint[];
  /** The y of the zero line, only when the values go below 0. */
  zeroY: number | null;
}

/** 4 % of the height stays free above and below the line. */
const LINE_MARGIN = 4;

/**
 * Points of a line chart, or null for fewer than two values. The vertical
 * range runs from min(0, smallest) to max(0, largest); a flat range counts
 * as 1.
 */
export function lineGeometry(values: readonly number[]): LineGeometry | null {
  const n = values.length;
  if (n < 2) return null;
  const bottom = Math.min(0, ...values);
  const top = Math.max(0, ...values);
  const range = top - bottom || 1;
  const yOf = (value: number) => LINE_MARGIN + (1 - (value - bottom) / range) * (100 - 2 * LINE_MARGIN);
  return {
    points: values.map((value, i) => ({ x: (i / (n - 1)) * 100, y: yOf(value) })),
    zeroY: bottom < 0 ? yOf(0) : null,
  };
}

/** An SVG path through the points. */
export function linePath(points: readonly LinePoint[]): string {
  return points.map((p, i) => `${i === 0 ? 'M' : 'L'}${round(p.x)} ${round(p.y)}`).join(' ');
}

function round(value: number): number {
  return Math.round(value * 1000) / 1000;
}

/** The point under the pointer: round((x − left) / width × (n − 1)), held within 0..n − 1. */
export function pointIndex(pointerX: number, left: number, width: number, n: number): number {
  if (n < 2 || width <= 0) return 0;
  const index = Math.round(((pointerX - left) / width) * (n - 1));
  return Math.min(n - 1, Math.max(0, index));
}

/** A tip's left edge in percent of the chart's width, held between 10 % and 90 %. */
export function tipLeft(percent: number): number {
  return Math.min(90, Math.max(10, percent));
}

/** The indexes that the axis under a line chart labels: first, middle (rounded down) and last. */
export function axisIndexes(n: number): number[] {
  if (n < 2) return [];
  return [0, Math.floor((n - 1) / 2), n - 1];
}

/** A bar's total: its series' values added, negative values counting 0. */
export function barTotal(bar: Readonly<Record<string, number>>, keys: readonly string[]): number {
  return keys.reduce((sum, key) => sum + Math.max(0, bar[key] ?? 0), 0);
}

/** The scale of stacked bars: the largest total, at least 1. */
export function barScale(bars: ReadonlyArray<Readonly<Record<string, number>>>, keys: readonly string[]): number {
  return Math.max(1, ...bars.map((bar) => barTotal(bar, keys)));
}

/** A bar's height in percent of the plot: at least 1.5 % so that an empty bar still shows. */
export function barHeight(total: number, scale: number): number {
  return Math.max(1.5, (total / scale) * 100);
}

/**
 * Whether bar i of n carries its label under the plot: with step =
 * ceil(n / 6), every step-th bar counted back from the last, so the last bar
 * is always labelled and at most six labels are shown.
 */
export function barLabelShown(i: number, n: number): boolean {
  const step = Math.ceil(n / 6);
  return (n - 1 - i) % step === 0;
}

/** A horizontal bar's fill in percent: value over the largest value (at least 1). */
export function rowFill(value: number, values: readonly number[]): number {
  const scale = Math.max(1, ...values);
  return Math.max(0, (value / scale) * 100);
}
