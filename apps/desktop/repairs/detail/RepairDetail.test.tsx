// @vitest-environment jsdom
import { cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { formatMoney, IDEMPOTENCY_KEY_HEADER, type Repair } from '../../domain';
import { amountText } from '../../shell/records/amountText';
import { sent } from '../../shell/records/testing/api';
import { DEMO_SHOP, standInForEachTest } from '../../shell/records/testing/standIn';
import { demoTicket, renderRepairs } from '../testing';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

const api = standInForEachTest();

/** Opens a ticket's pane and waits for it. */
async function openTicket(ticket: Repair) {
  const view = renderRepairs(`/repairs/${ticket.id}`);
  await screen.findByRole('heading', { name: `#${ticket.ticketNo} · ${ticket.device}` });
  return view;
}

/** A node of the status flow by its status label. */
function node(label: string): HTMLButtonElement {
  const flow = document.querySelector('.rp-flow') as HTMLElement;
  const found = within(flow)
    .getAllByRole('button')
    .find((b) => b.querySelector('.rp-node-label')?.textContent === label);
  if (!found) throw new Error(`no flow node ${label}`);
  return found as HTMLButtonElement;
}
const nodeState = (label: string) => /rp-node-(past|current|skipped|future)/.exec(node(label).className)![1];
const statusPosts = () => sent.filter((r) => r.method === 'POST' && /\/status(\/undo)?$/.test(r.url.pathname));
const stageDialog = () => screen.findByRole('dialog', { name: 'Servis aşaması güncellendi' });

describe('the status flow', () => {
  it('asks for approval with the estimate as the quote; an empty quote holds it back and 0 is accepted', async () => {
    const ticket = await demoTicket(api, 'ticket in diagnosis', (r) => r.status === 'diagnosing' && !r.deliveredAt);
    await openTicket(ticket);
    fireEvent.click(screen.getByRole('button', { name: 'Onaya gönder' }));
    const quote = (await screen.findByRole('textbox', { name: 'Tamir ücreti (₺)' })) as HTMLInputElement;
    expect(quote.value).toBe(ticket.estimate === null ? '' : amountText(ticket.estimate));
    expect(document.activeElement).toBe(quote);
    const go = screen.getByRole('button', { name: 'Aşamayı değiştir' }) as HTMLButtonElement;
    fireEvent.change(quote, { target: { value: '' } });
    expect(go.disabled).toBe(true);
    fireEvent.change(quote, { target: { value: '0' } });
    fireEvent.change(screen.getByRole('textbox', { name: 'Not' }), { target: { value: '  Anakart  ' } });
    fireEvent.click(go);
    const dialog = await stageDialog();
    expect(within(dialog).getByText('Onay bekleniyor')).toBeTruthy();
    expect(statusPosts().map((r) => r.body)).toEqual([{ to: 'awaiting_approval', note: 'Anakart', price: 0 }]);
  });

  it('approves into repair, and "Geri al" puts the ticket back to awaiting approval', async () => {
    const ticket = await demoTicket(
      api,
      'ticket awaiting approval',
      (r) => r.status === 'awaiting_approval' && !r.deliveredAt,
    );
    await openTicket(ticket);
    fireEvent.click(screen.getByRole('button', { name: 'Onaylandı' }));
    const dialog = await stageDialog();
    expect(within(dialog).getByText('Tamirde').tagName).toBe('STRONG');
    expect(within(dialog).getByRole('button', { name: 'WhatsApp ile gönder' })).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Geri al' }));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Servis aşaması güncellendi' })).toBeNull());
    await waitFor(() => expect(nodeState('Onay bekleniyor')).toBe('current'));
    const [change, undo] = statusPosts();
    expect(change!.body).toEqual({ to: 'in_repair' });
    expect(undo!.body).toEqual({ eventId: expect.any(String) });
  });

  it('declines only after asking, without a note; the returned node itself changes without asking', async () => {
    const ticket = await demoTicket(
      api,
      'ticket awaiting approval',
      (r) => r.status === 'awaiting_approval' && !r.deliveredAt,
    );
    await openTicket(ticket);
    fireEvent.click(screen.getByRole('button', { name: 'Onaylanmadı' }));
    const confirm = await screen.findByRole('dialog', { name: 'Onaylanmadı' });
    expect(
      within(confirm).getByText('Müşteri fiyatı onaylamadı mı? Kayıt "Tamirsiz iade" aşamasına geçer.'),
    ).toBeTruthy();
    fireEvent.click(within(confirm).getByRole('button', { name: 'Onaylanmadı' }));
    await stageDialog();
    expect(statusPosts().map((r) => r.body)).toEqual([{ to: 'returned_unrepaired' }]);

    cleanup();
    sent.length = 0;
    const other = await demoTicket(api, 'ticket in diagnosis', (r) => r.status === 'diagnosing' && !r.deliveredAt);
    await openTicket(other);
    fireEvent.click(node('Tamirsiz iade'));
    expect(await screen.findByRole('heading', { name: 'Aşama: Tamirsiz iade' })).toBeTruthy();
    expect(screen.queryByRole('textbox', { name: 'Tamir ücreti (₺)' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Aşamayı değiştir' }));
    await stageDialog();
    expect(screen.queryByRole('dialog', { name: 'Onaylanmadı' })).toBeNull();
    expect(statusPosts().map((r) => r.body)).toEqual([{ to: 'returned_unrepaired' }]);
  });

  it('shows a refused change under the buttons and keeps the status', async () => {
    const ticket = await demoTicket(api, 'ticket in repair', (r) => r.status === 'in_repair' && !r.deliveredAt);
    await openTicket(ticket);
    await api.failNext({ path: '/v1/shops/*/repairs/*/status', status: 409, code: 'repair_changed' });
    fireEvent.click(screen.getByRole('button', { name: 'Tamir bitti, hazır' }));
    expect(await screen.findByText('Servis kaydı değişti. Güncel kaydı kontrol edip tekrar deneyin.')).toBeTruthy();
    expect(nodeState('Tamirde')).toBe('current');
    expect(screen.queryByRole('dialog', { name: 'Servis aşaması güncellendi' })).toBeNull();
  });

  it('after a change whose answer was lost, shows it booked and takes another change from the same card', async () => {
    const ticket = await demoTicket(api, 'ticket in repair', (r) => r.status === 'in_repair' && !r.deliveredAt);
    await openTicket(ticket);
    await api.failNext({ path: '/v1/shops/*/repairs/*/status', loseAnswer: true });
    fireEvent.click(screen.getByRole('button', { name: 'Tamir bitti, hazır' }));
    expect(await screen.findByText('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.')).toBeTruthy();
    // The API holds the change: the card shows it without anything pressed.
    await waitFor(() => expect(nodeState('Hazır')).toBe('current'));

    // The clerk changes his mind on the same card: a change of its own, not a repeat of the lost one.
    fireEvent.click(node('Tamirde'));
    fireEvent.click(await screen.findByRole('button', { name: 'Aşamayı değiştir' }));
    await stageDialog();
    await waitFor(() => expect(nodeState('Tamirde')).toBe('current'));
    const [lost, next] = statusPosts();
    expect([lost!.body, next!.body]).toEqual([{ to: 'ready' }, { to: 'in_repair' }]);
    expect(next!.headers[IDEMPOTENCY_KEY_HEADER]).not.toBe(lost!.headers[IDEMPOTENCY_KEY_HEADER]);
    const stored = await api.call('GET', `/v1/shops/${DEMO_SHOP}/repairs/${ticket.id}`);
    expect(stored.body.repair.status).toBe('in_repair');
  });

  it('shows the current ticket with the refusal when someone else changed it meanwhile', async () => {
    const ticket = await demoTicket(api, 'ticket in repair', (r) => r.status === 'in_repair' && !r.deliveredAt);
    await openTicket(ticket);
    // Another clerk finishes the repair on another computer.
    const elsewhere = await api.call('POST', `/v1/shops/${DEMO_SHOP}/repairs/${ticket.id}/status`, { to: 'ready' });
    expect(elsewhere.status).toBe(200);
    fireEvent.click(screen.getByRole('button', { name: 'Tamir bitti, hazır' }));
    expect(await screen.findByText('Servis kaydı değişti. Güncel kaydı kontrol edip tekrar deneyin.')).toBeTruthy();
    await waitFor(() => expect(nodeState('Hazır')).toBe('current'));
    expect(screen.getByRole('button', { name: 'Teslim et' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Tamir bitti, hazır' })).toBeNull();
    expect(screen.getByText('Servis kaydı değişti. Güncel kaydı kontrol edip tekrar deneyin.')).toBeTruthy();
  });

  it('hands a device back unrepaired: skipped nodes, then the delivered node behind and no customer message', async () => {
    const ticket = await demoTicket(
      api,
      'device returned unrepaired, still in the shop',
      (r) => r.status === 'returned_unrepaired' && !r.deliveredAt,
    );
    await openTicket(ticket);
    expect(['Tamirde', 'Hazır', 'Teslim edildi'].map(nodeState)).toEqual(['skipped', 'skipped', 'future']);
    expect(node('Teslim edildi').disabled).toBe(false);
    fireEvent.click(node('Teslim edildi'));
    const dialog = await screen.findByRole('dialog', { name: 'Cihazı iade et' });
    expect(within(dialog).queryByRole('radio', { name: 'Tamir edildi' })).toBeNull();
    expect(within(dialog).queryByRole('textbox', { name: 'Garanti (gün)' })).toBeNull();
    expect((within(dialog).getByRole('textbox', { name: 'Son fiyat (₺)' }) as HTMLInputElement).value).toBe('0');
    if (ticket.paid > 0) expect(within(dialog).getByText(`Fazla alınan: ${formatMoney(ticket.paid)}`)).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Teslimi tamamla' }));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Cihazı iade et' })).toBeNull());
    await waitFor(() => expect(nodeState('Teslim edildi')).toBe('past'));
    expect(node('Teslim edildi').querySelector('svg')).not.toBeNull();
    expect(screen.queryByRole('button', { name: 'WhatsApp ile gönder' })).toBeNull();
    const deliver = sent.find((r) => r.url.pathname.endsWith('/deliver'))!;
    expect(deliver.body).toEqual({
      outcome: 'unrepaired',
      finalPrice: 0,
      payments: ticket.paid > 0 ? [{ amount: ticket.paid, method: 'cash', direction: 'out' }] : [],
    });
  });

  it('leaves a delivered ticket without main buttons, every node disabled, the message still offered', async () => {
    const ticket = await demoTicket(api, 'delivered ticket', (r) => r.status === 'delivered');
    await openTicket(ticket);
    const flow = document.querySelector('.rp-flow') as HTMLElement;
    for (const button of within(flow).getAllByRole('button')) expect((button as HTMLButtonElement).disabled).toBe(true);
    expect(document.querySelector('.rp-main-buttons')).toBeNull();
    expect(screen.getByRole('button', { name: 'WhatsApp ile gönder' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Ödeme al' })).toBeNull();
    expect(screen.queryByRole('button', { name: '+ Parça ekle' })).toBeNull();
  });
});

describe('opening a ticket', () => {
  /** The list's rows, once the list has answered. */
  const listRows = () =>
    waitFor(() => {
      const rows = [...document.querySelectorAll<HTMLAnchorElement>('a.repair-row')];
      expect(rows.length).toBeGreaterThan(1);
      return rows;
    });
  const ticketNoOf = (row: HTMLElement) => row.querySelector('.repair-row-no')!.textContent!;

  it('moves the focus from the row to the ticket’s heading, so the next Tab reaches the ticket', async () => {
    renderRepairs('/repairs');
    const [row] = await listRows();
    row!.focus();
    fireEvent.click(row!);
    const heading = await screen.findByRole('heading', { level: 2, name: new RegExp(`^${ticketNoOf(row!)} · `) });
    await waitFor(() => expect(document.activeElement).toBe(heading));
    expect(heading.tabIndex).toBe(-1);
  });

  it('leaves the focus in the search box when the clerk types there while the ticket loads', async () => {
    renderRepairs('/repairs');
    const [, row] = await listRows();
    const id = row!.getAttribute('href')!.split('/').at(-1)!;
    await api.delayNext({ path: `/v1/shops/${DEMO_SHOP}/repairs/${id}`, method: 'GET', ms: 800 });
    row!.focus();
    fireEvent.click(row!);
    const search = screen.getByRole('searchbox', { name: 'Fiş no, IMEI, müşteri ara' });
    search.focus();
    fireEvent.keyDown(search, { key: 'a' });
    fireEvent.change(search, { target: { value: 'a' } });
    await screen.findByRole('heading', { level: 2, name: new RegExp(`^${ticketNoOf(row!)} · `) });
    expect(document.activeElement).toBe(search);
  });
});
