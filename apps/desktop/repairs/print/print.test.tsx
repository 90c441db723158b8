// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { repairStatusMessage, trackingUrl, type Repair } from '../../domain';
import { defaultPrintSettings, writePrintSettings } from '../../printing';
import { DEMO_SHOP, standInForEachTest } from '../../shell/records/testing/standIn';
import { demoTicket, renderRepairs } from '../testing';
import { COPIED_MS } from './NotifyButtons';
import { PrintCard } from './PrintCard';
import { inProcess } from '../../shell/testing/patience';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

const api = standInForEachTest();
beforeEach(() => {
  writePrintSettings(defaultPrintSettings);
});
afterEach(() => {
  // Unmounted before the rest is undone, as the shared clean-up would do after it.
  cleanup();
  delete window.__ULMORA__;
  vi.restoreAllMocks();
  vi.useRealTimers();
  document.getElementById('print-frame')?.remove();
});

async function openTicket(ticket: Repair) {
  renderRepairs(`/repairs/${ticket.id}`);
  await screen.findByRole('heading', { name: `#${ticket.ticketNo} · ${ticket.device}` });
}
const printCard = () => document.querySelector('.rp-print') as HTMLElement;
const printFrame = () => document.getElementById('print-frame') as HTMLIFrameElement | null;
/** The print of the frame just added, which prints once its document has loaded. */
const framePrint = () => vi.spyOn(printFrame()!.contentWindow!, 'print').mockImplementation(() => undefined);

/** The desktop host's bridge, answering `print_raw` as told and every other command with null. */
function desktopBridge(printRaw: (args: Record<string, unknown>) => Promise<unknown>) {
  const invoke = vi.fn(async (command: string, args: Record<string, unknown> = {}) =>
    command === 'print_raw' ? printRaw(args) : null,
  );
  window.__ULMORA__ = { desktop: true, invoke };
  return invoke;
}

describe('the print card', () => {
  it('asks for a printer first when labels go straight to one and none is chosen', async () => {
    const ticket = await demoTicket(api, 'open ticket', (r) => !r.deliveredAt);
    await openTicket(ticket);
    fireEvent.click(within(printCard()).getByRole('button', { name: 'Etiket bas' }));
    expect(within(printCard()).getByRole('status').textContent).toBe(
      'Önce yazıcı ayarlarından bir etiket yazıcısı seçin.',
    );
    expect(await screen.findByRole('dialog', { name: 'Yazıcı ayarları (bu bilgisayar)' })).toBeTruthy();
  });

  it('sends the ZPL label to the chosen printer and reports the printer’s own problem text', async () => {
    const ticket = await demoTicket(api, 'open ticket', (r) => !r.deliveredAt);
    writePrintSettings({ ...defaultPrintSettings, target: { kind: 'network', host: '127.0.0.9' } });
    let answer: (outcome: { ok: boolean }) => void = () => undefined;
    const invoke = desktopBridge(
      () =>
        new Promise(
          (resolve, reject) => (answer = ({ ok }) => (ok ? resolve(null) : reject('Yazıcıda etiket bitmiş.'))),
        ),
    );
    await openTicket(ticket);
    fireEvent.click(within(printCard()).getByRole('button', { name: 'Etiket bas' }));
    expect(within(printCard()).getByRole('status').textContent).toBe('Gönderiliyor…');
    const call = invoke.mock.calls.find(([command]) => command === 'print_raw')!;
    expect(call[1]).toMatchObject({ target: { kind: 'network', host: '127.0.0.9' } });
    expect(String(call[1]!.data)).toContain(`ULMORA:R:${ticket.id}`);
    act(() => answer({ ok: true }));
    expect(await within(printCard()).findByText('Yazıcıya gönderildi.')).toBeTruthy();

    fireEvent.click(within(printCard()).getByRole('button', { name: 'Etiket bas' }));
    act(() => answer({ ok: false }));
    const status = await within(printCard()).findByText('Yazıcıda etiket bitmiş.');
    expect(status.className).toContain('ui-form-error');
  });

  it('prints through the dialog with Ctrl+P instead of the page, leaving one print frame', async () => {
    const ticket = await demoTicket(api, 'open ticket', (r) => !r.deliveredAt);
    writePrintSettings({ ...defaultPrintSettings, labelMode: 'dialog' });
    const print = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    await openTicket(ticket);
    const event = new KeyboardEvent('keydown', { key: 'P', ctrlKey: true, cancelable: true, bubbles: true });
    window.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    const byKey = framePrint();
    await waitFor(() => expect(byKey).toHaveBeenCalledTimes(1));
    fireEvent.click(within(printCard()).getByRole('button', { name: 'Etiket bas' }));
    const byButton = framePrint();
    await waitFor(() => expect(byButton).toHaveBeenCalledTimes(1));
    expect(print).not.toHaveBeenCalled();
    expect(document.querySelectorAll('iframe')).toHaveLength(1);
    expect(printFrame()!.srcdoc).toContain(`#${ticket.ticketNo}`);
    expect(within(printCard()).queryByRole('status')).toBeNull();
  });
});

