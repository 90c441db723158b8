import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { pageTheme } from './shell/theme/pageTheme.ts';

export default defineConfig({
  plugins: [react(), pageTheme()],
  // The desktop host serves dist/ at the root of its own origin and answers
  // every unknown path with index.html, so assets are addressed from the root:
  // a page reloaded on /repairs/<id> must still find /assets/….
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    assetsInlineLimit: 0,
    rolldownOptions: {
      // Scripts are written in ASCII alone, the Turkish letters and signs as
      // escapes: the engine keeps a script with any character past Latin-1 as
      // two bytes for every character, the whole file, for as long as the page
      // lives; in ASCII it keeps one.
      output: { charset: 'ascii' },
    },
  },
  server: { port: 1420, strictPort: true, host: '127.0.0.1' },
});
