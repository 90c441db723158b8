// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { secureSessionStorage } from '../auth/sessionStorage';
import {
  computerName,
  edevletGet,
  listPrinters,
  printerStatus,
  resetComputerNameForTests,
  saveDownload,
} from './commands';
import { openExternal, revealInFolder, setWebviewZoom } from './shellCommands';

type Answer = (args: Record<string, unknown>) => unknown;

/** Installs a fake desktop bridge that answers per command and records every call. */
function desktop(answers: Record<string, Answer>) {
  const calls: Array<[string, Record<string, unknown>]> = [];
  window.__ULMORA__ = {
    desktop: true,
    invoke: (command, args = {}) => {
      calls.push([command, args]);
      const answer = answers[command];
      if (!answer) return Promise.reject(`Command ${command} not found`);
      try {
        return Promise.resolve(answer(args));
      } catch (text) {
        return Promise.reject(text);
      }
    },
  };
  return calls;
}

function setUserAgent(ua: string) {
  Object.defineProperty(window.navigator, 'userAgent', { value: ua, configurable: true });
}

beforeEach(() => {
  resetComputerNameForTests();
  window.localStorage.clear();
});

afterEach(() => {
  delete window.__ULMORA__;
  vi.restoreAllMocks();
});

describe('in a plain browser', () => {
  it('falls back for every wrapped command without calling anything', async () => {
    setUserAgent('Mozilla/5.0 (Windows NT 10.0; Win64; x64)');
    expect(await listPrinters()).toEqual([]);
    expect(await printerStatus({ kind: 'network', host: '127.0.0.2' })).toBeNull();
    expect(await computerName()).toBe('Windows bilgisayar');
    await expect(edevletGet('https://example.invalid/api.php', null)).rejects.toThrow();
  });

  it('names a non-Windows computer "Mac"', async () => {
    setUserAgent('Mozilla/5.0 (X11; Linux x86_64)');
    expect(await computerName()).toBe('Mac');
  });

  it('keeps the sign-in in local storage', async () => {
    await secureSessionStorage.setItem('sb-x-auth-token', '{"a":1}');
    expect(window.localStorage.getItem('sb-x-auth-token')).toBe('{"a":1}');
    expect(await secureSessionStorage.getItem('sb-x-auth-token')).toBe('{"a":1}');
    await secureSessionStorage.removeItem('sb-x-auth-token');
    expect(window.localStorage.getItem('sb-x-auth-token')).toBeNull();
  });

  it('opens links in a new window, and sends no zoom or reveal', () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    openExternal('https://ulmora.app/gizlilik/');
    setWebviewZoom(1.2);
    revealInFolder('/tmp/x.xlsx');
    expect(open).toHaveBeenCalledWith('https://ulmora.app/gizlilik/', '_blank', 'noopener');
  });

  it('downloads a file through the browser and answers no path', async () => {
    const created = vi.fn(() => 'blob:x');
    const revoked = vi.fn();
    Object.assign(URL, { createObjectURL: created, revokeObjectURL: revoked });
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => undefined);
    expect(await saveDownload('ulmora-2026-12-13.xlsx', new Uint8Array([1, 2]))).toBeNull();
    expect(click).toHaveBeenCalledOnce();
    expect(revoked).toHaveBeenCalledWith('blob:x');
  });
});

describe('in the desktop host', () => {
  it('keeps the sign-in in the credential store', async () => {
    const store = new Map<string, string>();
    const calls = desktop({
      secure_get: ({ key }) => store.get(String(key)) ?? null,
      secure_set: ({ key, value }) => {
        store.set(String(key), String(value));
        return null;
      },
      secure_delete: ({ key }) => {
        store.delete(String(key));
        return null;
      },
    });
    await secureSessionStorage.setItem('sb-127-auth-token', 'session');
    expect(await secureSessionStorage.getItem('sb-127-auth-token')).toBe('session');
    await secureSessionStorage.removeItem('sb-127-auth-token');
    expect(await secureSessionStorage.getItem('sb-127-auth-token')).toBeNull();
    expect(calls.map(([command]) => command)).toEqual(['secure_set', 'secure_get', 'secure_delete', 'secure_get']);
    expect(window.localStorage.length).toBe(0);
  });

  it('passes a credential-store refusal on unchanged', async () => {
    desktop({
      secure_get: () => {
        throw 'bad chunk count';
      },
    });
    await expect(secureSessionStorage.getItem('k')).rejects.toBe('bad chunk count');
  });

  it('asks for the computer name once, trimmed, with the fallback for a blank answer', async () => {
    setUserAgent('Mozilla/5.0 (Windows NT 10.0)');
    const calls = desktop({ computer_name: () => '  TEZGAH-1 ' });
    expect(await computerName()).toBe('TEZGAH-1');
    expect(await computerName()).toBe('TEZGAH-1');
    expect(calls).toHaveLength(1);
    resetComputerNameForTests();
    desktop({ computer_name: () => '   ' });
    expect(await computerName()).toBe('Windows bilgisayar');
    resetComputerNameForTests();
    desktop({});
    expect(await computerName()).toBe('Windows bilgisayar');
  });

  it('counts a failed printer-status call as ready and passes a problem through', async () => {
    desktop({ printer_status: () => 'Yazıcıda etiket bitmiş.' });
    expect(await printerStatus({ kind: 'system', name: 'Zebra' })).toBe('Yazıcıda etiket bitmiş.');
    desktop({});
    expect(await printerStatus({ kind: 'system', name: 'Zebra' })).toBeNull();
  });

  it('sends file bytes as numbers and answers the saved path', async () => {
    const calls = desktop({ save_download: () => 'C:\\Users\\a\\Downloads\\x (2).xlsx' });
    expect(await saveDownload('x.xlsx', new Uint8Array([0, 255]))).toBe('C:\\Users\\a\\Downloads\\x (2).xlsx');
    expect(calls[0]).toEqual(['save_download', { name: 'x.xlsx', data: [0, 255] }]);
  });

  it('sends plug-in commands by family and name', async () => {
    const calls = desktop({
      'plugin:webview|set_webview_zoom': () => null,
      'plugin:opener|open_url': () => null,
      'plugin:opener|reveal_item_in_dir': () => null,
    });
    setWebviewZoom(1.35);
    openExternal('https://ulmora.app/indir/');
    revealInFolder('C:\\x.xlsx');
    await Promise.resolve();
    expect(calls).toEqual([
      ['plugin:webview|set_webview_zoom', { label: 'main', value: 1.35 }],
      ['plugin:opener|open_url', { url: 'https://ulmora.app/indir/' }],
      ['plugin:opener|reveal_item_in_dir', { paths: ['C:\\x.xlsx'] }],
    ]);
  });
});
