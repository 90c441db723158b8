/**
 * The activity grid of the report: 7 rows, Monday first, of 24 hourly
 * counts. Which hours are worth showing, the busiest cell, and each cell's
 * strength.
 */
export type Grid = ReadonlyArray<ReadonlyArray<number>>;

/** The largest count of the grid; 0 when it is empty. */
export function heatmapMax(grid: Grid): number {
  let max = 0;
  for (const row of grid) for (const count of row) if (count > max) max = count;
  return max;
}

/**
 * The hours shown: from one before the first hour with any activity to one
 * after the last, within 0..23; null when nothing happened.
 */
export function shownHours(grid: Grid): { from: number; to: number } | null {
  let first = -1;
  let last = -1;
  for (let hour = 0; hour < 24; hour++) {
    if (grid.some((row) => (row[hour] ?? 0) > 0)) {
      if (first < 0) first = hour;
      last = hour;
    }
  }
  if (first < 0) return null;
  return { from: Math.max(first - 1, 0), to: Math.min(last + 1, 23) };
}

/** The first cell with the largest count, scanning Monday to Sunday and each day from hour 0. */
export function busiestCell(grid: Grid): { day: number; hour: number; count: number } | null {
  const max = heatmapMax(grid);
  if (max === 0) return null;
  for (let day = 0; day < grid.length; day++) {
    const hour = grid[day]!.indexOf(max);
    if (hour >= 0) return { day, hour, count: max };
  }
  return null;
}

/** A cell with activity is drawn from 0.18 up to full strength at the grid's largest count. */
export function cellOpacity(count: number, max: number): number {
  return max > 0 && count > 0 ? 0.18 + (0.82 * count) / max : 1;
}
