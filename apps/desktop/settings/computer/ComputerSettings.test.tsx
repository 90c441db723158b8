// @vitest-environment jsdom
import { cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { standInForEachTest } from '../../shell/records/testing/standIn';
import { SettingsScreen } from '../SettingsScreen';
import { renderAt } from '../testing';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

/** This computer's section: its label printer and, inside the desktop program only, the version. */

standInForEachTest();
afterEach(() => {
  // Unmounted before the rest is undone, as the shared clean-up would do after it.
  cleanup();
  delete window.__ULMORA__;
});

describe('this computer', () => {
  it('in a browser opens the printer settings and shows no version', async () => {
    renderAt('/settings/computer', '/settings', SettingsScreen);
    fireEvent.click(await screen.findByRole('button', { name: 'Yazıcı ayarları' }));
    expect(await screen.findByRole('dialog', { name: 'Yazıcı ayarları (bu bilgisayar)' })).toBeTruthy();
    expect(screen.queryByText(/^Ulmora /)).toBeNull();
  });

  it('in the desktop program names its version, and stays silent when the host cannot', async () => {
    const invoke = vi.fn(async (command: string) => {
      if (command === 'plugin:app|version') return '0.1.2';
      throw new Error(`unexpected ${command}`);
    });
    window.__ULMORA__ = { desktop: true, invoke };
    renderAt('/settings/computer', '/settings', SettingsScreen);
    expect(await screen.findByText('Ulmora 0.1.2')).toBeTruthy();
    cleanup();

    window.__ULMORA__ = { desktop: true, invoke: async () => Promise.reject('no version') };
    renderAt('/settings/computer', '/settings', SettingsScreen);
    await screen.findByRole('button', { name: 'Yazıcı ayarları' });
    await waitFor(() => expect(screen.queryByText(/^Ulmora /)).toBeNull());
  });
});
