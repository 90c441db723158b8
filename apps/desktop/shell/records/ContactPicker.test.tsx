// @vitest-environment jsdom
import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { formatPhone } from '../../domain';
import type { PickedContact } from './ContactPicker';
import { MaskedNationalId } from './MaskedNationalId';
import { sent } from './testing/api';
import { ContactPickerHarness, renderInShop } from './testing/render';
import { DEMO_SHOP, standInForEachTest } from './testing/standIn';

vi.mock('../api/api', () => import('./testing/api'));

const api = standInForEachTest();

function Harness({ onPicked }: { onPicked?: (contact: PickedContact | null) => void }) {
  return <ContactPickerHarness shopId={DEMO_SHOP} onPicked={onPicked} />;
}

async function searchBox() {
  return (await screen.findByRole('searchbox', { name: 'İsim veya telefonla ara' })) as HTMLInputElement;
}

const contactSearches = () => sent.filter((r) => r.method === 'GET' && r.url.pathname.endsWith('/contacts'));

/** A demo customer with tickets and a phone, as the API lists it. */
async function regularCustomer() {
  const page = await api.call('GET', `/v1/shops/${DEMO_SHOP}/contacts?sort=nameAsc`);
  const row = (
    page.body.contacts as Array<{ id: string; name: string; phone: string | null; repairCount: number }>
  ).find((c) => c.repairCount > 1 && c.phone?.startsWith('+905'));
  if (!row) throw new Error('the demo has no regular customer with a phone');
  return row as { id: string; name: string; phone: string; repairCount: number };
}

describe('ContactPicker search', () => {
  it('is focused first and searches once the clerk pauses for 300 ms', async () => {
    const customer = await regularCustomer();
    renderInShop(() => <Harness />);
    const box = await searchBox();
    expect(document.activeElement).toBe(box);
    await waitFor(() => expect(contactSearches()).toHaveLength(1)); // the first page, without q
    expect(contactSearches()[0]!.url.searchParams.has('q')).toBe(false);

    const first = customer.name.split(' ')[0]!;
    for (let i = 1; i <= first.length; i++)
      fireEvent.change(box, { target: { value: first.slice(0, i).toLocaleLowerCase('tr-TR') } });
    // Still typing: nothing new has gone out.
    expect(contactSearches()).toHaveLength(1);
    await waitFor(() =>
      expect(contactSearches().map((r) => r.url.searchParams.get('q'))).toEqual([
        null,
        first.toLocaleLowerCase('tr-TR'),
      ]),
    );
    const row = await screen.findByRole('button', { name: new RegExp(customer.name) });

    fireEvent.click(row);
    expect(await screen.findByText(customer.name)).toBeTruthy();
    expect(
      screen.getByText(`${formatPhone(customer.phone)} · Daha önce ${customer.repairCount} kez geldi`),
    ).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Değiştir' }));
    expect(await searchBox()).toBeTruthy();
  });

  it('treats Enter as a scan: a phone that finds one contact picks it without waiting', async () => {
    const customer = await regularCustomer();
    const picked = vi.fn();
    renderInShop(() => <Harness onPicked={picked} />);
    const box = await searchBox();
    fireEvent.change(box, { target: { value: formatPhone(customer.phone) } });
    fireEvent.keyDown(box, { key: 'Enter' });
    await waitFor(() =>
      expect(picked).toHaveBeenCalledWith(
        expect.objectContaining({ id: customer.id, repairCount: customer.repairCount }),
      ),
    );
  });

  it('moves through the rows with the arrow keys', async () => {
    renderInShop(() => <Harness />);
    const box = await searchBox();
    const rows = await waitFor(() => {
      const found = screen.getAllByRole('button').filter((b) => b.classList.contains('rec-result'));
      expect(found.length).toBeGreaterThan(2);
      return found;
    });
    fireEvent.keyDown(box, { key: 'ArrowDown' });
    expect(document.activeElement).toBe(rows[0]);
    fireEvent.keyDown(rows[0]!, { key: 'ArrowDown' });
    expect(document.activeElement).toBe(rows[1]);
    fireEvent.keyDown(rows[1]!, { key: 'ArrowUp' });
    expect(document.activeElement).toBe(rows[0]);
  });

  it('loads the next page with "…" and says when a search finds nobody', async () => {
    // More contacts than one page holds.
    for (let i = 0; i < 10; i++) {
      const created = await api.call('POST', `/v1/shops/${DEMO_SHOP}/contacts`, {
        name: `Sayfa Deneme ${i}`,
        phone: '',
        email: '',
      });
      expect(created.status).toBeLessThan(300);
    }
    renderInShop(() => <Harness />);
    const more = await screen.findByRole('button', { name: '…' });
    const before = screen.getAllByRole('button').filter((b) => b.classList.contains('rec-result')).length;
    fireEvent.click(more);
    await waitFor(() =>
      expect(screen.getAllByRole('button').filter((b) => b.classList.contains('rec-result')).length).toBeGreaterThan(
        before,
      ),
    );
    expect(contactSearches().at(-1)!.url.searchParams.get('offset')).toBe(String(before));

    fireEvent.change(await searchBox(), { target: { value: 'zzqx' } });
    expect(await screen.findByText('Bu aramada müşteri bulunamadı.')).toBeTruthy();
  });

  it('shows a failed search in place and stays usable', async () => {
    renderInShop(() => <Harness />);
    const box = await searchBox();
    await waitFor(() => expect(contactSearches()).toHaveLength(1));
    await api.failNext({ method: 'GET', path: `/v1/shops/${DEMO_SHOP}/contacts`, status: 500 });
    fireEvent.change(box, { target: { value: 'ali' } });
    expect((await screen.findByRole('alert')).textContent).toBe('Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.');
    fireEvent.change(box, { target: { value: 'al' } });
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
  });
});

