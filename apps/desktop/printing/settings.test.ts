// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetComputerNameForTests } from '../shell/native/commands';
import {
  counterDescription,
  defaultPrintSettings,
  DEVICE_ID_KEY,
  getPrintSettings,
  isValidPrintTarget,
  labelMm,
  PRINT_SETTINGS_KEY,
  printCounterDevice,
  printerLabel,
  printProblem,
  readPrintSettings,
  reloadPrintSettingsForTests,
  resetDeviceIdForTests,
  thisDeviceId,
  writePrintSettings,
  type PrintSettings,
} from './settings';
import { defaultLabelSetup, zplTestLabel } from './zpl';

beforeEach(() => {
  localStorage.clear();
  resetDeviceIdForTests();
  resetComputerNameForTests();
  reloadPrintSettingsForTests();
});
afterEach(() => {
  vi.restoreAllMocks();
  delete window.__ULMORA__;
});

const stored = (value: unknown) =>
  localStorage.setItem(PRINT_SETTINGS_KEY, typeof value === 'string' ? value : JSON.stringify(value));

describe('reading the stored settings', () => {
  it.each<[string, unknown, Partial<PrintSettings>]>([
    ['nothing stored', null, {}],
    ['only a label mode', { labelMode: 'dialog' }, { labelMode: 'dialog' }],
    ['a set-up with only the resolution', { setup: { dpi: 300 } }, { setup: { ...defaultLabelSetup, dpi: 300 } }],
    [
      'a network printer and the phone queue',
      { target: { kind: 'network', host: '192.168.1.50' }, serveQueue: true, queueBranchId: 'b1' },
      { target: { kind: 'network', host: '192.168.1.50' }, serveQueue: true, queueBranchId: 'b1' },
    ],
    ['text that is not JSON', '{"labelMode":', {}],
    ['JSON that is not an object', '[1,2]', {}],
    ['JSON null', 'null', {}],
    [
      'fields of the wrong type',
      {
        labelMode: 'laser',
        target: { kind: 'usb', port: 1 },
        serveQueue: 'yes',
        setup: { dpi: 600, widthMm: '58', media: 'ink', darkness: null },
      },
      {},
    ],
    ['a target without its field', { target: { kind: 'system' } }, {}],
  ])('%s', (_name, value, expected) => {
    if (value !== null) stored(value);
    expect(readPrintSettings()).toEqual({ ...defaultPrintSettings, ...expected });
  });

  it.each<[string, object, object]>([
    ['too large', { darkness: 45, widthMm: 200, heightMm: 1e7 }, { darkness: 30, widthMm: 104, heightMm: 104 }],
    ['too small', { darkness: -31, widthMm: 0, heightMm: -5 }, { darkness: -30, widthMm: 15, heightMm: 15 }],
    ['within range', { darkness: -5, widthMm: 50.5, heightMm: 30 }, { darkness: -5, widthMm: 50.5, heightMm: 30 }],
  ])('limits stored numbers %s to the dialog ranges', (_, setup, expected) => {
    stored({ setup });
    const settings = readPrintSettings();
    expect(settings.setup).toMatchObject(expected);
  });

  it('builds a test label of ordinary size from a hand-edited roll of ten kilometres', () => {
    stored({ setup: { widthMm: 1e7, heightMm: 1e7 } });
    expect(zplTestLabel(readPrintSettings().setup).length).toBeLessThan(20_000);
  });

  it('gives the defaults when the storage cannot be read', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(readPrintSettings()).toEqual(defaultPrintSettings);
  });
});

describe('writing the settings', () => {
  const changed: PrintSettings = {
    ...defaultPrintSettings,
    labelMode: 'dialog',
    target: { kind: 'system', name: 'Zebra ZD220' },
  };

  it('stores them for the next page load', () => {
    writePrintSettings(changed);
    expect(getPrintSettings()).toBe(changed);
    reloadPrintSettingsForTests();
    expect(getPrintSettings()).toEqual(changed);
  });

  it('keeps the change for this page load when the storage refuses it', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    writePrintSettings(changed);
    expect(getPrintSettings()).toBe(changed);
    expect(localStorage.getItem(PRINT_SETTINGS_KEY)).toBeNull();
  });
});

