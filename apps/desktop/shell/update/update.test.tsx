// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { UpdateNotice } from './UpdateNotice';
import { UpdateRequiredScreen } from './UpdateRequiredScreen';
import { UPDATE_CHECK_INTERVAL_MS } from './useUpdate';

/**
 * A desktop bridge with an updater: `offer` is what the next check answers,
 * `install` decides how the download goes, and progress goes out on the
 * channel in the host's numbered form.
 */
function desktopWithUpdater() {
  const calls: string[] = [];
  const channels = new Map<string, (m: unknown) => void>();
  const host = {
    offer: null as null | { rid: number; version: string },
    install: (_send: (m: unknown) => void): Promise<unknown> => new Promise(() => undefined),
  };
  let nextChannel = 1;
  window.__ULMORA__ = {
    desktop: true,
    channel: (onMessage) => {
      const id = `__CHANNEL__:${nextChannel++}`;
      channels.set(id, onMessage);
      return id;
    },
    invoke: (command, args = {}) => {
      calls.push(command);
      if (command === 'plugin:updater|check') return Promise.resolve(host.offer);
      if (command === 'plugin:updater|download_and_install') {
        const send = channels.get(String(args['onEvent']))!;
        let index = 0;
        return host.install((message) => send({ index: index++, message }));
      }
      if (command === 'plugin:process|restart') return Promise.resolve(null);
      if (command === 'plugin:opener|open_url') return Promise.resolve(null);
      return Promise.reject(`Command ${command} not found`);
    },
  };
  return { calls, host };
}

const flush = () => act(async () => undefined);

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.__ULMORA__;
});

