import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

export default defineConfig({
  plugins: [react()],
  // The desktop host embeds dist/ and serves it from its own origin; relative
  // asset URLs keep the build working there and on a plain static server.
  base: './',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    assetsInlineLimit: 0,
  },
  server: { port: 1420, strictPort: true, host: '127.0.0.1' },
});
