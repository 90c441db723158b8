// @vitest-environment jsdom
import { renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useOnePress } from './onePress';

/** Whether the promise has settled once the promise turns now due have run. */
async function settled(promise: Promise<unknown>): Promise<boolean> {
  let done = false;
  promise.then(
    () => (done = true),
    () => (done = true),
  );
  for (let turn = 0; turn < 10; turn += 1) await Promise.resolve();
  return done;
}

describe('a press that comes while the last one is under way', () => {
  it('gets a promise of its own that never settles, while the taken press gets the write', async () => {
    const { result } = renderHook(() => useOnePress());
    const press = result.current;
    let finish!: (value: string) => void;
    const taken = press(() => new Promise<string>((resolve) => (finish = resolve)));
    const ignored = [press(() => Promise.resolve('second')), press(() => Promise.resolve('third'))];
    // No promise shared between presses: whatever waits on one goes with it.
    expect(ignored[0]).not.toBe(ignored[1]);
    expect(ignored).not.toContain(taken);
    finish('first');
    expect(await taken).toBe('first');
    for (const promise of ignored) expect(await settled(promise)).toBe(false);
    // Free again: the next press is taken.
    expect(await press(() => Promise.resolve('next'))).toBe('next');
  });
});
