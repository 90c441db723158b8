// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { sent, target } from '../../shell/records/testing/api';
import { renderInShop } from '../../shell/records/testing/render';
import { DEMO_BESIKTAS, DEMO_SHOP, startStandIn, type RunningStandIn } from '../../shell/records/testing/standIn';
import { VIEWING_KEY } from '../../shell/shop/viewing';
import { ExportDialog } from './ExportDialog';
import { exportSpreadsheet, ExportFailed } from './exportSpreadsheet';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

/** The workbook export against the stand-in: its request, where the file goes, and the dialog. */

let api: RunningStandIn;
beforeAll(async () => {
  api = await startStandIn();
});
afterAll(() => api.stop());

/** What a plain browser's download did: the link's name and the bytes behind its object URL. */
let downloads: Array<{ name: string; bytes: Uint8Array }>;
let revoked: string[];
beforeEach(async () => {
  await api.reset();
  sent.length = 0;
  localStorage.clear();
  downloads = [];
  revoked = [];
  const blobs = new Map<string, Blob>();
  let n = 0;
  URL.createObjectURL = (blob: Blob) => {
    const url = `blob:test/${++n}`;
    blobs.set(url, blob);
    return url;
  };
  URL.revokeObjectURL = (url: string) => void revoked.push(url);
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    const blob = blobs.get(this.href)!;
    const entry = { name: this.download, bytes: new Uint8Array() };
    downloads.push(entry);
    void blob.arrayBuffer().then((buffer) => (entry.bytes = new Uint8Array(buffer)));
  });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  delete window.__ULMORA__;
});

describe('exportSpreadsheet', () => {
  it('downloads the workbook through the browser outside the desktop host', async () => {
    const fetchSpy = vi.spyOn(globalThis, 'fetch');
    const path = await exportSpreadsheet(DEMO_SHOP, true, () => new Date('2026-03-07T22:30:00Z'));
    expect(path).toBeNull();
    const [url, init] = fetchSpy.mock.calls.find(([input]) => String(input).includes('/export'))!;
    expect(new URL(String(url)).search).toBe('?nationalIds=1');
    expect(init?.signal).toBeUndefined();
    expect(init?.cache).toBe('no-store');
    expect((init?.headers as Record<string, string>)['authorization']).toBe(`Bearer ${target.token}`);
    expect((init?.headers as Record<string, string>)['x-desktop-version']).toBe('0.1.2');
    await waitFor(() => expect(downloads[0]?.bytes.length).toBeGreaterThan(0));
    expect(downloads[0]!.name).toBe('ulmora-2026-03-07.xlsx');
    // An .xlsx file is a zip archive.
    expect([...downloads[0]!.bytes.slice(0, 2)]).toEqual([0x50, 0x4b]);
    expect(revoked).toEqual(['blob:test/1']);
    // The page's own fetch, not the API client's.
    expect(sent).toHaveLength(0);
  });

  it('hands the bytes to save_download in the desktop host and answers its path', async () => {
    const invoke = vi.fn(async (command: string, args?: Record<string, unknown>) =>
      command === 'save_download' ? `C:\\Users\\kasa\\Downloads\\${String(args?.name)}` : null,
    );
    window.__ULMORA__ = { desktop: true, invoke };
    const path = await exportSpreadsheet(DEMO_SHOP, false, () => new Date('2026-03-07T10:00:00Z'));
    expect(path).toBe('C:\\Users\\kasa\\Downloads\\ulmora-2026-03-07.xlsx');
    const [command, args] = invoke.mock.calls[0]!;
    expect(command).toBe('save_download');
    expect(args!.name).toBe('ulmora-2026-03-07.xlsx');
    const data = args!.data as number[];
    expect(data.slice(0, 2)).toEqual([0x50, 0x4b]);
    expect(data.every((b) => Number.isInteger(b) && b >= 0 && b <= 255)).toBe(true);
    expect(downloads).toHaveLength(0);
  });

  it('fails with the status for a refused export and leaves the sign-in alone', async () => {
    await api.signInAs('manager');
    try {
      const token = target.token;
      await expect(exportSpreadsheet(DEMO_SHOP, false)).rejects.toEqual(new ExportFailed(403));
      expect(target.token).toBe(token);
      expect(downloads).toHaveLength(0);
    } finally {
      await api.signInAs('owner');
    }
  });

  it('fails when the host cannot save the file', async () => {
    window.__ULMORA__ = { desktop: true, invoke: () => Promise.reject('unknown path') };
    await expect(exportSpreadsheet(DEMO_SHOP, false)).rejects.toBe('unknown path');
  });
});

