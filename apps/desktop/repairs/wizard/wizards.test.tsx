// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { ContactAnswer, ContactListItem } from '../../domain';
import { sent } from '../../shell/records/testing/api';
import { settledResult } from '../../shell/records/testing/results';
import { DEMO_SHOP, standInForEachTest } from '../../shell/records/testing/standIn';
import { ToastStack, resetToastsForTests } from '../../shell/ui/toasts';
import { demoTicket, pickIntakeCustomerAndModel, renderRepairs } from '../testing';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

const api = standInForEachTest();

/** A demo customer who brought a device whose repair warranty still runs. */
async function customerWithWarranty(): Promise<ContactAnswer> {
  const list = await api.call('GET', `/v1/shops/${DEMO_SHOP}/contacts?sort=nameAsc`);
  for (const row of list.body.contacts as ContactListItem[]) {
    const { body } = await api.call('GET', `/v1/shops/${DEMO_SHOP}/contacts/${row.id}`);
    if ((body as ContactAnswer).items.some((i) => i.warranty)) return body as ContactAnswer;
  }
  throw new Error('the demo has no device under repair warranty');
}

const escaped = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
/** The card of one of the customer's units: its device text and, since a customer may bring two alike, its first identifier. */
const unitCard = (unit: ContactAnswer['items'][number]) => {
  const id = unit.identifiers[0];
  return screen.findByRole('button', { name: new RegExp(`${escaped(unit.device)}.*${id ? escaped(id.value) : ''}`) });
};
const leaveQuestion = () => screen.queryByRole('dialog', { name: 'Kaydedilmemiş bilgiler var' });
const creates = () => sent.filter((r) => r.method === 'POST' && r.url.pathname === `/v1/shops/${DEMO_SHOP}/repairs`);
const summary = () => document.querySelector('.ui-summary') as HTMLElement;
const findSummary = () =>
  waitFor(() => {
    const panel = document.querySelector('.ui-summary');
    if (!panel) throw new Error('no summary yet');
    return panel as HTMLElement;
  });

