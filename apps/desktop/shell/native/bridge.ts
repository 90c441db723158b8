/**
 * The page's side of the desktop host's bridge. The host injects
 * `window.__ULMORA__` before any page script runs; a plain browser has none.
 */
export interface DesktopBridge {
  desktop: true;
  /** Resolves with the command's JSON answer or rejects with a plain text. */
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Registers a host-to-page stream; the returned text is passed as a command argument. */
  channel?(onMessage: (message: unknown) => void): string;
  /** The label of this page's webview ("main"). */
  webviewLabel?: string;
}

declare global {
  interface Window {
    __ULMORA__?: DesktopBridge;
  }
}

function bridge(): DesktopBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__ULMORA__;
}

/** True when the page runs inside the desktop host. Every native call is guarded by it. */
export function isDesktopShell(): boolean {
  return bridge()?.desktop === true;
}

/** Calls a native or shell command. Rejects with the host's text, unchanged. */
export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const b = bridge();
  if (!b) return Promise.reject(new Error(`desktop bridge missing for ${command}`));
  return b.invoke(command, args) as Promise<T>;
}

/** Opens a host-to-page stream and gives the argument text that names it. */
export function openChannel(onMessage: (message: unknown) => void): string {
  const b = bridge();
  if (!b?.channel) throw new Error('desktop bridge has no channels');
  return b.channel(onMessage);
}

export function webviewLabel(): string {
  return bridge()?.webviewLabel ?? 'main';
}

/** Plug-in commands travel over the same bridge as "plugin:" + family + "|" + command. */
export function invokePlugin<T = unknown>(
  family: string,
  command: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  return invoke<T>(`plugin:${family}|${command}`, args);
}
