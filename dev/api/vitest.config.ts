import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['test/**/*.test.ts', 'src/**/*.test.ts'],
    environment: 'node',
    // Every test builds its own in-process server; nothing is shared between files.
    pool: 'threads',
  },
});