describe('ExportDialog', () => {
  const open = (onClose = vi.fn()) => {
    renderInShop(() => <ExportDialog onClose={onClose} />);
    return onClose;
  };

  it('waits while preparing, then shows the saved path and reveals it in the desktop host', async () => {
    const invoke = vi.fn(async (command: string, _args?: Record<string, unknown>) =>
      command === 'save_download' ? '/home/kasa/İndirilenler/ulmora-2026-12-13 (2).xlsx' : null,
    );
    window.__ULMORA__ = { desktop: true, invoke };
    await api.delayNext({ path: '/v1/shops/*/export', ms: 400 });
    const onClose = open();
    const dialog = await screen.findByRole('dialog', { name: 'Verileri dışa aktar' });
    expect(within(dialog).getByText('Tüm şubelerin kayıtları')).toBeTruthy();
    expect(within(dialog).getByText('Cihaz şifreleri dosyaya hiçbir zaman eklenmez.')).toBeTruthy();
    const toggle = within(dialog).getByRole('checkbox', { name: /TC kimlik numaralarını ekle/ }) as HTMLInputElement;
    expect(toggle.checked).toBe(false);
    fireEvent.click(toggle);

    fireEvent.click(within(dialog).getByRole('button', { name: 'Excel olarak indir' }));
    const busy = await within(dialog).findByRole('button', { name: 'Hazırlanıyor…' });
    expect((busy as HTMLButtonElement).disabled).toBe(true);
    // Escape is ignored while the file is being prepared.
    fireEvent(dialog, new Event('cancel', { cancelable: true }));
    expect(onClose).not.toHaveBeenCalled();

    expect(await within(dialog).findByText('Dosya kaydedildi.')).toBeTruthy();
    expect(within(dialog).getByText('/home/kasa/İndirilenler/ulmora-2026-12-13 (2).xlsx')).toBeTruthy();
    expect(within(dialog).queryByRole('button', { name: 'Excel olarak indir' })).toBeNull();
    const saved = invoke.mock.calls.find(([command]) => command === 'save_download')!;
    expect((saved[1] as unknown as { data: number[] }).data.length).toBeGreaterThan(1000);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Klasörde göster' }));
    expect(invoke).toHaveBeenCalledWith('plugin:opener|reveal_item_in_dir', {
      paths: ['/home/kasa/İndirilenler/ulmora-2026-12-13 (2).xlsx'],
    });
    fireEvent.click(within(dialog).getAllByRole('button', { name: 'Kapat' }).at(-1)!);
    expect(onClose).toHaveBeenCalled();
  });

  it('shows the failure and lets the clerk try again', async () => {
    await api.failNext({ path: '/v1/shops/*/export', status: 500, code: 'internal' });
    open();
    const dialog = await screen.findByRole('dialog', { name: 'Verileri dışa aktar' });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Excel olarak indir' }));
    expect((await within(dialog).findByRole('alert')).textContent).toBe(
      'Dosya hazırlanamadı. İnternet bağlantınızı kontrol edip tekrar deneyin.',
    );
    fireEvent.click(within(dialog).getByRole('button', { name: 'Excel olarak indir' }));
    expect(await within(dialog).findByText('Dosya kaydedildi.')).toBeTruthy();
    expect(within(dialog).queryByRole('alert')).toBeNull();
    // A plain browser: no path and nothing to reveal.
    expect(within(dialog).queryByRole('button', { name: 'Klasörde göster' })).toBeNull();
    expect(downloads).toHaveLength(1);
  });

  it('names the sidebar’s branch and sends it', async () => {
    localStorage.setItem(`ulmora.activeBranch.${DEMO_SHOP}`, DEMO_BESIKTAS);
    const fetchSpy = vi.spyOn(globalThis, 'fetch');
    open();
    const dialog = await screen.findByRole('dialog', { name: 'Verileri dışa aktar' });
    expect(within(dialog).getByText('Beşiktaş şubesinin kayıtları (kişiler tüm şubeler için)')).toBeTruthy();
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Excel olarak indir' })));
    await within(dialog).findByText('Dosya kaydedildi.');
    const [, init] = fetchSpy.mock.calls.find(([input]) => String(input).includes('/export'))!;
    expect((init?.headers as Record<string, string>)['x-branch-id']).toBe(DEMO_BESIKTAS);
  });
});

describe('ExportDialog for a platform administrator looking into a shop', () => {
  afterEach(async () => {
    sessionStorage.clear();
    await api.signInAs('owner');
  });

  /** Signs the administrator in, looking into the shop that `shop` names (made for him when asked). */
  async function viewAsAdmin(shop: 'a customer’s shop' | 'his own shop'): Promise<string> {
    await api.signInAs('admin');
    let shopId = DEMO_SHOP;
    if (shop === 'his own shop') {
      const created = await api.call('POST', '/v1/shops', { name: 'Platform Deneme', businessType: 'phone' });
      expect(created.status).toBeLessThan(300);
      shopId = created.body.shop.id as string;
    }
    const me = await api.call('GET', '/v1/me');
    sessionStorage.setItem(VIEWING_KEY, JSON.stringify({ userId: me.body.user.id, shopId }));
    return shopId;
  }

  it.each([
    ['a customer’s shop', false],
    ['his own shop', true],
  ] as const)('in %s offers national ids exactly when the API gives them to him', async (shop, offered) => {
    const shopId = await viewAsAdmin(shop);
    // What the API answers him for the file with national ids.
    const withIds = await fetch(`${api.url}/v1/shops/${shopId}/export?nationalIds=1`, {
      headers: { authorization: `Bearer ${target.token}`, 'x-desktop-version': '0.1.2' },
    });
    expect(withIds.status === 200).toBe(offered);
    const fetchSpy = vi.spyOn(globalThis, 'fetch');

    renderInShop(() => <ExportDialog onClose={() => {}} />);
    const dialog = await screen.findByRole('dialog', { name: 'Verileri dışa aktar' });
    expect(within(dialog).queryByRole('checkbox', { name: /TC kimlik numaralarını ekle/ }) !== null).toBe(offered);
    if (offered) fireEvent.click(within(dialog).getByRole('checkbox', { name: /TC kimlik numaralarını ekle/ }));
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Excel olarak indir' })));
    expect(await within(dialog).findByText('Dosya kaydedildi.')).toBeTruthy();
    const [url] = fetchSpy.mock.calls.find(([input]) => String(input).includes('/export'))!;
    expect(new URL(String(url)).pathname).toBe(`/v1/shops/${shopId}/export`);
    expect(new URL(String(url)).searchParams.get('nationalIds')).toBe(offered ? '1' : '0');
  });
});
