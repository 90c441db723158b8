// @vitest-environment jsdom
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { sent } from '../../shell/records/testing/api';
import { DEMO_BESIKTAS, DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../../shell/records/testing/standIn';
import { VIEWING_KEY } from '../../shell/shop/viewing';
import { actAs, callAs, renderAt } from '../testing';
import { TeamSettings } from './TeamSettings';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

/** The pending invitations as a manager sees them, against the stand-in over loopback HTTP. */

standInForEachTest();

const invite = async (role: 'manager' | 'staff', branchIds: string[]) =>
  (await callAs('owner', 'POST', `/v1/shops/${DEMO_SHOP}/invitations`, { role, branchIds })).body.code as string;

describe('a manager’s pending invitations', () => {
  it('hold only the staff codes of his own branches, each with its copy and cancel', async () => {
    const managerCode = await invite('manager', [DEMO_BESIKTAS]);
    const otherBranches = await invite('staff', [DEMO_MERKEZ, DEMO_BESIKTAS]);
    const his = await invite('staff', [DEMO_BESIKTAS]);

    await actAs('manager');
    renderAt('/settings/team', '/settings', TeamSettings);
    const pending = (await screen.findByRole('heading', { name: 'Bekleyen davetler' })).parentElement!;
    const row = (await within(pending).findByText(his)).closest('li')!;
    expect(within(pending).getAllByRole('listitem')).toHaveLength(1);
    // Neither the owner's manager code, nor a code reaching past his branches, nor the demo's Merkez code.
    for (const code of [managerCode, otherBranches, 'TEKNO826']) expect(within(pending).queryByText(code)).toBeNull();
    expect(
      within(row)
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(['Kopyala', 'İptal et']);

    fireEvent.click(within(row).getByRole('button', { name: 'İptal et' }));
    const dialog = await screen.findByRole('dialog', { name: 'İptal et' });
    fireEvent.click(within(dialog).getByRole('button', { name: 'İptal et' }));
    await waitFor(() => expect(within(pending).getByText('Bekleyen davet yok.')).toBeTruthy());
    expect(sent.filter((r) => r.method === 'DELETE')).toHaveLength(1);
  });
});

describe('the pending invitations of a shop a platform administrator looks into', () => {
  afterEach(() => sessionStorage.clear());

  it('show no code and nothing to copy', async () => {
    const code = await invite('staff', [DEMO_BESIKTAS]);
    await actAs('admin');
    const me = await callAs('admin', 'GET', '/v1/me');
    sessionStorage.setItem(VIEWING_KEY, JSON.stringify({ userId: me.body.user.id, shopId: DEMO_SHOP }));
    renderAt('/settings/team', '/settings', TeamSettings);
    const pending = (await screen.findByRole('heading', { name: 'Bekleyen davetler' })).parentElement!;
    // The new code and the demo's Merkez code.
    await waitFor(() => expect(within(pending).getAllByRole('listitem')).toHaveLength(2));
    for (const shown of [code, 'TEKNO826']) expect(within(pending).queryByText(shown)).toBeNull();
    expect(within(pending).queryByRole('button', { name: 'Kopyala' })).toBeNull();
  });
});
