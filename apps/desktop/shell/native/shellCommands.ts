import { invokePlugin, isDesktopShell, webviewLabel } from './bridge';

/**
 * The window shell's plug-in commands that the page uses. Outside the desktop
 * host none of them is sent.
 */

/** Opens an address with the system's default handler, or in a new browser window. Never reports failure. */
export function openExternal(url: string): void {
  if (isDesktopShell()) {
    invokePlugin('opener', 'open_url', { url }).catch(() => undefined);
    return;
  }
  window.open(url, '_blank', 'noopener');
}

/** Shows a saved file in the file manager; a failure is ignored. */
export function revealInFolder(path: string): void {
  if (!isDesktopShell()) return;
  invokePlugin('opener', 'reveal_item_in_dir', { paths: [path] }).catch(() => undefined);
}

/** Scales the whole page in the desktop host; a browser keeps its own zoom. */
export function setWebviewZoom(value: number): void {
  if (!isDesktopShell()) return;
  invokePlugin('webview', 'set_webview_zoom', { label: webviewLabel(), value }).catch(() => undefined);
}

/** The desktop program's version, or null in a browser or on failure. */
export async function appVersion(): Promise<string | null> {
  if (!isDesktopShell()) return null;
  try {
    return await invokePlugin<string>('app', 'version');
  } catch {
    return null;
  }
}