describe('the intake wizard', () => {
  it('opens a covered ticket for the customer named in the address, once a fault or a note is given', async () => {
    const customer = await customerWithWarranty();
    const unit = customer.items.find((i) => i.warranty)!;
    const view = renderRepairs(`/repairs/new?contactId=${customer.contact.id}`);
    await screen.findByRole('heading', { name: 'Yeni servis kaydı' });
    expect(await within(summary()).findByText(customer.contact.name)).toBeTruthy();
    fireEvent.click(screen.getByRole('radio', { name: 'Merkez' }));

    fireEvent.click(await unitCard(unit));
    expect(await screen.findByText(/^Bu cihaz garantide: #\d+ /)).toBeTruthy();
    fireEvent.click(screen.getByRole('radio', { name: 'Evet, kapsamda' }));
    expect(within(summary()).getByText('Garanti kapsamında')).toBeTruthy();

    // Neither a fault nor a note: the step names it and nothing is sent.
    fireEvent.click(within(summary()).getByRole('button', { name: 'Kaydı aç' }));
    expect(await screen.findByText('En az bir arıza seçin; listede yoksa kendiniz ekleyin.')).toBeTruthy();
    expect(creates()).toEqual([]);

    fireEvent.change(screen.getByRole('textbox', { name: 'Not' }), { target: { value: 'Şarj olmuyor' } });
    expect(screen.queryByText('En az bir arıza seçin; listede yoksa kendiniz ekleyin.')).toBeNull();
    fireEvent.keyDown(window, { key: 'Enter', ctrlKey: true });
    await waitFor(() => expect(view.path()).toMatch(/^\/repairs\/[0-9a-f-]{36}$/));
    expect(creates()[0]!.body).toMatchObject({
      contactId: customer.contact.id,
      item: { itemId: unit.id },
      faultNote: 'Şarj olmuyor',
      warrantyOfRepairId: unit.warranty!.repairId,
    });
    expect(view.router.state.historyAction).toBe('REPLACE');
    expect(leaveQuestion()).toBeNull();
  });

  it('asks before leaving only once something was entered; the customer of the address does not count', async () => {
    const customer = await customerWithWarranty();
    const view = renderRepairs(`/repairs/new?contactId=${customer.contact.id}`);
    await screen.findByRole('heading', { name: 'Yeni servis kaydı' });
    await within(summary()).findByText(customer.contact.name);
    fireEvent.click(within(summary()).getByRole('button', { name: 'Vazgeç' }));
    await waitFor(() => expect(view.path()).toBe('/repairs'));

    await view.router.navigate(`/repairs/new?contactId=${customer.contact.id}`);
    await within(await findSummary()).findByText(customer.contact.name);
    const unit = customer.items[0]!;
    fireEvent.click(await unitCard(unit));
    // The device alone is no change.
    fireEvent.click(within(summary()).getByRole('button', { name: 'Vazgeç' }));
    await waitFor(() => expect(view.path()).toBe('/repairs'));

    await view.router.navigate(`/repairs/new?contactId=${customer.contact.id}`);
    await within(await findSummary()).findByText(customer.contact.name);
    fireEvent.click(await unitCard(unit));
    fireEvent.change(await screen.findByRole('textbox', { name: 'Not' }), { target: { value: 'Ekran titriyor' } });
    fireEvent.click(within(summary()).getByRole('button', { name: 'Vazgeç' }));
    const question = await screen.findByRole('dialog', { name: 'Kaydedilmemiş bilgiler var' });
    fireEvent.click(within(question).getByRole('button', { name: 'Çık, bilgiler silinsin' }));
    await waitFor(() => expect(view.path()).toBe('/repairs'));
  });

  it('takes the focus on to what comes next after each pick, asks for the branch in a sentence and reads out the opened ticket', async () => {
    resetToastsForTests({ held: true });
    const view = renderRepairs('/repairs/new');
    render(<ToastStack />);
    await screen.findByRole('heading', { name: 'Yeni servis kaydı' });
    const inStep = (id: string) => document.getElementById(id)!.contains(document.activeElement);

    // A picked row is replaced by the pick; the focus goes on to the device step.
    fireEvent.change(await screen.findByRole('searchbox', { name: 'İsim veya telefonla ara' }), {
      target: { value: 'ayşe' },
    });
    const customer = await settledResult(/Ayşe Çelik/, /ayşe/i);
    customer.focus();
    fireEvent.click(customer);
    await waitFor(() => expect(inStep('step-device')).toBe(true));

    fireEvent.change(screen.getByRole('searchbox', { name: /Model ara/ }), { target: { value: 'iphone 13 pro' } });
    const model = await settledResult(/Apple iPhone 13 Pro/, /iphone 13 pro/i);
    model.focus();
    fireEvent.click(model);
    const storage = await screen.findByRole('radiogroup', { name: 'Hafıza' });
    await waitFor(() => expect(document.activeElement).toBe(within(storage).getByRole('radio', { name: '128 GB' })));
    fireEvent.keyDown(document.activeElement!, { key: 'ArrowRight' });
    expect(document.activeElement).toBe(within(storage).getByRole('radio', { name: '256 GB' }));
    expect(within(summary()).getByText('Apple iPhone 13 Pro · 256 GB')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Ekran kırık' }));
    fireEvent.keyDown(window, { key: 'Enter', ctrlKey: true });
    expect(await within(summary()).findByText('Şube seçin.')).toBeTruthy();
    expect(creates()).toEqual([]);

    fireEvent.click(screen.getByRole('radio', { name: 'Merkez' }));
    fireEvent.keyDown(window, { key: 'Enter', ctrlKey: true });
    await waitFor(() => expect(view.path()).toMatch(/^\/repairs\/[0-9a-f-]{36}$/));
    // The notices' live region reads the new ticket out (held above: on a
    // busy machine, loading the ticket may take longer than a notice stays).
    const readOut = await screen.findByText(/^#\d+ · Apple iPhone 13 Pro · 256 GB$/);
    const notices = readOut.closest<HTMLElement>('[role="status"][aria-live="polite"]')!;
    expect(notices).not.toBeNull();
    expect(within(notices).getByText('Yeni servis kaydı')).toBeTruthy();
    const ticketNo = readOut.textContent!.split(' · ')[0]!;
    const heading = await screen.findByRole('heading', { name: new RegExp(`^${ticketNo} · Apple iPhone 13 Pro`) });
    await waitFor(() => expect(document.activeElement).toBe(heading));
  });

  it.each([
    ['without an IMEI', ''],
    ['with an IMEI', '356938035643809'],
  ])('opens one ticket when its answer was lost and the clerk presses again (%s)', async (_, imei) => {
    const found = await api.call('GET', `/v1/shops/${DEMO_SHOP}/contacts?q=${encodeURIComponent('Ayşe Çelik')}`);
    const ticketsOf = async () =>
      (await api.call('GET', `/v1/shops/${DEMO_SHOP}/contacts/${found.body.contacts[0].id}`)).body.repairs.length;
    const before = await ticketsOf();

    const view = renderRepairs('/repairs/new');
    await screen.findByRole('heading', { name: 'Yeni servis kaydı' });
    fireEvent.click(screen.getByRole('radio', { name: 'Merkez' }));
    await pickIntakeCustomerAndModel();
    if (imei) fireEvent.change(await screen.findByRole('textbox', { name: 'IMEI 1' }), { target: { value: imei } });
    fireEvent.click(screen.getByRole('button', { name: 'Ekran kırık' }));

    await api.failNext({ method: 'POST', path: `/v1/shops/${DEMO_SHOP}/repairs`, loseAnswer: true });
    fireEvent.keyDown(window, { key: 'Enter', ctrlKey: true });
    expect(
      await within(summary()).findByText('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.'),
    ).toBeTruthy();
    fireEvent.keyDown(window, { key: 'Enter', ctrlKey: true });
    await waitFor(() => expect(view.path()).toMatch(/^\/repairs\/[0-9a-f-]{36}$/));

    const [first, again] = creates();
    expect(first!.headers['Idempotency-Key']).toMatch(/^[0-9a-f-]{36}$/);
    expect(again!.headers['Idempotency-Key']).toBe(first!.headers['Idempotency-Key']);
    expect(await ticketsOf()).toBe(before + 1);
  });

  it('holds a ticket without a customer or a device back with the summary’s reason, naming a missing branch too', async () => {
    renderRepairs('/repairs/new');
    await screen.findByRole('heading', { name: 'Yeni servis kaydı' });
    const submit = await within(summary()).findByRole('button', { name: 'Kaydı aç' });
    expect((submit as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(window, { key: 'Enter', ctrlKey: true });
    expect(await within(summary()).findByText('Şubeyi ve müşteriyi seçin.')).toBeTruthy();
    expect(within(summary()).queryByText(/^Eksik: /)).toBeNull();

    fireEvent.click(screen.getByRole('radio', { name: 'Merkez' }));
    fireEvent.keyDown(window, { key: 'Enter', ctrlKey: true });
    expect(await within(summary()).findByText('Önce müşteriyi seçin.')).toBeTruthy();
    expect(creates()).toEqual([]);
  });
});

describe('the edit wizard', () => {
  it('saves an untouched ticket with a stored lock without its lock, customer or device, and goes back to it', async () => {
    const ticket = await demoTicket(api, 'open ticket with a lock', (r) => r.hasPasscode && !r.deliveredAt);
    const view = renderRepairs(`/repairs/${ticket.id}/edit`);
    await screen.findByRole('heading', { name: `#${ticket.ticketNo} düzenle` });
    expect(screen.getByText('Kayıtlı kilit korunuyor. Değiştirmek için yenisini girin.')).toBeTruthy();
    fireEvent.click(within(summary()).getByRole('button', { name: 'Kaydet' }));
    await waitFor(() => expect(view.path()).toBe(`/repairs/${ticket.id}`));
    const patch = sent.find((r) => r.method === 'PATCH')!.body as Record<string, unknown>;
    expect(Object.keys(patch)).not.toEqual(expect.arrayContaining(['passcode']));
    for (const key of ['passcode', 'contactId', 'item', 'finalPrice', 'warrantyDays'])
      expect(patch).not.toHaveProperty(key);
  });

  it('asks before leaving a changed edit, and "Yok" removes the stored lock', async () => {
    const ticket = await demoTicket(api, 'open ticket with a lock', (r) => r.hasPasscode && !r.deliveredAt);
    const view = renderRepairs(`/repairs/${ticket.id}/edit`);
    await screen.findByRole('heading', { name: `#${ticket.ticketNo} düzenle` });
    fireEvent.click(screen.getByRole('radio', { name: 'Yok' }));
    fireEvent.keyDown(window, { key: 'n', ctrlKey: true });
    const question = await screen.findByRole('dialog', { name: 'Kaydedilmemiş bilgiler var' });
    fireEvent.click(within(question).getByRole('button', { name: 'Forma dön' }));
    await waitFor(() => expect(leaveQuestion()).toBeNull());
    expect(view.path()).toBe(`/repairs/${ticket.id}/edit`);
    fireEvent.click(within(summary()).getByRole('button', { name: 'Kaydet' }));
    await waitFor(() => expect(view.path()).toBe(`/repairs/${ticket.id}`));
    expect(sent.find((r) => r.method === 'PATCH')!.body).toMatchObject({ passcode: null });
  });

  it('sends a delivered ticket’s final price and warranty as loaded', async () => {
    const ticket = await demoTicket(
      api,
      'delivered ticket with a warranty',
      (r) => r.status === 'delivered' && r.finalPrice !== null,
    );
    const view = renderRepairs(`/repairs/${ticket.id}/edit`);
    await screen.findByRole('heading', { name: `#${ticket.ticketNo} düzenle` });
    expect(
      screen.getByText('Son fiyat değişince müşterinin hesabı da güncellenir; alınan ödemenin altına inemez.'),
    ).toBeTruthy();
    fireEvent.click(within(summary()).getByRole('button', { name: 'Kaydet' }));
    await waitFor(() => expect(view.path()).toBe(`/repairs/${ticket.id}`));
    expect(sent.find((r) => r.method === 'PATCH')!.body).toMatchObject({
      finalPrice: ticket.finalPrice,
      warrantyDays: ticket.warrantyDays ?? 0,
    });
  });
});
