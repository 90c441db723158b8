import { useSyncExternalStore } from 'react';
import { isOneOf, printTexts, type PrintCounter, type PrintCounterDevice } from '../domain';
import { computerName, deviceOs, readLocal, writeLocal, type PrintTarget } from '../shell';
import {
  clamp,
  DARKNESS_MAX,
  DARKNESS_MIN,
  defaultLabelSetup,
  LABEL_MM_MAX,
  LABEL_MM_MIN,
  type LabelSetup,
} from './zpl';

/**
 * This computer's label-printer settings, kept in the page's local storage
 * and read once when the page loads. Every change is saved at once; the
 * phone print service reads them afresh for each job.
 */

export type LabelMode = 'zpl' | 'dialog';
export const labelModes = ['zpl', 'dialog'] as const satisfies readonly LabelMode[];

export interface PrintSettings {
  /** `zpl`: straight to a ZPL printer; `dialog`: the HTML label through the print dialog. */
  labelMode: LabelMode;
  target: PrintTarget | null;
  setup: LabelSetup;
  /** This computer prints the labels sent from the shop's phones. */
  serveQueue: boolean;
  /** The branch whose phone labels this computer prints. */
  queueBranchId?: string;
}

export const defaultPrintSettings: PrintSettings = Object.freeze({
  labelMode: 'zpl',
  target: null,
  setup: defaultLabelSetup,
  serveQueue: false,
});

export const PRINT_SETTINGS_KEY = 'ulmora.print';
export const DEVICE_ID_KEY = 'ulmora.deviceId';

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function storedTarget(value: unknown): PrintTarget | null {
  if (!isRecord(value)) return null;
  if (value.kind === 'system' && typeof value.name === 'string') return { kind: 'system', name: value.name };
  if (value.kind === 'network' && typeof value.host === 'string') return { kind: 'network', host: value.host };
  return null;
}

const finite = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

/** A roll size limited to what the dialog offers, 15..104 mm. */
const limitedMm = (mm: number) => clamp(mm, LABEL_MM_MIN, LABEL_MM_MAX);

/**
 * A stored set-up laid over the defaults. Numbers are limited to the dialog's
 * ranges: the storage can be edited by hand, and a roll of kilometres would
 * make a test label of millions of characters; a field of the wrong type
 * counts as missing.
 */
function storedSetup(value: unknown): LabelSetup {
  const stored = isRecord(value) ? value : {};
  return {
    dpi: stored.dpi === 203 || stored.dpi === 300 ? stored.dpi : defaultLabelSetup.dpi,
    widthMm: finite(stored.widthMm) ? limitedMm(stored.widthMm) : defaultLabelSetup.widthMm,
    heightMm: finite(stored.heightMm) ? limitedMm(stored.heightMm) : defaultLabelSetup.heightMm,
    media: stored.media === 'direct' || stored.media === 'ribbon' ? stored.media : defaultLabelSetup.media,
    darkness: finite(stored.darkness) ? clamp(stored.darkness, DARKNESS_MIN, DARKNESS_MAX) : defaultLabelSetup.darkness,
  };
}

/** The stored settings laid over the defaults, so that a value saved without some field gets its default; anything unreadable gives the defaults. */
export function readPrintSettings(): PrintSettings {
  try {
    const text = readLocal(PRINT_SETTINGS_KEY);
    if (text === null) return defaultPrintSettings;
    const stored: unknown = JSON.parse(text);
    if (!isRecord(stored)) return defaultPrintSettings;
    const settings: PrintSettings = {
      labelMode: isOneOf(labelModes, stored.labelMode) ? stored.labelMode : defaultPrintSettings.labelMode,
      target: storedTarget(stored.target),
      setup: storedSetup(stored.setup),
      serveQueue: typeof stored.serveQueue === 'boolean' ? stored.serveQueue : defaultPrintSettings.serveQueue,
    };
    if (typeof stored.queueBranchId === 'string' && stored.queueBranchId !== '')
      settings.queueBranchId = stored.queueBranchId;
    return settings;
  } catch {
    return defaultPrintSettings;
  }
}

let current: PrintSettings = readPrintSettings();
const listeners = new Set<() => void>();

/** The settings of this page load, for code outside components. */
export function getPrintSettings(): PrintSettings {
  return current;
}

