// @vitest-environment jsdom
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { repairQrPayload } from '../../domain';
import { sent } from '../../shell/records/testing/api';
import { DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../../shell/records/testing/standIn';
import { demoTicket, renderRepairs } from '../testing';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

const api = standInForEachTest();

const searchBox = () =>
  screen.findByRole('searchbox', { name: 'Fiş no, IMEI, müşteri ara' }) as Promise<HTMLInputElement>;
const listRequests = () =>
  sent.filter((r) => r.method === 'GET' && r.url.pathname === `/v1/shops/${DEMO_SHOP}/repairs`);
describe('the repairs list', () => {
  it('opens a ticket scanned through a Turkish keyboard layout and empties the box', async () => {
    const ticket = await demoTicket(api, 'open ticket', (r) => !r.deliveredAt);
    const view = renderRepairs('/repairs');
    const box = await searchBox();
    const turkish = repairQrPayload(ticket.id).replaceAll(':', 'ş').replaceAll('-', '*');
    fireEvent.change(box, { target: { value: turkish } });
    fireEvent.keyDown(box, { key: 'Enter' });
    await waitFor(() => expect(view.path()).toBe(`/repairs/${ticket.id}`));
    expect(box.value).toBe('');
    expect(await screen.findByRole('heading', { name: `#${ticket.ticketNo} · ${ticket.device}` })).toBeTruthy();
  });

  it('searches every ticket for the IMEI alone when the scan holds more, with the tabs and toggles off', async () => {
    const ticket = await demoTicket(api, 'ticket with an IMEI', (r) => r.identifiers.some((i) => i.kind === 'imei'));
    const imei = ticket.identifiers.find((i) => i.kind === 'imei')!.value;
    renderRepairs('/repairs');
    const box = await searchBox();
    fireEvent.change(box, { target: { value: `IMEI:${imei}/SN:X` } });
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(box.value).toBe(imei);
    await waitFor(() => expect(listRequests().some((r) => r.url.searchParams.get('q') === imei)).toBe(true));
    const search = listRequests().find((r) => r.url.searchParams.get('q') === imei)!.url.searchParams;
    expect([...search.keys()].sort()).toEqual(['offset', 'q', 'sort']);
    expect(await screen.findByText('Tüm kayıtlarda aranıyor.')).toBeTruthy();
    expect(await screen.findByRole('link', { name: new RegExp(`#${ticket.ticketNo}`) })).toBeTruthy();
    for (const tab of screen.getAllByRole('tab')) expect((tab as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole('button', { name: 'Geciken' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it('opens with the overdue filter from the address and no tab chosen; a tab clears the filter', async () => {
    renderRepairs('/repairs?due=overdue');
    const overdue = await screen.findByRole('button', { name: 'Geciken' });
    expect(overdue.getAttribute('aria-pressed')).toBe('true');
    await waitFor(() => expect(listRequests().at(-1)!.url.searchParams.get('due')).toBe('overdue'));
    expect(screen.getAllByRole('tab').filter((tab) => tab.getAttribute('aria-selected') === 'true')).toEqual([]);
    const rows = await screen.findAllByRole('link');
    for (const row of rows) expect(within(row).getByTitle(/^Söz verilen teslim: Gecikti · /)).toBeTruthy();

    fireEvent.click(screen.getByRole('tab', { name: /Hazır/ }));
    expect(overdue.getAttribute('aria-pressed')).toBe('false');
    expect(screen.getByRole('tab', { name: /Hazır/ }).getAttribute('aria-selected')).toBe('true');
    await waitFor(() => expect(listRequests().at(-1)!.url.searchParams.get('status')).toBe('ready'));
    expect(listRequests().at(-1)!.url.searchParams.has('due')).toBe(false);
  });

  it.each<[string, string | undefined, boolean]>([
    ['all branches: rows name their branch', undefined, true],
    ['one branch chosen: they do not', DEMO_MERKEZ, false],
  ])('%s', async (_name, branch, named) => {
    renderRepairs('/repairs', branch ? { branch } : {});
    const rows = await screen.findAllByRole('link');
    expect(rows.some((row) => within(row).queryByTitle(/^Şube: /) !== null)).toBe(named);
  });

  it('moves a key typed outside the fields to the search box, but not one typed in a field of the pane', async () => {
    const ticket = await demoTicket(api, 'open ticket', (r) => !r.deliveredAt && r.status === 'diagnosing');
    renderRepairs(`/repairs/${ticket.id}`);
    const box = await searchBox();
    fireEvent.click(await screen.findByRole('button', { name: 'Onaya gönder' }));
    const note = await screen.findByRole('textbox', { name: 'Not' });
    note.focus();
    fireEvent.keyDown(note, { key: 'a' });
    expect(document.activeElement).toBe(note);
    (document.activeElement as HTMLElement).blur();
    fireEvent.keyDown(document.body, { key: 'a' });
    expect(document.activeElement).toBe(box);
  });

  it('opens the intake with Ctrl+N from the list and from an edit', async () => {
    const ticket = await demoTicket(api, 'open ticket', (r) => !r.deliveredAt);
    const view = renderRepairs(`/repairs/${ticket.id}/edit`);
    await screen.findByRole('heading', { name: `#${ticket.ticketNo} düzenle` });
    fireEvent.keyDown(window, { key: 'n', ctrlKey: true });
    await waitFor(() => expect(view.path()).toBe('/repairs/new'));
    expect(await screen.findByRole('heading', { name: 'Yeni servis kaydı' })).toBeTruthy();
  });
});