describe('update notice', () => {
  it('shows nothing outside the desktop host and asks nothing', async () => {
    const { container } = render(<UpdateNotice />);
    await flush();
    expect(container.textContent).toBe('');
  });

  it('looks at once and every six hours, and offers a version found', async () => {
    const { calls, host } = desktopWithUpdater();
    render(<UpdateNotice />);
    await flush();
    expect(calls.filter((c) => c === 'plugin:updater|check')).toHaveLength(1);
    expect(screen.queryByRole('status')).toBeNull();
    host.offer = { rid: 7, version: '0.2.0' };
    await act(async () => vi.advanceTimersByTime(UPDATE_CHECK_INTERVAL_MS));
    expect(calls.filter((c) => c === 'plugin:updater|check')).toHaveLength(2);
    expect(screen.getByText('Yeni sürüm hazır: 0.2.0')).toBeTruthy();
    expect(screen.getByText('Güncelleme birkaç saniye sürer; uygulama kapanıp yeniden açılır.')).toBeTruthy();
  });

  it('shows the download without a percent while the size is unknown, then with it; a check meanwhile changes nothing', async () => {
    const { host } = desktopWithUpdater();
    host.offer = { rid: 1, version: '0.2.0' };
    let send: (m: unknown) => void = () => undefined;
    host.install = (s) => {
      send = s;
      return new Promise(() => undefined);
    };
    render(<UpdateNotice />);
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Güncelle' }));
    await act(async () => send({ event: 'Started', data: { contentLength: null } }));
    await act(async () => send({ event: 'Progress', data: { chunkLength: 500 } }));
    expect(screen.getByText('İndiriliyor…')).toBeTruthy();

    host.offer = { rid: 2, version: '0.3.0' };
    await act(async () => vi.advanceTimersByTime(UPDATE_CHECK_INTERVAL_MS));
    expect(screen.getByText('Yeni sürüm hazır: 0.2.0')).toBeTruthy();
    expect(screen.getByText('İndiriliyor…')).toBeTruthy();
  });

  it('reports the percent of a known size and offers a retry after a failure, then a newer version', async () => {
    const { host, calls } = desktopWithUpdater();
    host.offer = { rid: 1, version: '0.2.0' };
    let fail: (reason: unknown) => void = () => undefined;
    let send: (m: unknown) => void = () => undefined;
    host.install = (s) => {
      send = s;
      return new Promise((_, reject) => (fail = reject));
    };
    render(<UpdateNotice />);
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Güncelle' }));
    await act(async () => send({ event: 'Started', data: { contentLength: 2000 } }));
    await act(async () => send({ event: 'Progress', data: { chunkLength: 500 } }));
    expect(screen.getByText('İndiriliyor… %25')).toBeTruthy();
    await act(async () => fail('network down'));
    expect(
      screen.getByText('Güncelleme tamamlanamadı. İnternet bağlantınızı kontrol edip tekrar deneyin.'),
    ).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Tekrar dene' })).toBeTruthy();
    expect(calls).not.toContain('plugin:process|restart');

    host.offer = { rid: 3, version: '0.3.0' };
    await act(async () => vi.advanceTimersByTime(UPDATE_CHECK_INTERVAL_MS));
    expect(screen.getByText('Yeni sürüm hazır: 0.3.0')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Güncelle' })).toBeTruthy();
  });

  it('asks for the restart once the installation finished', async () => {
    const { host, calls } = desktopWithUpdater();
    host.offer = { rid: 1, version: '0.2.0' };
    host.install = () => Promise.resolve(null);
    render(<UpdateNotice />);
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Güncelle' }));
    await flush();
    expect(calls.at(-1)).toBe('plugin:process|restart');
  });
});

describe('update-required screen', () => {
  it('in the desktop host installs the version found, showing its progress', async () => {
    const { host, calls } = desktopWithUpdater();
    host.offer = { rid: 4, version: '0.2.0' };
    let send: (m: unknown) => void = () => undefined;
    host.install = (s) => {
      send = s;
      return new Promise(() => undefined);
    };
    render(<UpdateRequiredScreen />);
    fireEvent.click(screen.getByRole('button', { name: 'Güncelle' }));
    await flush();
    await act(async () => send({ event: 'Started', data: { contentLength: 100 } }));
    await act(async () => send({ event: 'Progress', data: { chunkLength: 40 } }));
    expect(screen.getByText('İndiriliyor… %40')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Güncelle' }) as HTMLButtonElement).disabled).toBe(true);
    expect(calls).toContain('plugin:updater|download_and_install');
  });

  it('with no update offered opens the download page and stays', async () => {
    const { calls } = desktopWithUpdater();
    render(<UpdateRequiredScreen />);
    fireEvent.click(screen.getByRole('button', { name: 'Güncelle' }));
    await flush();
    expect(calls).toEqual(['plugin:updater|check', 'plugin:opener|open_url']);
    expect(screen.getByRole('heading', { name: 'Güncelleme gerekli' })).toBeTruthy();
  });

  it('a failed check shows the failure and "Tekrar dene"', async () => {
    desktopWithUpdater();
    window.__ULMORA__!.invoke = () => Promise.reject('offline');
    render(<UpdateRequiredScreen />);
    fireEvent.click(screen.getByRole('button', { name: 'Güncelle' }));
    await flush();
    expect(
      screen.getByText('Güncelleme tamamlanamadı. İnternet bağlantınızı kontrol edip tekrar deneyin.'),
    ).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Tekrar dene' })).toBeTruthy();
  });
});

describe('host channels', () => {
  it('deliver numbered messages in index order, holding early ones', async () => {
    const { orderedChannel } = await import('./updater');
    let raw: (m: unknown) => void = () => undefined;
    window.__ULMORA__ = {
      desktop: true,
      invoke: () => Promise.resolve(null),
      channel: (f) => ((raw = f), '__CHANNEL__:9'),
    };
    const got: unknown[] = [];
    expect(orderedChannel((m) => got.push(m))).toBe('__CHANNEL__:9');
    raw({ index: 1, message: 'b' });
    expect(got).toEqual([]);
    raw({ index: 0, message: 'a' });
    raw({ index: 3, end: true });
    raw({ index: 2, message: 'c' });
    expect(got).toEqual(['a', 'b', 'c']);
  });
});
