// @vitest-environment jsdom
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetComputerNameForTests } from '../shell/native/commands';
import { PrinterSettingsDialog } from './PrinterSettingsDialog';
import {
  defaultPrintSettings,
  getPrintSettings,
  PRINT_SETTINGS_KEY,
  reloadPrintSettingsForTests,
  writePrintSettings,
  type PrintSettings,
} from './settings';
import { zplTestLabel } from './zpl';

// The phone-queue fieldset needs a shop and the API; its own tests run against the stand-in.
vi.mock('./PhoneQueueSettings', () => ({ PhoneQueueSettings: () => <p>phone queue fieldset</p> }));

type Call = { command: string; args: Record<string, unknown> };
let calls: Call[] = [];
let answers: Record<string, (args: Record<string, unknown>) => Promise<unknown>> = {};

function desktop(overrides: typeof answers = {}) {
  answers = {
    list_printers: async () => ['Zebra ZD220', 'Ofis Lazer'],
    printer_status: async () => null,
    print_raw: async () => null,
    computer_name: async () => 'KASA-PC',
    ...overrides,
  };
  window.__ULMORA__ = {
    desktop: true,
    invoke: (command, args = {}) => {
      calls.push({ command, args });
      const answer = answers[command];
      return answer ? answer(args) : Promise.reject(`Command ${command} not found`);
    },
  };
}

function start(settings: Partial<PrintSettings> = {}) {
  writePrintSettings({ ...defaultPrintSettings, ...settings });
  const onClose = vi.fn();
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <PrinterSettingsDialog onClose={onClose} />
    </QueryClientProvider>,
  );
  return { onClose };
}

const stored = () => JSON.parse(localStorage.getItem(PRINT_SETTINGS_KEY) ?? 'null') as PrintSettings;
const printerSelect = () => screen.getByRole('combobox', { name: 'Yazıcı' }) as HTMLSelectElement;
const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;

beforeEach(() => {
  localStorage.clear();
  reloadPrintSettingsForTests();
  resetComputerNameForTests();
  calls = [];
});
afterEach(() => {
  cleanup();
  delete window.__ULMORA__;
  vi.useRealTimers();
});

describe('in a plain browser', () => {
  it('offers only the label mode, says direct printing needs the desktop program, and saves a mode at once', () => {
    const { onClose } = start();
    expect(screen.getByRole('heading', { name: 'Yazıcı ayarları (bu bilgisayar)' })).toBeTruthy();
    expect(screen.getByRole('radio', { name: 'Zebra / ZPL (doğrudan)' }).getAttribute('aria-checked')).toBe('true');
    expect(screen.getByText('Doğrudan yazdırma yalnızca masaüstü uygulamasında çalışır.')).toBeTruthy();
    for (const absent of ['Yazıcı', 'Genişlik (mm)']) expect(screen.queryByLabelText(absent)).toBeNull();
    expect(screen.queryByRole('button', { name: 'Test etiketi bas' })).toBeNull();
    expect(screen.queryByText('phone queue fieldset')).toBeNull();

    fireEvent.click(screen.getByRole('radio', { name: 'Yazdırma penceresiyle' }));
    expect(stored().labelMode).toBe('dialog');
    expect(screen.queryByText('Doğrudan yazdırma yalnızca masaüstü uygulamasında çalışır.')).toBeNull();
    expect(screen.getByText(/sistemin yazdırma penceresi açılır/)).toBeTruthy();

    fireEvent.click(button('Tamam'));
    expect(onClose).toHaveBeenCalledOnce();
  });
});

