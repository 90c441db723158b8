import { describe, expect, it } from 'vitest';
import {
  axisIndexes,
  barHeight,
  barLabelShown,
  barScale,
  barTotal,
  lineGeometry,
  pointIndex,
  rowFill,
  tipLeft,
} from './geometry';

describe('line geometry', () => {
  it('draws nothing for fewer than two values', () => {
    expect(lineGeometry([])).toBeNull();
    expect(lineGeometry([42])).toBeNull();
  });

  it('spreads the points and leaves 4 % above and below', () => {
    const g = lineGeometry([0, 50, 100])!;
    expect(g.points).toEqual([
      { x: 0, y: 96 },
      { x: 50, y: 50 },
      { x: 100, y: 4 },
    ]);
    expect(g.zeroY).toBeNull();
  });

  it('includes 0 in the range and draws a zero line when a value is negative', () => {
    const g = lineGeometry([5, -3, 8])!;
    // range −3..8 = 11
    expect(g.zeroY).toBeCloseTo(4 + (1 - 3 / 11) * 92);
    expect(g.points[1]!.y).toBeCloseTo(96);
    expect(g.points[2]!.y).toBeCloseTo(4);
  });

  it('counts a flat range as 1', () => {
    const g = lineGeometry([0, 0, 0])!;
    expect(g.points.map((p) => p.y)).toEqual([96, 96, 96]);
    const positive = lineGeometry([7, 7])!;
    // range 0..7, so both points sit at the top
    expect(positive.points.map((p) => p.y)).toEqual([4, 4]);
  });

  it.each([
    [0, 0, 100, 5, 0],
    [100, 0, 100, 5, 4],
    [60, 0, 100, 5, 2],
    [62.6, 0, 100, 5, 3],
    [-40, 0, 100, 5, 0],
    [400, 0, 100, 5, 4],
    [260, 200, 200, 3, 1],
  ])('pointer at %d over a plot from %d, %d wide, with %d points picks %d', (x, left, width, n, expected) => {
    expect(pointIndex(x, left, width, n)).toBe(expected);
  });

  it.each([
    [0, 10],
    [50, 50],
    [97, 90],
  ])('holds a tip at %d %% to %d %%', (percent, expected) => {
    expect(tipLeft(percent)).toBe(expected);
  });

  it.each([
    [1, []],
    [2, [0, 0, 1]],
    [7, [0, 3, 6]],
    [12, [0, 5, 11]],
  ])('axis of %d points labels %j', (n, expected) => {
    expect(axisIndexes(n)).toEqual(expected);
  });
});

describe('stacked bars', () => {
  const keys = ['device', 'product', 'repair'];

  it('adds the series of a bar, negative values counting 0', () => {
    expect(barTotal({ device: 5, product: -3, repair: 2 }, keys)).toBe(7);
    expect(barTotal({ other: 9 }, keys)).toBe(0);
  });

  it('scales by the largest total, at least 1', () => {
    expect(barScale([{ device: 3 }, { device: 1, repair: 4 }], keys)).toBe(5);
    expect(barScale([{ device: 0 }, { product: -2 }], keys)).toBe(1);
    expect(barScale([], keys)).toBe(1);
  });

  it('never draws a bar lower than 1.5 %', () => {
    expect(barHeight(0, 1)).toBe(1.5);
    expect(barHeight(1, 100)).toBe(1.5);
    expect(barHeight(50, 100)).toBe(50);
  });

  const shown = (n: number) =>
    Array.from({ length: n }, (_, i) => i)
      .filter((i) => barLabelShown(i, n))
      .map((i) => i + 1);

  it.each([
    [12, [2, 4, 6, 8, 10, 12]],
    [13, [1, 4, 7, 10, 13]],
    [6, [1, 2, 3, 4, 5, 6]],
    [7, [1, 3, 5, 7]],
    [30, [5, 10, 15, 20, 25, 30]],
    [1, [1]],
  ])('%d bars label bars %j (counting from 1)', (n, expected) => {
    expect(shown(n)).toEqual(expected);
  });
});

describe('horizontal bars', () => {
  it.each([
    [50, [50, 100], 50],
    [100, [50, 100], 100],
    [0, [0, 0], 0],
    [0.5, [0.5], 50],
  ])('%d among %j fills %d %%', (value, values, expected) => {
    expect(rowFill(value, values)).toBe(expected);
  });
});
