import { describe, expect, it } from 'vitest';

describe('a run ended in the middle', () => {
  it('fails before the end', () => {
    expect('İptal').toBe('Teslim');
  });

  it('waits until the run is ended', () => new Promise(() => undefined), 2 ** 31 - 1);
});