describe('ContactPicker new contact', () => {
  it.each([
    [
      'lower-case words become the capitalised name',
      'ayşe nur ışık',
      '"ayşe nur ışık" adıyla yeni müşteri',
      'Ayşe Nur Işık',
      '',
    ],
    ['digits become the phone', '0532 000 11 22', 'Yeni müşteri', '', '0532 000 11 22'],
  ])('%s', async (_, search, button, name, phone) => {
    renderInShop(() => <Harness />);
    fireEvent.change(await searchBox(), { target: { value: `  ${search} ` } });
    fireEvent.click(screen.getByRole('button', { name: button }));
    const nameField = screen.getByLabelText(/Ad soyad/) as HTMLInputElement;
    expect(nameField.value).toBe(name);
    expect(document.activeElement).toBe(nameField);
    expect((screen.getByLabelText('Telefon') as HTMLInputElement).value).toBe(phone);
    expect((screen.getByLabelText('E-posta') as HTMLInputElement).value).toBe('');
    expect((screen.getByRole('button', { name: 'Müşteriyi kaydet' }) as HTMLButtonElement).disabled).toBe(name === '');
  });

  it('capitalises the name as typed, saves, picks the new contact as a first visit and refreshes the lists', async () => {
    const picked = vi.fn();
    renderInShop(() => <Harness onPicked={picked} />);
    fireEvent.change(await searchBox(), { target: { value: '0532 000 11 22' } });
    fireEvent.click(screen.getByRole('button', { name: 'Yeni müşteri' }));
    fireEvent.change(screen.getByLabelText(/Ad soyad/), { target: { value: 'ilker çağlar' } });
    expect((screen.getByLabelText(/Ad soyad/) as HTMLInputElement).value).toBe('İlker Çağlar');
    fireEvent.keyDown(screen.getByLabelText('Telefon'), { key: 'Enter' });

    expect(await screen.findByText('İlker Çağlar')).toBeTruthy();
    expect(screen.getByText('0532 000 11 22 · İlk kez geliyor')).toBeTruthy();
    const post = sent.find((r) => r.method === 'POST' && r.url.pathname.endsWith('/contacts'))!;
    expect(post.body).toEqual({ name: 'İlker Çağlar', phone: '0532 000 11 22', email: '' });
    expect(picked).toHaveBeenLastCalledWith(
      expect.objectContaining({ name: 'İlker Çağlar', phone: '+905320001122', repairCount: 0 }),
    );

    // The list query of the picker was refreshed: a new search finds the new contact.
    fireEvent.click(screen.getByRole('button', { name: 'Değiştir' }));
    fireEvent.change(await searchBox(), { target: { value: 'ilker' } });
    expect(await screen.findByRole('button', { name: /İlker Çağlar/ })).toBeTruthy();
  });

  it('picks the existing contact, with its ticket count, when the phone is already registered', async () => {
    const customer = await regularCustomer();
    renderInShop(() => <Harness />);
    fireEvent.change(await searchBox(), { target: { value: 'başka biri' } });
    fireEvent.click(screen.getByRole('button', { name: '"başka biri" adıyla yeni müşteri' }));
    fireEvent.change(screen.getByLabelText('Telefon'), { target: { value: formatPhone(customer.phone) } });
    fireEvent.click(screen.getByRole('button', { name: 'Müşteriyi kaydet' }));
    expect(await screen.findByText(customer.name)).toBeTruthy();
    expect(
      screen.getByText(`${formatPhone(customer.phone)} · Daha önce ${customer.repairCount} kez geldi`),
    ).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('keeps any other refusal in the form, and "Vazgeç" goes back to the search', async () => {
    renderInShop(() => <Harness />);
    fireEvent.change(await searchBox(), { target: { value: 'deneme' } });
    fireEvent.click(screen.getByRole('button', { name: '"deneme" adıyla yeni müşteri' }));
    fireEvent.change(screen.getByLabelText('Telefon'), { target: { value: '12' } });
    fireEvent.click(screen.getByRole('button', { name: 'Müşteriyi kaydet' }));
    expect((await screen.findByRole('alert')).textContent).toBeTruthy();
    expect(screen.getByLabelText(/Ad soyad/)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Vazgeç' }));
    expect(((await searchBox()) as HTMLInputElement).value).toBe('deneme');
  });

  it.each([
    [
      'a right-to-left override',
      'Ali\u202eVeli',
      'Bu metinde yazı yönünü değiştiren gizli bir karakter var. Metni silip yeniden yazın.',
    ],
    [
      'only a zero-width space',
      '\u200b',
      'Bu metin yalnızca görünmeyen karakterlerden oluşuyor. Görünür bir metin yazın.',
    ],
    ['U+FFFE', 'Ali\ufffe', 'Bu metinde yazdırılamayan bir karakter var. Metni silip yeniden yazın.'],
    [
      'only combining marks',
      '\u0301\u0308',
      'Bu metin yalnızca görünmeyen karakterlerden oluşuyor. Görünür bir metin yazın.',
    ],
  ])('names a name with %s under "Ad soyad", keeps the save off and sends nothing', async (_, name, message) => {
    renderInShop(() => <Harness />);
    fireEvent.change(await searchBox(), { target: { value: '0532 000 11 22' } });
    fireEvent.click(screen.getByRole('button', { name: 'Yeni müşteri' }));
    const nameField = screen.getByLabelText(/Ad soyad/);
    fireEvent.change(nameField, { target: { value: name } });
    expect(screen.getByText(message)).toBeTruthy();
    expect(nameField.getAttribute('aria-invalid')).toBe('true');
    const save = screen.getByRole('button', { name: 'Müşteriyi kaydet' }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    // Enter in a field saves too: it must not get past the rule either.
    fireEvent.keyDown(screen.getByLabelText('Telefon'), { key: 'Enter' });
    fireEvent.click(save);
    await act(async () => {});
    expect(sent.filter((r) => r.method === 'POST')).toEqual([]);
  });

  it('reports a failed load of the existing contact instead of picking nothing silently', async () => {
    const customer = await regularCustomer();
    renderInShop(() => <Harness />);
    fireEvent.change(await searchBox(), { target: { value: 'x' } });
    fireEvent.click(screen.getByRole('button', { name: '"x" adıyla yeni müşteri' }));
    fireEvent.change(screen.getByLabelText('Telefon'), { target: { value: customer.phone } });
    await api.failNext({ method: 'GET', path: `/v1/shops/${DEMO_SHOP}/contacts/${customer.id}`, status: 500 });
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Müşteriyi kaydet' }));
    });
    expect((await screen.findByRole('alert')).textContent).toBe('Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.');
    expect(screen.getByRole('button', { name: 'Müşteriyi kaydet' })).toBeTruthy();
  });
});

/** A national identity number with its two check digits. */
function nationalId(first9: string): string {
  const d = Array.from(first9, Number);
  const odd = d[0]! + d[2]! + d[4]! + d[6]! + d[8]!;
  const even = d[1]! + d[3]! + d[5]! + d[7]!;
  const tenth = (((7 * odd - even) % 10) + 10) % 10;
  const eleventh = (d.reduce((a, b) => a + b, 0) + tenth) % 10;
  return `${first9}${tenth}${eleventh}`;
}

describe('MaskedNationalId', () => {
  it('shows bullets and the tail until "Göster" fetches the whole number', async () => {
    const id = nationalId('123456789');
    const created = await api.call('POST', `/v1/shops/${DEMO_SHOP}/contacts`, {
      name: 'Kimlik Deneme',
      nationalId: id,
    });
    expect(created.status).toBeLessThan(300);
    const { contact } = created.body as { contact: { id: string; nationalIdTail: string } };
    expect(id.endsWith(contact.nationalIdTail)).toBe(true);

    renderInShop((shopId) => <MaskedNationalId shopId={shopId} contactId={contact.id} tail={contact.nationalIdTail} />);
    expect(await screen.findByText(`••••••••${contact.nationalIdTail}`)).toBeTruthy();
    expect(screen.getByText('TC kimlik no')).toBeTruthy();
    // Nothing is fetched before the clerk asks.
    expect(sent.some((r) => r.url.pathname.endsWith('/national-id'))).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: 'Göster' }));
    expect(await screen.findByText(id)).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Göster' })).toBeNull();
  });

  it('keeps a number that does not end with the tail masked, and shows a failure under the row', async () => {
    const id = nationalId('987654321');
    const created = await api.call('POST', `/v1/shops/${DEMO_SHOP}/contacts`, { name: 'Kimlik İki', nationalId: id });
    const contactId = (created.body as { contact: { id: string } }).contact.id;
    renderInShop((shopId) => (
      <MaskedNationalId shopId={shopId} contactId={contactId} tail="0000" label="Satıcının TC kimlik no" />
    ));
    expect(await screen.findByText('Satıcının TC kimlik no')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Göster' }));
    await waitFor(() => expect(sent.some((r) => r.url.pathname.endsWith('/national-id'))).toBe(true));
    await waitFor(() =>
      expect((screen.getByRole('button', { name: 'Göster' }) as HTMLButtonElement).disabled).toBe(false),
    );
    expect(screen.getByText('••••••••0000')).toBeTruthy();
    expect(screen.queryByText(id)).toBeNull();

    await api.failNext({
      method: 'GET',
      path: `/v1/shops/${DEMO_SHOP}/contacts/${contactId}/national-id`,
      status: 500,
    });
    fireEvent.click(screen.getByRole('button', { name: 'Göster' }));
    expect(await screen.findByText('Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.')).toBeTruthy();
  });
});
