import { invoke, isDesktopShell } from './bridge';

/**
 * Page-side wrappers of the desktop host's nine native commands. Each one
 * but `printRaw` checks for the desktop host first and falls back to what a
 * plain browser can do.
 */

/** Where a label goes: a spooler printer by name, or a network printer on port 9100. */
export type PrintTarget = { kind: 'system'; name: string } | { kind: 'network'; host: string };

/** The answer of `edevlet_get`. */
export interface EdevletReply {
  status: number;
  body: string;
}

/** "windows" when the browser reports Windows, else "mac". */
export function deviceOs(): 'windows' | 'mac' {
  return typeof navigator !== 'undefined' && navigator.userAgent.includes('Windows') ? 'windows' : 'mac';
}

/** Names this computer when the host cannot. */
export function fallbackComputerName(): string {
  return deviceOs() === 'windows' ? 'Windows bilgisayar' : 'Mac';
}

// --- printers ---

/** The installed printers, in the spooler's order; empty in a browser. */
export function listPrinters(): Promise<string[]> {
  if (!isDesktopShell()) return Promise.resolve([]);
  return invoke<string[]>('list_printers');
}

/**
 * Sends a raw label document. Resolves once the printer has it; rejects with
 * the host's Turkish problem text. Only reachable with a target chosen in the
 * desktop program, so there is no browser fallback.
 */
export function printRaw(target: PrintTarget, data: string): Promise<void> {
  return invoke<null>('print_raw', { target, data }).then(() => undefined);
}

/** Null when the printer is ready, else the problem text. A failed call counts as ready. */
export async function printerStatus(target: PrintTarget): Promise<string | null> {
  if (!isDesktopShell()) return null;
  try {
    return (await invoke<string | null>('printer_status', { target })) ?? null;
  } catch {
    return null;
  }
}

// --- computer name ---

let computerNamePromise: Promise<string> | null = null;

/** The computer's name, asked once per page load; a blank or failed answer gives the fallback name. */
export function computerName(): Promise<string> {
  computerNamePromise ??= (async () => {
    if (!isDesktopShell()) return fallbackComputerName();
    try {
      const name = (await invoke<string>('computer_name')).trim();
      return name === '' ? fallbackComputerName() : name;
    } catch {
      return fallbackComputerName();
    }
  })();
  return computerNamePromise;
}

/** Test seam: forget the remembered computer name. */
export function resetComputerNameForTests(): void {
  computerNamePromise = null;
}

// --- downloads ---

/**
 * Saves a file into the Downloads folder. In the desktop host the answer is
 * the saved file's full path (a taken name gets the next free number); in a
 * browser the file goes through the browser's own download and the answer is
 * null.
 */
export async function saveDownload(name: string, bytes: Uint8Array): Promise<string | null> {
  if (isDesktopShell()) {
    return invoke<string>('save_download', { name, data: Array.from(bytes) });
  }
  const url = URL.createObjectURL(new Blob([bytes as BlobPart]));
  try {
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.rel = 'noopener';
    document.body.append(link);
    link.click();
    link.remove();
  } finally {
    URL.revokeObjectURL(url);
  }
  return null;
}

// --- e-Devlet ---

export class DesktopOnlyError extends Error {
  override name = 'DesktopOnlyError';
}

/**
 * One request to the e-Devlet portal on the page's behalf. A browser cannot
 * reach the portal (its address is outside the page's connection policy), so
 * outside the desktop host this fails and the caller marks the check failed.
 */
export function edevletGet(url: string, session: string | null): Promise<EdevletReply> {
  if (!isDesktopShell()) return Promise.reject(new DesktopOnlyError('edevlet_get needs the desktop host'));
  return invoke<EdevletReply>('edevlet_get', { url, session });
}
