import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

// The records test page: built by records.spec.ts into a folder of its own,
// with the API and sign-in addresses of the running stand-in taken from
// VITE_ variables of the environment (no .env file is read from here).
const root = fileURLToPath(new URL('.', import.meta.url));

export default defineConfig({
  root,
  envDir: root,
  plugins: [react()],
  base: '/',
  logLevel: 'warn',
  build: { target: 'es2022', emptyOutDir: true, assetsInlineLimit: 0 },
});
