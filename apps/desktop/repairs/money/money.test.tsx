// @vitest-environment jsdom
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { formatMoney, IDEMPOTENCY_KEY_HEADER, type Repair } from '../../domain';
import { amountText } from '../../shell/records/amountText';
import { sent } from '../../shell/records/testing/api';
import { DEMO_SHOP, standInForEachTest } from '../../shell/records/testing/standIn';
import { demoTicket, renderRepairs } from '../testing';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

const api = standInForEachTest();

async function openTicket(ticket: Repair) {
  renderRepairs(`/repairs/${ticket.id}`);
  await screen.findByRole('heading', { name: `#${ticket.ticketNo} · ${ticket.device}` });
}
const posts = (suffix: string) => sent.filter((r) => r.method === 'POST' && r.url.pathname.endsWith(suffix));
const moneyCard = () => document.querySelector('.rp-money') as HTMLElement;

describe('the delivery dialog', () => {
  it('settles ₺1.000 owed: paid in full, on credit for the rest, or refused when more is taken', async () => {
    const ticket = await demoTicket(api, 'ready ticket', (r) => r.status === 'ready' && !r.deliveredAt);
    await openTicket(ticket);
    fireEvent.click(screen.getByRole('button', { name: 'Teslim et' }));
    const dialog = await screen.findByRole('dialog', { name: 'Teslim et' });
    const final = within(dialog).getByRole('textbox', { name: 'Son fiyat (₺)' }) as HTMLInputElement;
    expect(document.activeElement).toBe(final);
    fireEvent.change(final, { target: { value: amountText(ticket.paid + 100_000) } });
    const received = within(dialog).getByRole('textbox', { name: 'Alınan tutar (₺)' }) as HTMLInputElement;
    expect(received.value).toBe('1000');
    expect(within(dialog).getByText('Tamamı ödendi.')).toBeTruthy();

    const submit = within(dialog).getByRole('button', { name: 'Teslimi tamamla' }) as HTMLButtonElement;
    fireEvent.change(received, { target: { value: '1200' } });
    expect(within(dialog).getByText('Alınan tutar kalan borçtan fazla olamaz.')).toBeTruthy();
    expect(submit.disabled).toBe(true);
    fireEvent.change(received, { target: { value: '500' } });
    expect(
      within(dialog).getByText(`Kalan ${formatMoney(50_000)} veresiye olarak müşterinin hesabına yazılacak.`),
    ).toBeTruthy();

    // A lost answer, then the same dialog tries again with the same key.
    await api.failNext({ path: '/v1/shops/*/repairs/*/deliver', drop: true });
    fireEvent.click(submit);
    expect(await within(dialog).findByText('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.')).toBeTruthy();
    fireEvent.click(submit);
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Teslim et' })).toBeNull());

    const [first, second] = posts('/deliver');
    expect(first!.headers[IDEMPOTENCY_KEY_HEADER]).toBe(second!.headers[IDEMPOTENCY_KEY_HEADER]);
    expect(second!.body).toEqual({
      outcome: 'repaired',
      finalPrice: ticket.paid + 100_000,
      warrantyDays: 180,
      payments: [{ method: 'cash', amount: 50_000, direction: 'in' }],
    });
    expect(await screen.findByTitle(/^Teslim: Teslim edildi · /)).toBeTruthy();
    expect(within(moneyCard()).getByText('Teslimde hesaba yazılan')).toBeTruthy();
  });

  it('closes on the delivered ticket when the answer was lost and the API delivered it, booked once', async () => {
    const ticket = await demoTicket(api, 'ready ticket', (r) => r.status === 'ready' && !r.deliveredAt);
    await openTicket(ticket);
    fireEvent.click(screen.getByRole('button', { name: 'Teslim et' }));
    const dialog = await screen.findByRole('dialog', { name: 'Teslim et' });
    fireEvent.change(within(dialog).getByRole('textbox', { name: 'Son fiyat (₺)' }), {
      target: { value: amountText(ticket.paid + 100_000) },
    });
    await api.failNext({ path: '/v1/shops/*/repairs/*/deliver', loseAnswer: true });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Teslimi tamamla' }));

    // The ticket, read again, is delivered and paid: the dialog closes on it instead of offering the delivery again.
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Teslim et' })).toBeNull());
    expect(await screen.findByTitle(/^Teslim: Teslim edildi · /)).toBeTruthy();
    expect(screen.queryByText(/Sunucuya ulaşılamadı/)).toBeNull();
    expect(posts('/deliver')).toHaveLength(1);
    const stored = await api.call('GET', `/v1/shops/${DEMO_SHOP}/repairs/${ticket.id}`);
    expect(stored.body.repair.paid).toBe(ticket.paid + 100_000);
  });

  it('switching to "Tamir edilmedi" sets the price to 0 and hides the warranty; a bad warranty is named', async () => {
    const ticket = await demoTicket(api, 'ready ticket', (r) => r.status === 'ready' && !r.deliveredAt);
    await openTicket(ticket);
    fireEvent.click(screen.getByRole('button', { name: 'Teslim et' }));
    const dialog = await screen.findByRole('dialog', { name: 'Teslim et' });
    const warranty = within(dialog).getByRole('textbox', { name: 'Garanti (gün)' }) as HTMLInputElement;
    fireEvent.change(warranty, { target: { value: '7a31' } });
    expect(warranty.value).toBe('731');
    expect(within(dialog).getByText('Garanti 0–730 gün olmalı.')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('radio', { name: 'Tamir edilmedi' }));
    expect((within(dialog).getByRole('textbox', { name: 'Son fiyat (₺)' }) as HTMLInputElement).value).toBe('0');
    expect(within(dialog).queryByRole('textbox', { name: 'Garanti (gün)' })).toBeNull();
  });
});