describe('labelMm', () => {
  it.each([
    ['58', 58],
    ['5', 15],
    ['200', 104],
    ['', 15],
    ['abc', 15],
    ['-20', 15],
    ['62.5', 62.5],
    ['104', 104],
  ])('%j saves %d', (text, mm) => {
    expect(labelMm(text)).toBe(mm);
  });
});

describe('targets and problems', () => {
  it.each([
    [null, false, null],
    [{ kind: 'system', name: 'Zebra ZD220' }, true, 'Zebra ZD220'],
    [{ kind: 'system', name: ' ' }, true, ' '],
    [{ kind: 'system', name: '' }, false, null],
    [{ kind: 'network', host: ' 192.168.1.50 ' }, true, '192.168.1.50'],
    [{ kind: 'network', host: '   ' }, false, null],
    [{ kind: 'network', host: '' }, false, null],
  ] as const)('%o: valid %s, shown as %j', (target, valid, label) => {
    expect(isValidPrintTarget(target)).toBe(valid);
    expect(printerLabel(target)).toBe(label);
  });

  it.each([
    ['dialog', { kind: 'system', name: 'Zebra' }, 'not_zpl'],
    ['dialog', null, 'not_zpl'],
    ['zpl', null, 'no_printer'],
    ['zpl', { kind: 'network', host: '' }, 'no_printer'],
    ['zpl', { kind: 'network', host: '10.0.0.9' }, null],
  ] as const)('mode %s with %o has problem %s', (labelMode, target, problem) => {
    expect(printProblem({ ...defaultPrintSettings, labelMode, target })).toBe(problem);
  });
});

describe('this computer', () => {
  it('makes a random id once and keeps it in local storage', () => {
    const id = thisDeviceId();
    expect(id).toMatch(/^[0-9a-f-]{36}$/);
    expect(localStorage.getItem(DEVICE_ID_KEY)).toBe(id);
    resetDeviceIdForTests();
    expect(thisDeviceId()).toBe(id);
  });

  it('replaces a stored id that the API would refuse', () => {
    localStorage.setItem(DEVICE_ID_KEY, 'not-a-uuid');
    const id = thisDeviceId();
    expect(id).not.toBe('not-a-uuid');
    expect(localStorage.getItem(DEVICE_ID_KEY)).toBe(id);
  });

  it('keeps one id per page load when local storage cannot be used', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(thisDeviceId()).toBe(thisDeviceId());
  });

  it('describes itself with the host name cut to 80 characters and the printer to 120', async () => {
    window.__ULMORA__ = { desktop: true, invoke: async () => `  ${'Ş'.repeat(90)}  ` };
    const device = await printCounterDevice({ kind: 'system', name: 'P'.repeat(130) });
    expect(device).toEqual({ id: thisDeviceId(), name: 'Ş'.repeat(80), os: 'mac', printer: 'P'.repeat(120) });
  });

  it('has no printer without a target, and the fallback name in a browser', async () => {
    expect(await printCounterDevice(null)).toMatchObject({ name: 'Mac', printer: null });
  });
});

describe('counterDescription', () => {
  it.each([
    [
      { name: 'KASA-PC', os: 'windows', printer: 'Zebra ZD220', userName: 'Ayşe', online: true },
      'KASA-PC · Windows · Zebra ZD220 · Ayşe · şu an açık',
    ],
    [{ name: 'MacBook', os: 'mac', printer: null, userName: '', online: false }, 'MacBook · Mac · şu an kapalı'],
  ])('%o reads %j', (counter, text) => {
    expect(counterDescription(counter)).toBe(text);
  });
});
