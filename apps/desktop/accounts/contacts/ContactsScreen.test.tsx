// @vitest-environment jsdom
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { apiErrorMessage } from '../../domain';
import { sent } from '../../shell/records/testing/api';
import { DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../../shell/records/testing/standIn';
import { renderScreen } from '../testing/screen';
import { ContactsScreen } from './ContactsScreen';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

/**
 * The contacts screen as a clerk uses it, against the stand-in over
 * loopback HTTP: balances and their payments, the ledger's void, the search
 * that offers a new contact, and the forms.
 */

const api = standInForEachTest();

interface ContactRow {
  id: string;
  name: string;
  phone: string | null;
  balance: number;
  repairCount: number;
}

async function contactNamed(name: string): Promise<ContactRow> {
  const page = await api.call('GET', `/v1/shops/${DEMO_SHOP}/contacts?q=${encodeURIComponent(name)}`);
  const row = (page.body.contacts as ContactRow[]).find((c) => c.name === name);
  if (!row) throw new Error(`the demo has no contact ${name}`);
  return row;
}

/**
 * The contact, brought to the balance `kurus` by an account payment through
 * the API: the demo draws its sales and payments anew for each day, so a
 * customer's balance there depends on the date.
 */
async function contactOwing(name: string, kurus: number): Promise<ContactRow> {
  const contact = await contactNamed(name);
  const gap = kurus - contact.balance;
  if (gap !== 0) {
    // Money paid out to a contact adds to what the contact owes; money taken in lowers it.
    const body = { amount: Math.abs(gap), method: 'cash', direction: gap > 0 ? 'out' : 'in', branchId: DEMO_MERKEZ };
    const booked = await api.call('POST', `/v1/shops/${DEMO_SHOP}/contacts/${contact.id}/payments`, body);
    if (booked.status >= 300) throw new Error(`could not set the balance of ${name}: ${JSON.stringify(booked.body)}`);
  }
  return { ...contact, balance: kurus };
}

const open = (id: string, mode = '') =>
  renderScreen(`/contacts/${id}${mode}`, ContactsScreen, { section: '/contacts' });
const rows = () => screen.getAllByTestId('ledger-entry');

describe('balance and account payments', () => {
  it('pays a supplier back, moves the balance and the ledger, then voids the payment from its row', async () => {
    const supplier = await contactNamed('Yedek Parça Deposu');
    open(supplier.id);
    expect((await screen.findByTestId('balance')).textContent).toBe('₺23.000 alacaklı');
    // A supplier without devices has no devices tab.
    expect(screen.getAllByRole('tab').map((tab) => tab.textContent)).toEqual([
      'Hesap hareketleri',
      'Tamirler',
      'Alımlar',
      'Satışlar',
    ]);
    expect(screen.queryByRole('button', { name: 'Ödeme al' })).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'İade et' }));
    const dialog = await screen.findByRole('dialog', { name: 'İade et' });
    expect((within(dialog).getByLabelText(/Tutar/) as HTMLInputElement).value).toBe('23000');
    const submit = within(dialog).getByRole('button', { name: 'İade et' });
    // All branches are selected in the sidebar, so the clerk names the till.
    expect((submit as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(within(dialog).getByRole('radio', { name: 'Merkez' }));
    fireEvent.click(submit);

    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(screen.getByTestId('balance').textContent).toBe('Borcu yok');
    expect(screen.queryByRole('button', { name: 'İade et' })).toBeNull();
    const payment = sent.find(
      (r) => r.method === 'POST' && r.url.pathname.endsWith(`/contacts/${supplier.id}/payments`),
    )!;
    expect(payment.body).toEqual({ amount: 2_300_000, method: 'cash', direction: 'out', branchId: DEMO_MERKEZ });
    expect(payment.headers['Idempotency-Key']).toMatch(/^[0-9a-f-]{36}$/);

    await waitFor(() => expect(within(rows()[0]!).getByText('Ödeme · Nakit')).toBeTruthy());
    const top = rows()[0]!;
    expect(within(top).getByText('+₺23.000')).toBeTruthy();
    expect(within(top).getByText('Bakiye: sıfır')).toBeTruthy();

    fireEvent.click(within(top).getByRole('button', { name: 'İptal et' }));
    const panel = within(top).getByRole('group');
    expect(panel.textContent).toContain(
      '₺23.000 tutarındaki hareket iptal edilsin mi? Kayıt silinmez, üstü çizili kalır ve bakiyeden düşülür.',
    );
    const reason = within(panel).getByLabelText('İptal sebebi (isteğe bağlı)');
    expect(document.activeElement).toBe(reason);
    fireEvent.change(reason, { target: { value: '  yanlış kasa ' } });
    fireEvent.click(within(panel).getByRole('button', { name: 'İptal et' }));

    await waitFor(() => expect(screen.getByTestId('balance').textContent).toBe('₺23.000 alacaklı'));
    const voidCall = sent.find((r) => r.method === 'POST' && r.url.pathname.endsWith('/void'))!;
    expect(voidCall.body).toEqual({ reason: 'yanlış kasa' });
    await waitFor(() => expect(within(rows()[0]!).getByText('Ödeme iptali')).toBeTruthy());
    const voided = rows()[1]!;
    expect(within(voided).getByText('İptal edildi: yanlış kasa')).toBeTruthy();
    expect(within(voided).getByText('Ödeme · Nakit').closest('strong')!.className).toContain('acc-struck');
    expect(within(voided).queryByRole('button', { name: 'İptal et' })).toBeNull();
  });

  it('keeps the dialog open with the error and the same key when the payment fails, and uses the sidebar branch without asking', async () => {
    const debtor = await contactOwing('Gizem Polat', 8_000);
    renderScreen(`/contacts/${debtor.id}`, ContactsScreen, { section: '/contacts', branch: DEMO_MERKEZ });
    expect((await screen.findByTestId('balance')).textContent).toBe('₺80 borçlu');
    await api.failNext({ path: '/v1/shops/*/contacts/*/payments', method: 'POST', drop: true });

    fireEvent.click(screen.getByRole('button', { name: 'Ödeme al' }));
    const dialog = await screen.findByRole('dialog', { name: 'Ödeme al' });
    expect(within(dialog).queryByRole('radio', { name: 'Merkez' })).toBeNull();
    fireEvent.change(within(dialog).getByLabelText(/Tutar/), { target: { value: '50' } });
    fireEvent.click(within(dialog).getByRole('radio', { name: 'Kart' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Ödeme al' }));
    expect((await within(dialog).findByRole('alert')).textContent).toBe(
      'Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.',
    );

    fireEvent.click(within(dialog).getByRole('button', { name: 'Ödeme al' }));
    await waitFor(() => expect(screen.getByTestId('balance').textContent).toBe('₺30 borçlu'));
    const posts = sent.filter((r) => r.method === 'POST' && r.url.pathname.endsWith('/payments'));
    expect(posts).toHaveLength(2);
    expect(posts[1]!.body).toEqual({ amount: 5_000, method: 'card', direction: 'in', branchId: DEMO_MERKEZ });
    expect(posts[1]!.headers['x-branch-id']).toBe(DEMO_MERKEZ);
    expect(new Set(posts.map((p) => p.headers['Idempotency-Key'])).size).toBe(1);
  });

  it('shows in the ledger a payment made while the ledger was still loading', async () => {
    const supplier = await contactNamed('Yedek Parça Deposu');
    // The ledger's first page is read before the payment, and its answer
    // reaches the page only once the payment's refresh has begun.
    let read!: () => void;
    const ledgerRead = new Promise<void>((resolve) => (read = resolve));
    let release!: () => void;
    const released = new Promise<void>((resolve) => (release = resolve));
    const realFetch = globalThis.fetch;
    let held = false;
    const fetchSpy = vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
      const answer = await realFetch(input, init);
      if (!held && new URL(String(input)).pathname.endsWith(`/contacts/${supplier.id}/ledger`)) {
        held = true;
        read();
        await released;
      }
      return answer;
    });
    try {
      const { queryClient } = renderScreen(`/contacts/${supplier.id}`, ContactsScreen, {
        section: '/contacts',
        branch: DEMO_MERKEZ,
      });
      queryClient.getQueryCache().subscribe((event) => {
        if (event.type === 'updated' && event.action.type === 'invalidate' && event.query.queryKey.includes('ledger'))
          release();
      });
      expect((await screen.findByTestId('balance')).textContent).toBe('₺23.000 alacaklı');
      await ledgerRead;

      fireEvent.click(screen.getByRole('button', { name: 'İade et' }));
      const dialog = await screen.findByRole('dialog', { name: 'İade et' });
      fireEvent.click(within(dialog).getByRole('button', { name: 'İade et' }));
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
      expect(screen.getByTestId('balance').textContent).toBe('Borcu yok');
      await waitFor(() => expect(within(rows()[0]!).getByText('Ödeme · Nakit')).toBeTruthy());
      expect(within(rows()[0]!).getByText('Bakiye: sıfır')).toBeTruthy();
    } finally {
      release();
      fetchSpy.mockRestore();
    }
  });

  it('shows a contact without debt with no payment button, and its devices tab', async () => {
    const customer = await contactOwing('Ayşe Çelik', 0);
    open(customer.id);
    expect((await screen.findByTestId('balance')).textContent).toBe('Borcu yok');
    expect(screen.queryByRole('button', { name: 'Ödeme al' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'İade et' })).toBeNull();
    fireEvent.click(screen.getByRole('tab', { name: 'Cihazlar' }));
    expect(screen.getByRole('tab', { name: 'Cihazlar' }).getAttribute('aria-selected')).toBe('true');
    expect(within(screen.getByRole('tabpanel')).getAllByText(/IMEI \d{15}|SN /).length).toBeGreaterThan(0);
    fireEvent.click(screen.getByRole('tab', { name: 'Tamirler' }));
    // Her tickets fit on the tab's first page.
    expect(customer.repairCount).toBeGreaterThan(0);
    expect(customer.repairCount).toBeLessThanOrEqual(30);
    expect(await within(screen.getByRole('tabpanel')).findAllByRole('link', { name: /#\d+/ })).toHaveLength(
      customer.repairCount,
    );
  });
});

describe('new contact', () => {
  it('offers a new contact from a phone search and opens the existing contact when that phone is taken', async () => {
    const taken = await contactNamed('Ayşe Çelik');
    const { router } = renderScreen('/contacts', ContactsScreen, { section: '/contacts' });
    const search = await screen.findByRole('searchbox', { name: 'İsim veya telefon ara' });
    fireEvent.change(search, { target: { value: ' 0532 999 88 77 ' } });
    const offer = await screen.findByRole('button', { name: '"0532 999 88 77" adıyla yeni kişi' });
    expect(screen.getByText('Bu aramada kişi bulunamadı.')).toBeTruthy();
    fireEvent.click(offer);

    await screen.findByRole('heading', { name: 'Yeni kişi' });
    expect(router.state.location.search).toBe('?phone=0532+999+88+77');
    expect((screen.getByLabelText('Telefon') as HTMLInputElement).value).toBe('0532 999 88 77');
    fireEvent.change(screen.getByLabelText('Ad soyad'), { target: { value: 'deniz ıłık' } });
    expect((screen.getByLabelText('Ad soyad') as HTMLInputElement).value).toBe('Deniz Iłık');
    fireEvent.change(screen.getByLabelText('TC kimlik no'), { target: { value: '12345' } });
    expect(screen.getByText('Geçerli bir TC kimlik no değil.')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Kaydet' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('TC kimlik no'), { target: { value: '' } });

    fireEvent.change(screen.getByLabelText('Telefon'), { target: { value: '0532 123 45 01' } });
    fireEvent.click(screen.getByRole('button', { name: 'Kaydet' }));
    await waitFor(() => expect(router.state.location.pathname).toBe(`/contacts/${taken.id}`));
    expect(router.state.historyAction).toBe('REPLACE');
    expect(await screen.findByRole('heading', { name: 'Ayşe Çelik' })).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.queryByText('Kaydedilmemiş bilgiler var')).toBeNull();
  });

  it('saves a new contact and opens it in place of the form', async () => {
    const { router } = renderScreen('/contacts/new?name=ali', ContactsScreen, { section: '/contacts' });
    const name = (await screen.findByLabelText('Ad soyad')) as HTMLInputElement;
    expect(name.value).toBe('ali');
    fireEvent.change(name, { target: { value: 'ali yılmaz' } });
    fireEvent.change(screen.getByLabelText('E-posta'), { target: { value: 'ali@example.com' } });
    fireEvent.click(screen.getByRole('button', { name: 'Kaydet' }));
    expect(await screen.findByRole('heading', { name: 'Ali Yılmaz' })).toBeTruthy();
    expect(router.state.location.pathname).toMatch(/^\/contacts\/[0-9a-f-]{36}$/);
    const post = sent.find((r) => r.method === 'POST' && r.url.pathname.endsWith('/contacts'))!;
    expect(post.body).toEqual({ name: 'Ali Yılmaz', phone: '', email: 'ali@example.com', nationalId: '' });
    expect(screen.getByTestId('balance').textContent).toBe('Borcu yok');
  });

  it('refuses a name holding printer commands with the field’s message, sends nothing and stays on the form', async () => {
    const { router } = renderScreen('/contacts/new', ContactsScreen, { section: '/contacts' });
    const name = await screen.findByLabelText('Ad soyad');
    fireEvent.change(name, { target: { value: 'Ali\u001eXZ\u001eXA\u0010JR' } });
    expect(screen.getByText('Bu metinde yazdırılamayan bir karakter var. Metni silip yeniden yazın.')).toBeTruthy();
    expect(name.getAttribute('aria-invalid')).toBe('true');
    const save = screen.getByRole('button', { name: 'Kaydet' }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    fireEvent.submit(save.closest('form')!);
    expect(sent.filter((r) => r.method === 'POST')).toEqual([]);
    expect(router.state.location.pathname).toBe('/contacts/new');
  });
});

describe('edit and delete', () => {
  it('removes the stored national id, and names the contact that already has a phone', async () => {
    const person = await contactNamed('Ali Aydın');
    const { router } = open(person.id, '/edit');
    await screen.findByRole('heading', { name: 'Kişiyi düzenle' });
    expect(screen.getByText('••••••••792')).toBeTruthy();
    expect(screen.getByLabelText('Yeni TC kimlik no (değiştirmek için)')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'TC kimlik noyu sil' }));
    expect(screen.getByText('Kaydedince TC kimlik no silinecek.')).toBeTruthy();

    fireEvent.change(screen.getByLabelText('Telefon'), { target: { value: '0532 123 45 01' } });
    fireEvent.click(screen.getByRole('button', { name: 'Kaydet' }));
    expect(await screen.findByText('Bu numara başka bir kişide kayıtlı.')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
    const patch = sent.find((r) => r.method === 'PATCH')!;
    expect(patch.body).toEqual({ name: 'Ali Aydın', phone: '0532 123 45 01', email: '', nationalId: null });

    fireEvent.change(screen.getByLabelText('Telefon'), { target: { value: '' } });
    fireEvent.click(screen.getByRole('button', { name: 'Kaydet' }));
    await waitFor(() => expect(router.state.location.pathname).toBe(`/contacts/${person.id}`));
    const stored = await api.call('GET', `/v1/shops/${DEMO_SHOP}/contacts/${person.id}`);
    expect(stored.body.contact).toMatchObject({ phone: null, nationalIdTail: null });
  });

  it('opens the taken phone’s contact from the edit form', async () => {
    const person = await contactNamed('Ali Aydın');
    const other = await contactNamed('Ayşe Çelik');
    const { router } = open(person.id, '/edit');
    fireEvent.change(await screen.findByLabelText('Telefon'), { target: { value: '05321234501' } });
    fireEvent.click(screen.getByRole('button', { name: 'Kaydet' }));
    fireEvent.click(await screen.findByRole('button', { name: 'O kişiyi aç' }));
    // The typed phone is unsaved: the clerk is asked first.
    fireEvent.click(await screen.findByRole('button', { name: 'Çık, bilgiler silinsin' }));
    await waitFor(() => expect(router.state.location.pathname).toBe(`/contacts/${other.id}`));
  });

  it('shows why a contact with a balance cannot be deleted', async () => {
    const debtor = await contactOwing('Fatma Koç', 8_000);
    // What the API says about this contact, asked without the screen (a refused delete changes nothing).
    const refused = await api.call('DELETE', `/v1/shops/${DEMO_SHOP}/contacts/${debtor.id}`);
    expect(refused.status).toBe(409);
    open(debtor.id, '/edit');
    fireEvent.click(await screen.findByRole('button', { name: 'Kişiyi sil' }));
    const confirm = await screen.findByRole('dialog', { name: 'Kişiyi sil' });
    expect(confirm.textContent).toContain('Fatma Koç silinsin mi? Geçmiş tamirleri ve ödemeleri kayıtlarda kalır.');
    fireEvent.click(within(confirm).getByRole('button', { name: 'Kişiyi sil' }));
    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toBe(apiErrorMessage(refused.body.error.code));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });

  it('offers staff no delete', async () => {
    await api.signInAs('staff');
    try {
      const person = await contactNamed('Ali Aydın');
      open(person.id, '/edit');
      await screen.findByRole('heading', { name: 'Kişiyi düzenle' });
      expect(screen.queryByRole('button', { name: 'Kişiyi sil' })).toBeNull();
    } finally {
      await act(() => api.signInAs('owner'));
    }
  });
});
