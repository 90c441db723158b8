import { describe, expect, it } from 'vitest';
import { extendTrail, patternDotAt, patternDotCentre, patternDots, patternMiddleDot } from './pattern';

/** The trail that a drag through these dots records. */
const drag = (...dots: number[]) => dots.reduce<number[]>((trail, dot) => extendTrail(trail, dot), []);

describe('dot centres and hits', () => {
  it.each([
    [1, { x: 40, y: 40 }],
    [3, { x: 200, y: 40 }],
    [5, { x: 120, y: 120 }],
    [7, { x: 40, y: 200 }],
    [9, { x: 200, y: 200 }],
  ])('dot %i sits at %j', (n, centre) => {
    expect(patternDotCentre(n)).toEqual(centre);
  });

  it.each<[string, number, number, number | null]>([
    ['30 units from the centre takes the dot', 150, 120, 5],
    ['31 units from the centre does not', 151, 120, null],
    ['a corner of a cell is between dots', 81, 81, null],
    ['left of the pad', -1, 40, null],
    ['below the pad', 40, 240, null],
    ['the top-right dot', 200, 45, 3],
  ])('%s', (_name, x, y, dot) => {
    expect(patternDotAt(x, y)).toBe(dot);
  });
});

describe('the dot between two dots', () => {
  it.each<[number, number, number | null]>([
    [1, 3, 2],
    [1, 9, 5],
    [3, 7, 5],
    [2, 8, 5],
    [7, 1, 4],
    [1, 6, null],
    [1, 2, null],
  ])('%i and %i give %s', (a, b, middle) => {
    expect(patternMiddleDot(a, b)).toBe(middle);
  });
});

describe('drawing a trail', () => {
  it.each<[string, number[], number[]]>([
    ['straight across the top row takes the middle dot', [1, 3], [1, 2, 3]],
    ['the diagonal takes the centre', [1, 9], [1, 5, 9]],
    ['a dot already taken adds nothing', [1, 2, 1, 4], [1, 2, 4]],
    ['a middle dot already taken is not taken twice', [2, 1, 3], [2, 1, 3]],
    ['a knight’s move has no middle dot', [1, 6], [1, 6]],
  ])('%s', (_name, dots, trail) => {
    expect(drag(...dots)).toEqual(trail);
  });

  it('reads the dots of a stored value', () => {
    expect(patternDots('1-4-7-8-9')).toEqual([1, 4, 7, 8, 9]);
    expect(patternDots('')).toEqual([]);
  });
});
