// The stylesheets stay with the entry, so index.html links them and the
// loading view it carries is drawn styled from the first paint.
import '../shell/fonts/fonts.css';
import '../shell/styles/global.css';
import '../shell/ui/ui.css';
import '../shell/auth/auth.css';
// The theme's palettes, so the loading view is painted in them.
import 'virtual:ulmora-theme.css';

/**
 * The page's entry. The window draws nothing until the page has loaded, and a
 * script that index.html names is part of that load; so the program's script
 * is fetched and run only once the page has loaded and the window has painted
 * the loading view that index.html carries: fetched at the load itself, the
 * script would be run before that paint and hold it back. A build whose
 * configuration fails its check still reports the failure as the page's
 * uncaught error, with nothing mounted.
 */
function start(): void {
  import('./app').then(({ runApp }) => runApp()).catch((error: unknown) => reportError(error));
}

/** How long a window that draws no frames (hidden, minimised) is waited for. */
export const FRAME_WAIT_MS = 100;

function afterNextPaint(run: () => void): void {
  if (document.visibilityState === 'hidden' || typeof requestAnimationFrame !== 'function') {
    run();
    return;
  }
  let started = false;
  const once = () => {
    if (started) return;
    started = true;
    run();
  };
  // A task queued from a frame's callback runs once that frame is painted.
  requestAnimationFrame(() => setTimeout(once, 0));
  setTimeout(once, FRAME_WAIT_MS);
}

if (document.readyState === 'complete') afterNextPaint(start);
else window.addEventListener('load', () => afterNextPaint(start), { once: true });