/** Replaces the settings, stores them (a failing write keeps them for this page load) and tells every subscriber. */
export function writePrintSettings(settings: PrintSettings): void {
  current = settings;
  writeLocal(PRINT_SETTINGS_KEY, JSON.stringify(settings));
  for (const listener of [...listeners]) listener();
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The settings in a component, re-rendering on every write. */
export function usePrintSettings(): PrintSettings {
  return useSyncExternalStore(subscribe, getPrintSettings, getPrintSettings);
}

/** Test seam: read the stored settings again, as a new page load would. */
export function reloadPrintSettingsForTests(): void {
  current = readPrintSettings();
}

/** A roll size as typed, in millimetres limited to 15..104; an empty or non-numeric entry counts as 0 (and so becomes 15). */
export function labelMm(text: string): number {
  const value = Number(text.trim().replace(',', '.'));
  return limitedMm(Number.isFinite(value) ? value : 0);
}

// --- targets ---

/** A spooler printer with a name (spaces count), or a network printer with a host. */
export function isValidPrintTarget(target: PrintTarget | null | undefined): target is PrintTarget {
  if (!target) return false;
  return target.kind === 'system' ? target.name !== '' : target.host.trim() !== '';
}

/** The printer as people read it: the spooler name or the trimmed host; null without one. */
export function printerLabel(target: PrintTarget | null | undefined): string | null {
  if (!target) return null;
  const text = target.kind === 'system' ? target.name : target.host.trim();
  return text === '' ? null : text;
}

export type PrintProblem = 'not_zpl' | 'no_printer';

/** Why this computer cannot print phone labels by its settings alone. */
export function printProblem(settings: PrintSettings): PrintProblem | null {
  if (settings.labelMode !== 'zpl') return 'not_zpl';
  if (!isValidPrintTarget(settings.target)) return 'no_printer';
  return null;
}

// --- this computer as the print counter knows it ---

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
let deviceId: string | null = null;

/**
 * The random id that names this computer to the print counter, kept in local
 * storage; made on first use (and once per page load when the storage cannot
 * be used at all).
 */
export function thisDeviceId(): string {
  if (deviceId !== null) return deviceId;
  const stored = readLocal(DEVICE_ID_KEY);
  if (stored !== null && UUID.test(stored)) {
    deviceId = stored;
  } else {
    deviceId = crypto.randomUUID();
    writeLocal(DEVICE_ID_KEY, deviceId);
  }
  return deviceId;
}

/** Test seam: forget the id read in this page load. */
export function resetDeviceIdForTests(): void {
  deviceId = null;
}

/** This computer as the print-counter calls describe it; the type is the contract's. */
export type { PrintCounterDevice };

/** The first `max` characters (whole characters, never half of one). */
function cut(text: string, max: number): string {
  const chars = Array.from(text);
  return chars.length > max ? chars.slice(0, max).join('') : text;
}

/** The printer as the print counter is told it: its label cut to 120 characters, or null. */
export function counterPrinter(target: PrintTarget | null | undefined): string | null {
  const printer = printerLabel(target);
  return printer === null ? null : cut(printer, 120);
}

export async function printCounterDevice(target: PrintTarget | null | undefined): Promise<PrintCounterDevice> {
  return {
    id: thisDeviceId(),
    name: cut(await computerName(), 80),
    os: deviceOs(),
    printer: counterPrinter(target),
  };
}

export function osLabel(os: string): string {
  return os === 'windows' ? 'Windows' : 'Mac';
}

/** The holder of a print counter in one line: computer, system, printer, user and whether it is on. */
export function counterDescription(
  counter: Pick<PrintCounter, 'name' | 'os' | 'printer' | 'userName' | 'online'>,
): string {
  return [
    counter.name,
    osLabel(counter.os),
    counter.printer,
    counter.userName,
    counter.online ? printTexts.counterOnline : printTexts.counterAway,
  ]
    .filter((part): part is string => typeof part === 'string' && part !== '')
    .join(' · ');
}

export function isThisDevice(counter: Pick<PrintCounter, 'deviceId'>): boolean {
  return counter.deviceId === thisDeviceId();
}

// --- the phone print queue's state, shared by the settings and the service ---

/** The holder of the queue branch as the service last learned it. */
export interface SeenCounter extends PrintCounter {
  seenAt: string;
}

export interface PrintQueueState {
  counter: PrintCounter | SeenCounter | null;
  /** The holder is this computer; null before the holder is known. */
  mine: boolean | null;
  /** The print-counter socket is open; absent before it has said anything. */
  connected?: boolean;
  /** The printer's current problem text. */
  offline?: string | null;
}

const initialQueueState: PrintQueueState = Object.freeze({ counter: null, mine: null });
let queueState: PrintQueueState = initialQueueState;
const queueListeners = new Set<() => void>();

export function getPrintQueueState(): PrintQueueState {
  return queueState;
}

export function setPrintQueueState(state: PrintQueueState): void {
  queueState = state;
  for (const listener of [...queueListeners]) listener();
}

function subscribeQueue(listener: () => void) {
  queueListeners.add(listener);
  return () => queueListeners.delete(listener);
}

export function usePrintQueueState(): PrintQueueState {
  return useSyncExternalStore(subscribeQueue, getPrintQueueState, getPrintQueueState);
}

/** Test seam: the state of a fresh page. */
export function resetPrintQueueStateForTests(): void {
  queueState = initialQueueState;
}
