import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { pageTheme } from './shell/theme/pageTheme.ts';
import { IN_PROCESS_TEST_MS } from './shell/testing/patience.ts';

/**
 * Tests whose expectations depend on the computer's own zone. They run
 * twice, in a zone west of Istanbul and in one east of it, each set when
 * the worker process starts: a zone changed inside a running worker does
 * not reach the formatters that modules built when they were loaded. The
 * other tests hold in any zone and run in the machine's own.
 */
const ZONED = ['domain/dates.test.ts', 'repairs/promise/promise.test.ts'];
const ZONES = { west: 'America/New_York', east: 'Asia/Tokyo' };

const include = ['**/*.test.ts', '**/*.test.tsx'];
const exclude = ['node_modules/**', 'dist/**', 'e2e/**', 'native/**'];

export default defineConfig({
  plugins: [react(), pageTheme()],
  test: {
    environment: 'node',
    // One worker less than the cores this run may use (availableParallelism
    // counts those taskset allows, not the machine's), as Vitest would
    // choose, but never a single one: the component tests spend much of their
    // time waiting for the stand-in and for timers, so a two-core machine runs
    // two files at once. No more than that: a worker must answer within
    // Vitest's fixed start time-out (a minute, jsdom's set-up included), and
    // each worker more on busy cores makes every start slower.
    maxWorkers: Math.max(2, availableParallelism() - 1),
    // A time-out here tells a hung test from one still working, never a fast
    // one from a slow one (speed is measured by the benchmarks): on a machine
    // whose cores are all taken by other work, a test that renders a few
    // screens in a second when idle can take several (shell/testing/patience.ts).
    // A file whose tests wait on another process (the stand-in's, the runner's
    // module loading, a build) gives them the patience itself.
    testTimeout: IN_PROCESS_TEST_MS,
    hookTimeout: IN_PROCESS_TEST_MS,
    setupFiles: ['vitest.setup.ts'],
    // The stand-in API processes that component tests talk to, one per worker slot.
    globalSetup: ['shell/records/testing/standInPool.ts'],
    projects: [
      // Arrays of a project are added to the root's, so the root names no files of its own.
      { extends: true, test: { name: 'unit', include, exclude: [...exclude, ...ZONED] } },
      ...Object.entries(ZONES).map(([side, zone]) => ({
        extends: true as const,
        test: { name: `zone-${side}`, include: ZONED, exclude, env: { TZ: zone } },
      })),
    ],
  },
});
