import { describe, expect, it } from 'vitest';
import { busiestCell, cellOpacity, heatmapMax, shownHours } from './heatmap';

/** A week of empty hours with the given cells set: [day (0 = Monday), hour, count]. */
function grid(...cells: Array<[number, number, number]>): number[][] {
  const rows = Array.from({ length: 7 }, () => Array<number>(24).fill(0));
  for (const [day, hour, count] of cells) rows[day]![hour] = count;
  return rows;
}

describe('hours shown on the activity grid', () => {
  it.each<[string, number[][], { from: number; to: number } | null]>([
    ['Tuesday 10:00 and Saturday 17:00 show 9 to 18', grid([1, 10, 3], [5, 17, 1]), { from: 9, to: 18 }],
    ['activity at hour 0 starts at 0', grid([0, 0, 1], [2, 5, 1]), { from: 0, to: 6 }],
    ['activity at hour 23 ends at 23', grid([6, 23, 2]), { from: 22, to: 23 }],
    ['a whole day shows every hour', grid([3, 0, 1], [3, 23, 1]), { from: 0, to: 23 }],
    ['no activity shows nothing', grid(), null],
    ['an empty grid shows nothing', [], null],
  ])('%s', (_, cells, hours) => {
    expect(shownHours(cells)).toEqual(hours);
  });
});

describe('the busiest cell', () => {
  it.each<[string, number[][], { day: number; hour: number; count: number } | null]>([
    ['the single largest count', grid([1, 10, 3], [5, 17, 9]), { day: 5, hour: 17, count: 9 }],
    ['a tie goes to the earlier weekday', grid([4, 9, 5], [2, 15, 5]), { day: 2, hour: 15, count: 5 }],
    ['a tie on one day goes to the earlier hour', grid([3, 16, 5], [3, 11, 5]), { day: 3, hour: 11, count: 5 }],
    ['nothing when the grid is empty', grid(), null],
  ])('%s', (_, cells, cell) => {
    expect(busiestCell(cells)).toEqual(cell);
  });

  it('the largest count of an empty grid is 0', () => {
    expect(heatmapMax([])).toBe(0);
    expect(heatmapMax(grid([6, 3, 4], [0, 1, 2]))).toBe(4);
  });
});

describe('cell strength', () => {
  it.each([
    [8, 8, 1],
    [4, 8, 0.59],
    [1, 100, 0.1882],
    [0, 8, 1],
  ])('%d of %d → %d', (count, max, opacity) => {
    expect(cellOpacity(count, max)).toBeCloseTo(opacity, 4);
  });
});
