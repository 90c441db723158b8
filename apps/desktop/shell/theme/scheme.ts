// The stored scheme's key and query, and the script that the build writes
// into the page's head to set the scheme before the first paint; free of
// imports, as the build configuration reads it.

export const THEME_KEY = 'ulmora.theme';

export const DARK_QUERY = '(prefers-color-scheme: dark)';

/**
 * What applyStoredScheme does, as a classic script run while the page is
 * parsed: the page's modules run only after its first paint, and the loading
 * view must be drawn in the chosen scheme from that paint on.
 */
export const storedSchemeScript =
  `(function(){var p=null;try{p=localStorage.getItem(${JSON.stringify(THEME_KEY)})}catch(e){}` +
  `document.documentElement.setAttribute('data-theme',p==='light'||p==='dark'?p:` +
  `typeof matchMedia==='function'&&matchMedia(${JSON.stringify(DARK_QUERY)}).matches?'dark':'light')})()`;