describe('the money card', () => {
  it('takes a payment with the rest proposed, and voids one without a reason, struck through', async () => {
    const ticket = await demoTicket(
      api,
      'open ticket with a price and nothing paid',
      (r) => !r.deliveredAt && r.paid === 0 && (r.approvedPrice ?? r.estimate ?? 0) > 0,
    );
    const price = ticket.approvedPrice ?? ticket.estimate!;
    await openTicket(ticket);
    fireEvent.click(within(moneyCard()).getByRole('button', { name: 'Ödeme al' }));
    const dialog = await screen.findByRole('dialog', { name: 'Ödeme al' });
    const amount = within(dialog).getByRole('textbox', { name: 'Tutar (₺)' }) as HTMLInputElement;
    expect(amount.value).toBe(amountText(price));
    fireEvent.change(amount, { target: { value: '100' } });
    fireEvent.click(within(dialog).getByRole('radio', { name: 'Kart' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Ödeme al' }));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Ödeme al' })).toBeNull());
    expect(posts('/payments')[0]!.body).toEqual({ amount: 10_000, method: 'card' });
    expect(posts('/payments')[0]!.headers[IDEMPOTENCY_KEY_HEADER]).toMatch(/^[0-9a-f-]{36}$/);
    await waitFor(() => expect(within(moneyCard()).getByText('Kalan')).toBeTruthy());
    expect(within(moneyCard()).getByText(formatMoney(price - 10_000))).toBeTruthy();

    fireEvent.click(within(moneyCard()).getByRole('button', { name: 'Ödemeyi iptal et' }));
    const confirm = await screen.findByRole('dialog', { name: 'Ödemeyi iptal et' });
    expect(
      within(confirm).getByText(
        '₺100 tutarındaki ödeme iptal edilsin mi? Kayıt silinmez, üstü çizili kalır; tutar müşterinin hesabına geri eklenir.',
      ),
    ).toBeTruthy();
    fireEvent.click(within(confirm).getByRole('button', { name: 'Ödemeyi iptal et' }));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Ödemeyi iptal et' })).toBeNull());
    expect(posts('/void')[0]!.body).toEqual({});
    const line = await waitFor(() => {
      const found = moneyCard().querySelector('.rp-line-void');
      if (!found) throw new Error('not voided yet');
      return found as HTMLElement;
    });
    expect(line.textContent).toContain('İptal edildi');
    expect(within(line).queryByRole('button')).toBeNull();
  });
});

