/**
 * The unlock pattern's geometry: a 240-unit square of 3 × 3 cells, the dots
 * numbered 1 to 9 row by row from the top left, and the rules that turn a
 * drag into the dots it passes.
 */

/** The drawing square, in pad units. */
export const PATTERN_VIEW = 240;
/** One cell of the 3 × 3 grid. */
export const PATTERN_CELL = 80;
/** A point takes a dot only closer than this to its centre. */
export const PATTERN_HIT_RADIUS = 0.38 * PATTERN_CELL;

export function patternDotCentre(n: number): { x: number; y: number } {
  return {
    x: ((n - 1) % 3) * PATTERN_CELL + PATTERN_CELL / 2,
    y: Math.floor((n - 1) / 3) * PATTERN_CELL + PATTERN_CELL / 2,
  };
}

/** The dot a point (in pad units) takes, or null between dots and outside the pad. */
export function patternDotAt(x: number, y: number): number | null {
  const column = Math.floor(x / PATTERN_CELL);
  const row = Math.floor(y / PATTERN_CELL);
  if (column < 0 || column > 2 || row < 0 || row > 2) return null;
  const dot = row * 3 + column + 1;
  const centre = patternDotCentre(dot);
  return Math.hypot(x - centre.x, y - centre.y) < PATTERN_HIT_RADIUS ? dot : null;
}

/** The dot halfway between two dots when there is one (1 and 3 give 2, 1 and 9 give 5), else null. */
export function patternMiddleDot(a: number, b: number): number | null {
  const rows = Math.floor((a - 1) / 3) + Math.floor((b - 1) / 3);
  const columns = ((a - 1) % 3) + ((b - 1) % 3);
  if (rows % 2 !== 0 || columns % 2 !== 0) return null;
  return (rows / 2) * 3 + columns / 2 + 1;
}

/**
 * The trail after the pointer reaches `dot`: a dot already taken adds
 * nothing; a dot jumped over on the way is taken first, unless it already is.
 */
export function extendTrail(trail: readonly number[], dot: number): number[] {
  if (trail.includes(dot)) return [...trail];
  const next = [...trail];
  const last = trail.at(-1);
  if (last !== undefined) {
    const middle = patternMiddleDot(last, dot);
    if (middle !== null && middle !== dot && !next.includes(middle)) next.push(middle);
  }
  next.push(dot);
  return next;
}

/** "1-4-7" → [1, 4, 7]; anything that is not a dot is left out. */
export function patternDots(value: string): number[] {
  return value
    .split('-')
    .map(Number)
    .filter((n) => Number.isInteger(n) && n >= 1 && n <= 9);
}
