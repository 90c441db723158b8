import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['test/**/*.test.ts', 'src/**/*.test.ts'],
    environment: 'node',
    // Every test builds its own in-process server; nothing is shared between files.
    pool: 'threads',
    // A test that builds the demo data or a workbook takes a second or two; on
    // a small machine busy with other work, several times that.
    testTimeout: 20_000,
  },
});
