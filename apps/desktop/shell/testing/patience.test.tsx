// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { IN_PROCESS_MS, PATIENCE_MS } from './patience';

afterEach(() => {
  vi.useRealTimers();
  cleanup();
});

// The clock is the test's: a find gives up when its own time-out fires, at
// the same moment of the test's clock however busy the machine is.
describe('a find that never matches', () => {
  it.each([
    ['in a file of screens alone', async () => undefined],
    // The stand-in's helpers set the file's own time-outs as they are imported.
    ['in a file that talks to the stand-in', () => import('../records/testing/standIn')],
  ])('%s gives up at the in-process bound, a minute at most', async (_, setUp) => {
    await setUp();
    expect(IN_PROCESS_MS).toBeLessThanOrEqual(Math.min(60_000, PATIENCE_MS));
    vi.useFakeTimers();
    render(<p>Servis kaydı yok</p>);
    let outcome: unknown = 'waiting';
    screen.findByText('Teslim edildi').then(
      () => (outcome = 'found'),
      (error: unknown) => (outcome = error),
    );
    await vi.advanceTimersByTimeAsync(IN_PROCESS_MS - 1);
    expect(outcome).toBe('waiting');
    await vi.advanceTimersByTimeAsync(1);
    expect(outcome).toBeInstanceOf(Error);
    expect((outcome as Error).message).toContain('Unable to find an element with the text: Teslim edildi');
  });
});
