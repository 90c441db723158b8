// Build-time side of the theme: the page's first paint, the loading view that
// index.html carries, comes before any of the page's modules has run, so the
// palettes and the chosen scheme must already be in the page itself.
import type { Plugin } from 'vite';
import { storedSchemeScript } from './scheme.ts';
import { themeCss } from './tokens.ts';

/** The stylesheet module that carries the theme's rules into the page's linked stylesheet. */
const THEME_CSS_MODULE = 'virtual:ulmora-theme.css';
const resolvedThemeCss = `\0${THEME_CSS_MODULE}`;

/**
 * The theme's rules as a stylesheet module (the entry imports it beside the
 * other stylesheets, so they are in the file that index.html links), and the
 * stored scheme set by a small script in the page's head. The rules are not
 * written into the page as a style element: the desktop host lists the hash
 * of every inline style in the page's policy, and a hash there would make the
 * engine refuse the styles that the program adds at run time.
 */
export function pageTheme(): Plugin {
  return {
    name: 'ulmora-page-theme',
    resolveId: (source) => (source === THEME_CSS_MODULE ? resolvedThemeCss : undefined),
    load: (id) => (id === resolvedThemeCss ? themeCss() : undefined),
    transformIndexHtml: {
      // Before the build adds its stylesheet link, so the script need not wait for it.
      order: 'pre',
      handler: () => [{ tag: 'script', children: storedSchemeScript, injectTo: 'head' }],
    },
  };
}
