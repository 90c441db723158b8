// The stylesheets stay with the entry, so index.html links them and the
// loading view it carries is drawn styled from the first paint.
import '../shell/fonts/fonts.css';
import '../shell/styles/global.css';
import '../shell/ui/ui.css';
import '../shell/auth/auth.css';

/**
 * The page's entry. The window draws nothing until the page has loaded, and a
 * script that index.html names is part of that load; so the program's script
 * is fetched and run only once the page has loaded, and the window paints the
 * loading view that index.html carries meanwhile. A build whose configuration
 * fails its check still reports the failure as the page's uncaught error, with
 * nothing mounted.
 */
function start(): void {
  import('./app').then(({ runApp }) => runApp()).catch((error: unknown) => reportError(error));
}

if (document.readyState === 'complete') start();
else window.addEventListener('load', start, { once: true });
