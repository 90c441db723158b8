// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetComputerNameForTests } from '../shell/native/commands';
import { sent } from '../shell/records/testing/api';
import { renderInShop } from '../shell/records/testing/render';
import { DEMO_BESIKTAS, DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../shell/records/testing/standIn';
import { PhoneQueueSettings } from './PhoneQueueSettings';
import { PrintQueueStatus } from './PrintQueueStatus';
import {
  defaultPrintSettings,
  getPrintQueueState,
  getPrintSettings,
  reloadPrintSettingsForTests,
  resetPrintQueueStateForTests,
  setPrintQueueState,
  thisDeviceId,
  writePrintSettings,
  type PrintSettings,
} from './settings';

vi.mock('../shell/api/api', () => import('../shell/records/testing/api'));

/** The phone-queue choice of the printer settings and the sidebar's status line, against the stand-in. */

const api = standInForEachTest();

const OTHER = { id: '7d1e2f3a-5b6c-4d7e-9f80-a1b2c3d4e5f6', name: 'ARKA-PC', os: 'mac', printer: 'Zebra GK420' };
const holderText = 'ARKA-PC · Mac · Zebra GK420 · Murat Yıldız · şu an açık';

beforeEach(() => {
  reloadPrintSettingsForTests();
  resetPrintQueueStateForTests();
  resetComputerNameForTests();
  window.__ULMORA__ = { desktop: true, invoke: async (command) => (command === 'computer_name' ? 'KASA-PC' : null) };
});
afterEach(() => {
  // Unmounted before the rest is undone, as the shared clean-up would do after it.
  cleanup();
  delete window.__ULMORA__;
});

function serving(settings: Partial<PrintSettings>) {
  writePrintSettings({
    ...defaultPrintSettings,
    target: { kind: 'system', name: 'Zebra ZD220' },
    serveQueue: true,
    ...settings,
  });
}

const take = (branchId: string, device: { id: string; name: string; os: string; printer: string | null }) =>
  api.call('POST', `/v1/shops/${DEMO_SHOP}/print-counters/take`, { branchId, device });
const me = () => ({ id: thisDeviceId(), name: 'KASA-PC', os: 'mac', printer: 'Zebra ZD220' });
const branchSelect = () =>
  screen.findByRole('combobox', { name: 'Bu bilgisayar hangi şubede?' }) as Promise<HTMLSelectElement>;
const posts = () =>
  sent
    .filter((r) => r.method === 'POST')
    .map((r) => `${r.url.pathname.split('/').slice(-2).join('/')} ${(r.body as { branchId: string }).branchId}`);

describe('PhoneQueueSettings', () => {
  it('moving the queue from one branch to another that a computer holds releases the first, asks, and keeps the first on cancel', async () => {
    await take(DEMO_MERKEZ, me());
    await take(DEMO_BESIKTAS, OTHER);
    serving({ queueBranchId: DEMO_MERKEZ });
    renderInShop(() => <PhoneQueueSettings />);

    fireEvent.change(await branchSelect(), { target: { value: DEMO_BESIKTAS } });
    const dialog = await screen.findByRole('dialog', { name: 'Bu bilgisayara taşınsın mı?' });
    expect(dialog.textContent).toContain(
      `Bu şubede telefondan yazdırma şu an başka bir bilgisayarda açık: ${holderText}.`,
    );
    expect(posts()).toEqual([`print-counters/release ${DEMO_MERKEZ}`]);
    fireEvent.click(screen.getByRole('button', { name: 'Vazgeç' }));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Bu bilgisayara taşınsın mı?' })).toBeNull());
    expect(getPrintSettings().queueBranchId).toBe(DEMO_MERKEZ);

    fireEvent.change(await branchSelect(), { target: { value: DEMO_BESIKTAS } });
    fireEvent.click(await screen.findByRole('button', { name: 'Bu bilgisayara taşı' }));
    await waitFor(() => expect(getPrintSettings().queueBranchId).toBe(DEMO_BESIKTAS));
    expect(posts().at(-1)).toBe(`print-counters/take ${DEMO_BESIKTAS}`);
    expect(getPrintQueueState()).toMatchObject({
      mine: true,
      counter: { branchId: DEMO_BESIKTAS, deviceId: thisDeviceId() },
    });
    const { body } = await api.call('GET', `/v1/shops/${DEMO_SHOP}/print-counters`);
    expect(body.counters).toEqual([expect.objectContaining({ branchId: DEMO_BESIKTAS, deviceId: thisDeviceId() })]);
  });

  it('names the other computer that holds the branch and warns that the queue needs direct printing', async () => {
    await take(DEMO_MERKEZ, OTHER);
    serving({ queueBranchId: DEMO_MERKEZ, labelMode: 'dialog' });
    renderInShop(() => <PhoneQueueSettings />);
    expect((await screen.findByText(holderText)).closest('p')!.textContent).toBe(
      `Bu şubede telefondan yazdırma şu bilgisayarda açık: ${holderText}`,
    );
    expect(screen.getByRole('alert').textContent).toBe(
      'Telefondan yazdırma için etiket yazıcısını "Zebra / ZPL" olarak ayarlayın.',
    );
  });

  it('switching the queue off releases the branch', async () => {
    await take(DEMO_MERKEZ, me());
    serving({ queueBranchId: DEMO_MERKEZ });
    renderInShop(() => <PhoneQueueSettings />);
    fireEvent.click(
      await screen.findByRole('checkbox', { name: /Telefondan gönderilen etiketleri bu bilgisayar bassın/ }),
    );
    await waitFor(() => expect(getPrintSettings().serveQueue).toBe(false));
    expect(screen.queryByRole('combobox', { name: 'Bu bilgisayar hangi şubede?' })).toBeNull();
    const { body } = await api.call('GET', `/v1/shops/${DEMO_SHOP}/print-counters`);
    expect(body.counters).toEqual([]);
  });
});

describe('PrintQueueStatus', () => {
  const merkez = { id: DEMO_MERKEZ, name: 'Merkez', phone: null, address: null, closed: false };

  it.each<[string, Partial<PrintSettings>, Parameters<typeof setPrintQueueState>[0], boolean, string]>([
    ['no printer', { target: null }, { counter: null, mine: null }, false, 'Yazıcı seçilmedi; etiket basılamaz.'],
    [
      'the dialog mode',
      { labelMode: 'dialog' },
      { counter: null, mine: null },
      false,
      'Yazıcı "Zebra / ZPL" modunda değil.',
    ],
    [
      'a closed socket',
      {},
      { counter: null, mine: null, connected: false },
      false,
      'Sunucuya bağlanılıyor; telefondan gelen etiketler bekliyor.',
    ],
    [
      'a printer that does not answer',
      {},
      { counter: null, mine: null, connected: true, offline: 'x' },
      false,
      'Zebra ZD220: bağlı değil ya da kapalı.',
    ],
    ['a write lock', {}, { counter: null, mine: null }, true, 'Bu şubede değişiklik yapılamıyor.'],
    ['all well', {}, { counter: null, mine: true, connected: true }, false, 'Zebra ZD220'],
  ])('with %s notes %j', async (_name, settings, state, readOnly, note) => {
    serving(settings);
    setPrintQueueState(state);
    renderInShop(() => <PrintQueueStatus branch={merkez} readOnly={readOnly} />);
    const line = await screen.findByRole('button', { name: /Telefondan yazdırma açık · Merkez/ });
    expect(line.title).toBe('Yazıcı ayarları');
    expect(line.querySelector('.print-queue-note')!.textContent).toBe(note);
    expect(line.className.includes('print-queue-warn')).toBe(note !== 'Zebra ZD220');
  });

  it('asks for the branch first when none is chosen, and opens the printer settings on a click', async () => {
    serving({});
    renderInShop(() => <PrintQueueStatus branch={null} readOnly={false} />);
    const line = await screen.findByRole('button', { name: /Bu bilgisayarın şubesini seçin\./ });
    expect(line.textContent).not.toContain('·');
    fireEvent.click(line);
    expect(await screen.findByRole('heading', { name: 'Yazıcı ayarları (bu bilgisayar)' })).toBeTruthy();
  });

  it('shows another holder with "Buraya al", which moves the branch here', async () => {
    const held = await take(DEMO_MERKEZ, OTHER);
    serving({ queueBranchId: DEMO_MERKEZ });
    setPrintQueueState({
      counter: { ...held.body.counter, seenAt: new Date().toISOString() },
      mine: false,
      connected: true,
    });
    renderInShop(() => <PrintQueueStatus branch={merkez} readOnly={false} />);
    const status = await screen.findByText('Telefondan yazdırma ARKA-PC bilgisayarında');
    expect(status.closest('[role="status"]')!.getAttribute('title')).toBe(holderText);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Buraya al' })));
    await waitFor(() => expect(getPrintQueueState().mine).toBe(true));
    expect(await screen.findByRole('button', { name: /Telefondan yazdırma açık · Merkez/ })).toBeTruthy();
  });
});
