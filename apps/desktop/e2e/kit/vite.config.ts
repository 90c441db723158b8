import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

// Builds the UI-kit page of the browser tests; the suite serves it under /kit/.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: '/kit/',
  plugins: [react()],
  build: { target: 'es2022', assetsInlineLimit: 0, emptyOutDir: true },
  logLevel: 'warn',
});