describe('in the desktop program', () => {
  it('lists the printers, saves the chosen one and shows its state as it comes', async () => {
    let ready!: (problem: string | null) => void;
    desktop({ printer_status: () => new Promise((resolve) => (ready = resolve)) });
    start();
    await waitFor(() =>
      expect([...printerSelect().options].map((o) => o.text)).toEqual([
        'Yazıcı seçin',
        'Zebra ZD220',
        'Ofis Lazer',
        'Ağ yazıcısı (IP adresi)',
      ]),
    );
    expect(screen.queryByRole('status')).toBeNull();
    expect(button('Test etiketi bas').disabled).toBe(true);
    expect(screen.getByText('phone queue fieldset')).toBeTruthy();

    fireEvent.change(printerSelect(), { target: { value: 'Zebra ZD220' } });
    expect(stored().target).toEqual({ kind: 'system', name: 'Zebra ZD220' });
    expect(await screen.findByText('Bağlantı kontrol ediliyor…')).toBeTruthy();
    expect(calls).toContainEqual({
      command: 'printer_status',
      args: { target: { kind: 'system', name: 'Zebra ZD220' } },
    });
    await act(async () => ready('Yazıcıda etiket bitmiş.'));
    expect((await screen.findByText('Yazıcıda etiket bitmiş.')).className).toContain('print-state-problem');
    expect(button('Test etiketi bas').disabled).toBe(false);

    fireEvent.change(printerSelect(), { target: { value: '' } });
    expect(stored().target).toBeNull();
    expect(screen.queryByText('Yazıcıda etiket bitmiş.')).toBeNull();
  });

  it('asks the printer state again every 4 seconds while open', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    desktop();
    start({ target: { kind: 'network', host: '10.0.0.9' } });
    expect(await screen.findByText('Bağlı')).toBeTruthy();
    const polls = () => calls.filter((c) => c.command === 'printer_status').length;
    const before = polls();
    await act(() => vi.advanceTimersByTimeAsync(4_000));
    expect(polls()).toBe(before + 1);
  });

  it('keeps a saved printer that is no longer installed, and says when none is installed', async () => {
    desktop({ list_printers: async () => [] });
    start({ target: { kind: 'system', name: 'Eski Zebra' } });
    expect(await screen.findByText(/Bu bilgisayarda kayıtlı yazıcı bulunamadı/)).toBeTruthy();
    expect(printerSelect().value).toBe('Eski Zebra');
    expect(getPrintSettings().target).toEqual({ kind: 'system', name: 'Eski Zebra' });
  });

  it('takes a network printer by address, trimmed, with nothing to check or send before the address is typed', async () => {
    desktop();
    start({ target: { kind: 'system', name: 'Zebra ZD220' } });
    fireEvent.change(printerSelect(), { target: { value: '__network__' } });
    expect(stored().target).toEqual({ kind: 'network', host: '' });
    const host = screen.getByRole('textbox', { name: 'Ağ yazıcısı (IP adresi)' }) as HTMLInputElement;
    expect(host.placeholder).toBe('Örn. 192.168.1.50');
    expect(screen.queryByRole('status')).toBeNull();
    expect(button('Test etiketi bas').disabled).toBe(true);
    expect(button('Kalibre et').disabled).toBe(true);

    fireEvent.change(host, { target: { value: ' 192.168.1.50 ' } });
    expect(stored().target).toEqual({ kind: 'network', host: '192.168.1.50' });
    expect(host.value).toBe('192.168.1.50');
    expect(await screen.findByText('Bağlı')).toBeTruthy();
    // Choosing the network entry again keeps the typed address.
    fireEvent.change(printerSelect(), { target: { value: '__network__' } });
    expect(stored().target).toEqual({ kind: 'network', host: '192.168.1.50' });
  });

  it('saves the roll as it is typed, limited to 15..104 mm', () => {
    desktop();
    start({ target: { kind: 'network', host: '10.0.0.9' } });
    const width = screen.getByLabelText('Genişlik (mm)') as HTMLInputElement;
    for (const [typed, saved] of [
      ['5', 15],
      ['50', 50],
      ['200', 104],
      ['', 15],
    ] as const) {
      fireEvent.change(width, { target: { value: typed } });
      expect(stored().setup.widthMm).toBe(saved);
      expect(width.value).toBe(typed);
    }
    fireEvent.blur(width);
    expect(width.value).toBe('15');
    fireEvent.change(screen.getByLabelText('Yükseklik (mm)'), { target: { value: '30' } });
    fireEvent.click(screen.getByRole('radio', { name: 'Ribbonlu' }));
    fireEvent.click(screen.getByRole('radio', { name: '300 dpi' }));
    fireEvent.change(screen.getByLabelText('Koyuluk (0)'), { target: { value: '10' } });
    expect(screen.getByLabelText('Koyuluk (+10)')).toBeTruthy();
    fireEvent.change(screen.getByLabelText('Koyuluk (+10)'), { target: { value: '-5' } });
    expect(stored().setup).toEqual({ dpi: 300, widthMm: 15, heightMm: 30, media: 'ribbon', darkness: -5 });
  });

  it('sends the test label and the calibration with the settings of the moment, and shows how each went', async () => {
    let fail = false;
    desktop({
      print_raw: async () =>
        fail ? Promise.reject('Yazıcı bağlı değil ya da kapalı. Kablosunu ve gücünü kontrol edin.') : null,
    });
    const target = { kind: 'network', host: '10.0.0.9' } as const;
    start({ target, setup: { ...defaultPrintSettings.setup, widthMm: 50, heightMm: 30 } });

    fireEvent.click(button('Test etiketi bas'));
    expect(screen.getByText('Gönderiliyor…')).toBeTruthy();
    expect(await screen.findByText('Yazıcıya gönderildi.')).toBeTruthy();
    expect(calls.filter((c) => c.command === 'print_raw')).toEqual([
      {
        command: 'print_raw',
        args: { target, data: zplTestLabel({ ...defaultPrintSettings.setup, widthMm: 50, heightMm: 30 }) },
      },
    ]);

    fireEvent.click(button('Kalibre et'));
    expect(await screen.findByText('Kalibrasyon gönderildi.')).toBeTruthy();
    expect(calls.at(-1)).toEqual({ command: 'print_raw', args: { target, data: '~JC' } });

    fail = true;
    fireEvent.click(button('Kalibre et'));
    expect((await screen.findByRole('alert')).textContent).toBe(
      'Yazıcı bağlı değil ya da kapalı. Kablosunu ve gücünü kontrol edin.',
    );
  });

  it('shows no printer choice in dialog mode but still the phone queue', () => {
    desktop();
    start({ labelMode: 'dialog' });
    expect(screen.queryByRole('combobox', { name: 'Yazıcı' })).toBeNull();
    expect(screen.queryByText('Doğrudan yazdırma yalnızca masaüstü uygulamasında çalışır.')).toBeNull();
    expect(screen.getByText('phone queue fieldset')).toBeTruthy();
  });
});
