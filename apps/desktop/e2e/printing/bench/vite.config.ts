import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

// The print test page: built by isolation.spec.ts into a folder of its own.
const root = fileURLToPath(new URL('.', import.meta.url));

export default defineConfig({
  root,
  envDir: root,
  base: '/',
  logLevel: 'warn',
  build: { target: 'es2022', emptyOutDir: true, assetsInlineLimit: 0 },
});
