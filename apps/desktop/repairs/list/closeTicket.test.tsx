// @vitest-environment jsdom
import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { standInForEachTest } from '../../shell/records/testing/standIn';
import { demoTicket, renderRepairs } from '../testing';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

const api = standInForEachTest();

/** The list's rows, once the list has answered. */
const listRows = () =>
  waitFor(() => {
    const rows = [...document.querySelectorAll<HTMLAnchorElement>('a.repair-row')];
    expect(rows.length).toBeGreaterThan(1);
    return rows;
  });
const searchBox = () => screen.getByRole('searchbox', { name: 'Fiş no, IMEI, müşteri ara' });

/** Closes the shown ticket with its "✕" as a keyboard user does: the button has the focus when pressed. */
async function closeByItsButton(ticketNo: string) {
  await screen.findByRole('heading', { level: 2, name: new RegExp(`^#${ticketNo} · `) });
  const close = screen.getByRole('button', { name: 'Kapat' });
  close.focus();
  fireEvent.click(close);
  await waitFor(() =>
    expect(screen.queryByRole('heading', { level: 2, name: new RegExp(`^#${ticketNo} · `) })).toBeNull(),
  );
}

describe('closing a ticket', () => {
  it('gives the focus back to the row it was opened from', async () => {
    const view = renderRepairs('/repairs');
    const [, row] = await listRows();
    const ticketNo = row!.querySelector('.repair-row-no')!.textContent!.slice(1);
    row!.focus();
    fireEvent.click(row!);
    await closeByItsButton(ticketNo);
    expect(view.path()).toBe('/repairs');
    expect(document.activeElement).toBe(row);
  });

  it('gives it to the search box when the list does not show the ticket (opened by a scan or its address)', async () => {
    const delivered = await demoTicket(api, 'delivered ticket', (r) => Boolean(r.deliveredAt));
    const view = renderRepairs(`/repairs/${delivered.id}`);
    // The list shows the open tickets; the delivered one is not among them.
    const rows = await listRows();
    expect(rows.some((row) => row.getAttribute('href')!.endsWith(delivered.id))).toBe(false);
    await closeByItsButton(String(delivered.ticketNo));
    expect(view.path()).toBe('/repairs');
    expect(document.activeElement).toBe(searchBox());
  });

  it('leaves a focus that is somewhere else where it is', async () => {
    const view = renderRepairs('/repairs');
    const [row] = await listRows();
    fireEvent.click(row!);
    const ticketNo = row!.querySelector('.repair-row-no')!.textContent!;
    await screen.findByRole('heading', { level: 2, name: new RegExp(`^${ticketNo} · `) });
    const tab = screen.getByRole('tab', { name: /Hazır/ });
    tab.focus();
    await act(() => view.router.navigate('/repairs'));
    expect(document.activeElement).toBe(tab);
  });
});
