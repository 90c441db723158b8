import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['test/**/*.test.ts', 'src/**/*.test.ts'],
    environment: 'node',
    // Every test builds its own in-process server; nothing is shared between files.
    pool: 'threads',
    // A test that builds the demo data or a workbook takes a second or two; on
    // a machine whose cores are all taken by other work, far more. The time-out
    // tells a hung test from a working one, as the front-end's tests do.
    testTimeout: 90_000,
  },
});
