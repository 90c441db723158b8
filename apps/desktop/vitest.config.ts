import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

export default defineConfig({
  plugins: [react()],
  test: {
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['node_modules/**', 'dist/**', 'e2e/**', 'native/**'],
    environment: 'node',
    // One worker less than the cores, as Vitest would choose, but never a
    // single one: the component tests spend much of their time waiting for
    // the stand-in and for timers, so a two-core machine runs two files at once.
    maxWorkers: Math.max(2, availableParallelism() - 1),
    // The stand-in API processes that component tests talk to, one per worker slot.
    globalSetup: ['shell/records/testing/standInPool.ts'],
  },
});
