import { describe, expect, it } from 'vitest';
import { exportFileName } from './fileName';

describe('the export file name', () => {
  it.each([
    ['2026-03-07T12:00:00Z', 'ulmora-2026-03-07.xlsx'],
    // 01:30 in Istanbul on the 8th is still the 7th in UTC.
    ['2026-03-07T22:30:00Z', 'ulmora-2026-03-07.xlsx'],
    ['2026-12-31T23:59:59.999Z', 'ulmora-2026-12-31.xlsx'],
    ['2027-01-01T00:00:00Z', 'ulmora-2027-01-01.xlsx'],
  ])('at %s is %s', (instant, name) => {
    expect(exportFileName(new Date(instant))).toBe(name);
  });
});