describe('a ticket whose id is not a UUID', () => {
  it.each(['zpl', 'dialog'] as const)(
    'gets no %s label: the card says why where the label would print',
    async (labelMode) => {
      const ticket = await demoTicket(api, 'open ticket', (r) => !r.deliveredAt);
      writePrintSettings({ ...defaultPrintSettings, labelMode, target: { kind: 'network', host: '127.0.0.9' } });
      const invoke = desktopBridge(async () => null);
      const print = vi.spyOn(window, 'print').mockImplementation(() => undefined);
      render(
        <PrintCard r={{ ...ticket, id: '^FS^XZ~JA^XA' }} shopName="Tekno GSM" branchName="Merkez" pickupDays={15} />,
      );
      fireEvent.click(within(printCard()).getByRole('button', { name: 'Etiket bas' }));
      const status = within(printCard()).getByRole('status');
      expect(status.textContent).toBe('Kaydın kimliği geçersiz; bu kaydın etiketi basılamaz.');
      expect(status.className).toContain('ui-form-error');
      expect(invoke.mock.calls.filter(([command]) => command === 'print_raw')).toEqual([]);
      expect(print).not.toHaveBeenCalled();
      expect(printFrame()).toBeNull();
    },
  );
});

describe('the tracking link and the customer message', () => {
  it('renews the link: the dialog and the message carry the new one', async () => {
    const ticket = await demoTicket(api, 'open ticket', (r) => !r.deliveredAt && r.contact.phone !== null);
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    await openTicket(ticket);
    fireEvent.click(within(printCard()).getByRole('button', { name: 'Takip Linki' }));
    const dialog = await screen.findByRole('dialog', { name: 'Takip linki' });
    expect(within(dialog).getByRole('button', { name: trackingUrl(ticket.trackCode) })).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Linki yenile' }));
    const confirm = await screen.findByRole('dialog', { name: 'Linki yenile' });
    expect(within(confirm).getByText('Eski link çalışmaz olacak. Yenilensin mi?')).toBeTruthy();
    fireEvent.click(within(confirm).getByRole('button', { name: 'Linki yenile' }));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Linki yenile' })).toBeNull());
    const renewed = ((await api.call('GET', `/v1/shops/${DEMO_SHOP}/repairs/${ticket.id}`)).body as { repair: Repair })
      .repair;
    expect(renewed.trackCode).not.toBe(ticket.trackCode);
    expect(await within(dialog).findByRole('button', { name: trackingUrl(renewed.trackCode) })).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Kapat' }));

    fireEvent.click(screen.getAllByRole('button', { name: 'WhatsApp ile gönder' })[0]!);
    const url = new URL(String(open.mock.calls.at(-1)![0]));
    expect(url.origin + url.pathname).toBe(`https://wa.me/${ticket.contact.phone!.replace(/\D/g, '')}`);
    expect(url.searchParams.get('text')).toBe(repairStatusMessage(renewed, 'Tekno GSM', 15));
    expect(url.searchParams.get('text')).toContain(trackingUrl(renewed.trackCode));
  });

  it('copies the message and says so for a moment', async () => {
    const ticket = await demoTicket(api, 'open ticket', (r) => !r.deliveredAt);
    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    await openTicket(ticket);
    // The clock moves only when the test moves it (vi.waitFor moves it one
    // step per look): the moment holds however slowly a loaded machine gets there.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    fireEvent.click(screen.getAllByRole('button', { name: 'Mesajı kopyala' })[0]!);
    expect(await vi.waitFor(() => screen.getByRole('button', { name: 'Kopyalandı' }), inProcess)).toBeTruthy();
    expect(writeText).toHaveBeenCalledWith(expect.stringContaining(`Fiş no: #${ticket.ticketNo}.`));
    act(() => vi.advanceTimersByTime(COPIED_MS));
    expect(screen.queryByRole('button', { name: 'Kopyalandı' })).toBeNull();
  });
});