describe('a payment whose answer is lost', () => {
  it('shows on the ticket at once, and a changed amount in the same dialog is told it may be booked', async () => {
    const ticket = await demoTicket(
      api,
      'open ticket with a price and nothing paid',
      (r) => !r.deliveredAt && r.paid === 0 && (r.approvedPrice ?? r.estimate ?? 0) > 20_000,
    );
    const price = ticket.approvedPrice ?? ticket.estimate!;
    await openTicket(ticket);
    // A figure of the card by its name.
    const figure = (name: string) =>
      [...moneyCard().querySelectorAll('.ui-kv')]
        .find((kv) => kv.querySelector('.ui-kv-k')?.textContent === name)
        ?.querySelector('.ui-kv-v')?.textContent;
    expect([figure('Ödenen'), figure('Kalan')]).toEqual([formatMoney(0), formatMoney(price)]);
    await api.failNext({ path: '/v1/shops/*/repairs/*/payments', loseAnswer: true });
    fireEvent.click(within(moneyCard()).getByRole('button', { name: 'Ödeme al' }));
    const dialog = await screen.findByRole('dialog', { name: 'Ödeme al' });
    const amount = within(dialog).getByRole('textbox', { name: 'Tutar (₺)' });
    fireEvent.change(amount, { target: { value: '200' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Ödeme al' }));
    expect(await within(dialog).findByText('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.')).toBeTruthy();
    // The API holds the ₺200: the card behind the dialog says so without anything pressed.
    await waitFor(() =>
      expect([figure('Ödenen'), figure('Kalan')]).toEqual([formatMoney(20_000), formatMoney(price - 20_000)]),
    );

    fireEvent.change(amount, { target: { value: '250' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Ödeme al' }));
    expect(
      await within(dialog).findByText(
        'İlk deneme kaydedilmiş olabilir; değiştirdiğiniz bilgiler kaydedilmedi. Güncel kaydı kontrol edin; gerekirse formu kapatıp yeniden açarak tekrar girin.',
      ),
    ).toBeTruthy();
    expect(within(dialog).queryByText('Girilen bilgilerde hata var.')).toBeNull();
    expect(posts('/payments').map((p) => p.body)).toEqual([
      { amount: 20_000, method: 'cash' },
      { amount: 25_000, method: 'cash' },
    ]);
    const stored = await api.call('GET', `/v1/shops/${DEMO_SHOP}/repairs/${ticket.id}`);
    expect(stored.body.repair.paid).toBe(20_000);
  });
});

describe('the parts card', () => {
  it('adds a part of one piece without a cost when the quantity is left empty, and removes it at once', async () => {
    const ticket = await demoTicket(api, 'open ticket without parts', (r) => !r.deliveredAt && r.parts.length === 0);
    await openTicket(ticket);
    const card = document.querySelector('.rp-parts') as HTMLElement;
    expect(within(card).getByText('Parça eklenmedi.')).toBeTruthy();
    fireEvent.click(within(card).getByRole('button', { name: '+ Parça ekle' }));
    const dialog = await screen.findByRole('dialog', { name: 'Parça ekle' });
    const add = within(dialog).getByRole('button', { name: 'Parça ekle' }) as HTMLButtonElement;
    expect(add.disabled).toBe(true);
    fireEvent.change(within(dialog).getByRole('textbox', { name: 'Parça adı' }), { target: { value: ' Ekran ' } });
    fireEvent.change(within(dialog).getByRole('textbox', { name: 'Adet' }), { target: { value: 'x' } });
    expect((within(dialog).getByRole('textbox', { name: 'Adet' }) as HTMLInputElement).value).toBe('');
    fireEvent.change(within(dialog).getByRole('textbox', { name: 'Birim maliyet (₺)' }), {
      target: { value: '12,345' },
    });
    expect(within(dialog).getByText('Geçerli bir tutar girin.')).toBeTruthy();
    expect(add.disabled).toBe(true);
    fireEvent.change(within(dialog).getByRole('textbox', { name: 'Birim maliyet (₺)' }), {
      target: { value: '100.000.000,01' },
    });
    expect(within(dialog).getByText('Tutar en fazla ₺100.000.000 olabilir.')).toBeTruthy();
    expect(add.disabled).toBe(true);
    fireEvent.change(within(dialog).getByRole('textbox', { name: 'Birim maliyet (₺)' }), { target: { value: '' } });
    fireEvent.click(add);
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Parça ekle' })).toBeNull());
    expect(posts('/parts')[0]!.body).toEqual({ name: 'Ekran', qty: 1 });
    const line = await within(card).findByText('Ekran');
    expect(line.closest('li')!.querySelector('.rp-line-amount')).toBeNull();
    fireEvent.click(within(card).getByRole('button', { name: 'Kaldır' }));
    expect(await within(card).findByText('Parça eklenmedi.')).toBeTruthy();
  });
});
