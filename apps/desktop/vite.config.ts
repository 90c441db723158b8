import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import { storedSchemeScript } from './shell/theme/scheme.ts';
import { themeCss } from './shell/theme/tokens.ts';

/**
 * The theme's style element and the stored scheme, written into the page's
 * head, so the first paint (the loading view, before any module has run) is
 * already in the chosen scheme. The program's own style sheet call then finds
 * the element in place.
 */
function pageTheme(): Plugin {
  return {
    name: 'ulmora-page-theme',
    transformIndexHtml: () => [
      { tag: 'script', children: storedSchemeScript, injectTo: 'head' },
      { tag: 'style', attrs: { id: 'ulmora-theme' }, children: themeCss(), injectTo: 'head' },
    ],
  };
}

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
  },
  server: { port: 1420, strictPort: true, host: '127.0.0.1' },
});
