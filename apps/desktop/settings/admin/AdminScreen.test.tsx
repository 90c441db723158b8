// @vitest-environment jsdom
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { addMonths, formatMonth, localDayKey, formatDate, IDEMPOTENCY_KEY_HEADER } from '../../domain';
import { sent } from '../../shell/records/testing/api';
import {
  emptyWhileTheNextAnswerComes,
  focusBackWhenItsRowGoes,
  tapInRecordList,
} from '../../shell/records/testing/pressRows';
import { DEMO_SHOP, standInForEachTest } from '../../shell/records/testing/standIn';
import { actAs, callAs, renderAt, type Account } from '../testing';
import { AdminScreen } from './AdminScreen';
import { currentMonth, lastDayOfMonth } from './finance';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

/** The platform back-office as its staff use it, against the stand-in over loopback HTTP. */

const api = standInForEachTest();

async function open(account: Account, path: string) {
  await actAs(account);
  return renderAt(path, '/admin', AdminScreen);
}

async function userId(email: string): Promise<string> {
  const users = (await callAs('admin', 'GET', `/v1/admin/users?q=${encodeURIComponent(email)}`)).body.users as {
    id: string;
    email: string;
  }[];
  return users.find((u) => u.email === email)!.id;
}

/** The month the finance page shows, from its header. */
const shownMonth = () => document.querySelector('.adm-month-name')?.textContent;

/** The error shown under a field and tied to it, or null. */
function fieldError(field: HTMLElement): string | null {
  const id = field.getAttribute('aria-describedby');
  return id && field.getAttribute('aria-invalid') === 'true' ? document.getElementById(id)!.textContent : null;
}

const tabs = () => screen.getAllByRole('tab').map((tab) => tab.textContent);
const pane = () => screen.getByRole('heading', { level: 2 }).closest('.adm-detail') as HTMLElement;

describe('the sales team reads only', () => {
  it('gets shops and users, no management tab, and no button or toggle in the details', async () => {
    const { router } = await open('sales', '/admin/manage');
    expect(await screen.findByRole('link', { name: /Tekno GSM/ })).toBeTruthy();
    expect(tabs()).toEqual(['İşletmeler', 'Kullanıcılar']);
    expect(screen.getByRole('tab', { selected: true }).textContent).toBe('İşletmeler');

    await router.navigate(`/admin/shops/${DEMO_SHOP}`);
    await screen.findByText('Sahip: sahip@ulmora.test');
    expect(
      within(pane())
        .queryAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(['WhatsApp']);
    expect(within(pane()).getByText('Satış ekibi bu sayfayı yalnızca görüntüler.')).toBeTruthy();

    await router.navigate(`/admin/users/${await userId('calisan@ulmora.test')}`);
    await screen.findByRole('heading', { name: 'Can Demir' });
    expect(within(pane()).queryByRole('checkbox')).toBeNull();
    expect(within(pane()).queryByRole('button', { name: 'Hesabı kapat' })).toBeNull();
  });
});

describe('administrators act', () => {
  it('changes the sales team, and closes an account after the question; neither for an administrator or a closed account', async () => {
    const { router } = await open('admin', `/admin/users/${await userId('satis@ulmora.test')}`);
    const toggle = (await screen.findByRole('checkbox', { name: /Satış ekibi/ })) as HTMLInputElement;
    expect(toggle.checked).toBe(true);
    fireEvent.click(toggle);
    await waitFor(() =>
      expect((screen.getByRole('checkbox', { name: /Satış ekibi/ }) as HTMLInputElement).checked).toBe(false),
    );
    expect(sent.filter((r) => r.method === 'PUT').map((r) => r.body)).toEqual([{ isSales: false }]);

    await router.navigate(`/admin/users/${await userId('yeni@ulmora.test')}`);
    await screen.findByRole('heading', { name: 'Ahmet Yeni' });
    expect(within(pane()).getByText('Telefon girilmemiş')).toBeTruthy();
    expect(within(pane()).getByText('Hiçbir işletmede değil.')).toBeTruthy();
    fireEvent.click(within(pane()).getByRole('button', { name: 'Hesabı kapat' }));
    const dialog = await screen.findByRole('dialog', { name: 'Hesabı kapat' });
    expect(within(dialog).getByText('Ahmet Yeni hesabı kapatılsın mı? Bu kişi bir daha giriş yapamaz.')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Hesabı kapat' }));
    await waitFor(() => expect(within(pane()).getByText(/^Silindi: /)).toBeTruthy());
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(within(pane()).queryByRole('checkbox')).toBeNull();
    expect(within(pane()).queryByRole('button', { name: 'Hesabı kapat' })).toBeNull();

    await router.navigate(`/admin/users/${await userId('admin@ulmora.test')}`);
    await screen.findByRole('heading', { name: 'Deniz Platform' });
    expect(within(pane()).queryByRole('checkbox')).toBeNull();
    expect(within(pane()).queryByRole('button', { name: 'Hesabı kapat' })).toBeNull();
  });

  it('deletes a shop after the question; a shop whose owner is gone says so', async () => {
    await callAs('admin', 'POST', `/v1/admin/users/${await userId('bilgisayar@ulmora.test')}/delete`);
    await open('admin', '/admin/shops/5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e84');
    await screen.findByRole('heading', { name: 'Bilgisayar Dünyası' });
    // The list loads beside the detail and may come after it.
    const row = await screen.findByRole('link', { name: /Bilgisayar Dünyası/ });
    expect(within(row).getByText('Sahibi silindi')).toBeTruthy();
    expect(within(row).getByText('Sahibi yok')).toBeTruthy();
    expect(within(pane()).getByText('Sahip: —')).toBeTruthy();
    // Closing the only owner's account closed the shop too.
    expect(within(pane()).getByText('Silindi')).toBeTruthy();
    expect(within(pane()).queryByRole('button', { name: 'İşletmeyi sil' })).toBeNull();

    fireEvent.click(screen.getByRole('link', { name: /Tekno GSM/ }));
    await screen.findByRole('heading', { name: 'Tekno GSM' });
    fireEvent.click(within(pane()).getByRole('button', { name: 'İşletmeyi sil' }));
    const dialog = await screen.findByRole('dialog', { name: 'İşletmeyi sil' });
    expect(within(dialog).getByText('Tekno GSM silinsin mi? Üyeleri bu işletmeye artık giremez.')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'İşletmeyi sil' }));
    await waitFor(() => expect(within(pane()).getByText('Silindi')).toBeTruthy());
    expect(within(pane()).queryByRole('button', { name: 'İşletmenin içini görüntüle' })).toBeNull();
  });

  it('opens a shop to look inside and goes to its home', async () => {
    const { router } = await open('admin', `/admin/shops/${DEMO_SHOP}`);
    fireEvent.click(await screen.findByRole('button', { name: 'İşletmenin içini görüntüle' }));
    await waitFor(() => expect(router.state.location.pathname).toBe('/'));
  });
});

describe('lists', () => {
  it('search after a pause, showing the previous rows dimmed meanwhile', async () => {
    await open('admin', '/admin/shops');
    await screen.findByRole('link', { name: /Tekno GSM/ });
    const searches = () => sent.filter((r) => r.url.pathname === '/v1/admin/shops' && r.url.searchParams.has('q'));
    await api.delayNext({ path: '/v1/admin/shops', ms: 600 });
    const box = screen.getByRole('searchbox', { name: 'İşletme veya e-posta ara' });
    for (const text of ['b', 'bi', 'bil ']) fireEvent.change(box, { target: { value: text } });
    expect(searches()).toHaveLength(0);
    await waitFor(() => expect(searches()).toHaveLength(1));
    expect(searches()[0]!.url.searchParams.get('q')).toBe('bil');
    expect(
      screen
        .getByRole('link', { name: /Tekno GSM/ })
        .closest('ul')!
        .hasAttribute('data-rows-stale'),
    ).toBe(true);
    await waitFor(() => expect(screen.queryByRole('link', { name: /Tekno GSM/ })).toBeNull());
    expect(
      screen
        .getByRole('link', { name: /Bilgisayar Dünyası/ })
        .closest('ul')!
        .hasAttribute('data-rows-stale'),
    ).toBe(false);
  });

  it.each([
    ['/admin/shops', '/v1/admin/shops', 'İşletme veya e-posta ara', 'Tekno GSM'],
    ['/admin/users', '/v1/admin/users', 'İsim, e-posta veya telefon ara', 'Murat Yıldız'],
  ])(
    '%s: a paste longer than the search takes searches its beginning and still lists',
    async (path, route, box, row) => {
      await open('admin', path);
      await screen.findByRole('link', { name: new RegExp(row) });
      const long = `${row} ${'x'.repeat(200)}`;
      fireEvent.change(screen.getByRole('searchbox', { name: box }), { target: { value: long } });
      const searches = () => sent.filter((r) => r.url.pathname === route && r.url.searchParams.has('q'));
      await waitFor(() => expect(searches()).toHaveLength(1));
      const q = searches()[0]!.url.searchParams.get('q')!;
      expect(q.length).toBeLessThanOrEqual(80);
      expect(long.startsWith(q)).toBe(true);
      await waitFor(() => expect(document.querySelector('[data-rows-stale]')).toBeNull());
      expect(screen.queryByText('Girilen bilgilerde hata var.')).toBeNull();
    },
  );

  // Each list under a search box, and its line when nothing matches.
  const searchedLists = [
    ['/admin/shops', 'İşletme veya e-posta ara', 'İşletme bulunamadı.'],
    ['/admin/users', 'İsim, e-posta veya telefon ara', 'Kullanıcı bulunamadı.'],
  ];

  it.each(searchedLists)(
    '%s: a tap on a row while the next text’s answer comes opens the record tapped',
    async (path, box) => {
      const { router, queryClient } = await open('admin', path);
      await screen.findByRole('searchbox', { name: box });
      await tapInRecordList({ router, path, box, queryClient });
    },
  );

  it.each(searchedLists)(
    '%s: the line that nothing matched is marked stale while the next text’s answer comes',
    async (path, box, empty) => {
      await open('admin', path);
      await screen.findByRole('searchbox', { name: box });
      await emptyWhileTheNextAnswerComes({ box: () => screen.getByRole('searchbox', { name: box }), empty });
    },
  );

  it.each(searchedLists)(
    '%s: a focused row whose record the next answer lacks hands the focus back to the box',
    async (path, box) => {
      await open('admin', path);
      await screen.findByRole('searchbox', { name: box });
      await focusBackWhenItsRowGoes({ box: () => screen.getByRole('searchbox', { name: box }), rows: 'a[href]' });
    },
  );

  it('the user list filters closed accounts with the note', async () => {
    await callAs('admin', 'POST', `/v1/admin/users/${await userId('yeni@ulmora.test')}/delete`);
    await open('admin', '/admin/users');
    await screen.findByRole('link', { name: /Murat Yıldız/ });
    fireEvent.change(screen.getByRole('combobox', { name: 'Kullanıcılar' }), { target: { value: 'deleted' } });
    expect(screen.getByText(/^Hesabını silen kullanıcılar\. 30 gün içinde/)).toBeTruthy();
    await waitFor(() =>
      expect(screen.getAllByRole('link').map((l) => l.querySelector('strong')!.textContent)).toEqual(['Ahmet Yeni']),
    );
    const last = sent.at(-1)!.url.searchParams;
    expect([last.get('filter'), last.get('sort')]).toEqual(['deleted', 'newest']);
  });
});

describe('audit log', () => {
  it('loads the next page before the last cursor until there is none', async () => {
    // Looking into a shop is logged once an hour: move the clock to make many
    // events, after every event of the demo, which are dated back from now.
    const start = Date.now() + 3_600_000;
    for (let i = 1; i <= 32; i++) {
      await fetch(`${api.url}/__test/clock`, {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body: JSON.stringify({ now: new Date(start + i * 2 * 3_600_000).toISOString() }),
      });
      await callAs('admin', 'GET', `/v1/shops/${DEMO_SHOP}`);
    }
    await open('admin', '/admin/manage/audit');
    const rows = async () =>
      (await screen.findAllByRole('button', { name: /İşletmenin içine baktı: Tekno GSM/ })).length;
    await waitFor(async () => expect(await rows()).toBe(30));
    const pages = () => sent.filter((r) => r.url.pathname === '/v1/admin/audit');
    const first = (await callAs('admin', 'GET', '/v1/admin/audit')).body.next as string;
    fireEvent.click(screen.getByRole('button', { name: 'Daha fazla' }));
    await waitFor(() => expect(screen.queryByRole('button', { name: 'Daha fazla' })).toBeNull());
    const cursors = pages().map((r) => r.url.searchParams.get('before'));
    expect(cursors.at(-1)).toBe(first);
    expect(new Set(cursors.slice(0, -1))).toEqual(new Set([null]));
    expect(screen.getByRole('button', { name: /Satış ekibine ekledi: Selin Satış/ })).toBeTruthy();
  });
});

describe('finance book', () => {
  it('steps months back and forward but never past this one', async () => {
    await open('admin', '/admin/manage/finance');
    const month = currentMonth();
    await waitFor(() => expect(shownMonth()).toBe(formatMonth(month)));
    const next = screen.getByRole('button', { name: 'Sonraki ay' }) as HTMLButtonElement;
    expect(next.disabled).toBe(true);
    let shown = month;
    while (!shown.endsWith('-01')) {
      fireEvent.click(screen.getByRole('button', { name: 'Önceki ay' }));
      shown = addMonths(shown, -1);
      await waitFor(() => expect(shownMonth()).toBe(formatMonth(shown)));
    }
    fireEvent.click(screen.getByRole('button', { name: 'Önceki ay' }));
    await waitFor(() => expect(shownMonth()).toBe(`Aralık ${Number(shown.slice(0, 4)) - 1}`));
    expect(next.disabled).toBe(false);
    const asked = sent
      .filter((r) => r.url.pathname === '/v1/admin/finance')
      .map((r) => r.url.searchParams.get('month'));
    expect(asked.at(-1)).toBe(addMonths(shown, -1));
  });

  it('adds an entry on the proposed day, refuses an amount of 0, and deletes it after the question', async () => {
    await open('admin', '/admin/manage/finance');
    await screen.findByRole('heading', { name: 'Kayıtlar' });
    fireEvent.click(screen.getByRole('button', { name: 'Önceki ay' }));
    const past = addMonths(currentMonth(), -1);
    await waitFor(() => expect(shownMonth()).toBe(formatMonth(past)));
    fireEvent.click(screen.getByRole('button', { name: '− Gider ekle' }));
    let dialog = await screen.findByRole('dialog', { name: 'Gider ekle' });
    expect(within(dialog).getByText(formatDate(lastDayOfMonth(past)))).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Vazgeç' }));

    fireEvent.click(screen.getByRole('button', { name: 'Sonraki ay' }));
    await waitFor(() => expect(shownMonth()).toBe(formatMonth(currentMonth())));
    fireEvent.click(screen.getByRole('button', { name: '− Gider ekle' }));
    dialog = await screen.findByRole('dialog', { name: 'Gider ekle' });
    expect(within(dialog).getByText(formatDate(localDayKey()))).toBeTruthy();
    const save = within(dialog).getByRole('button', { name: 'Kaydet' }) as HTMLButtonElement;
    fireEvent.change(within(dialog).getByLabelText('Açıklama'), { target: { value: '  Alan adı ' } });
    fireEvent.change(within(dialog).getByLabelText('Tutar'), { target: { value: '0' } });
    expect(save.disabled).toBe(true);
    fireEvent.change(within(dialog).getByLabelText('Tutar'), { target: { value: '1.250,50' } });
    expect(save.disabled).toBe(false);
    fireEvent.click(save);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(sent.filter((r) => r.method === 'POST').map((r) => r.body)).toEqual([
      { kind: 'expense', name: 'Alan adı', amount: 125_050, currency: 'TRY', day: localDayKey() },
    ]);
    // The proposed day is the computer's own; on the evening of a month's last
    // day here, Istanbul and with it the shown month are in the next month.
    const entryMonth = localDayKey().slice(0, 7);
    if (entryMonth !== currentMonth()) {
      fireEvent.click(screen.getByRole('button', { name: 'Önceki ay' }));
      await waitFor(() => expect(shownMonth()).toBe(formatMonth(entryMonth)));
    }
    const entry = (await screen.findByText('Alan adı')).closest('li')!;
    expect(within(entry).getByText('−₺1.250,50')).toBeTruthy();

    fireEvent.click(within(entry).getByRole('button', { name: 'Sil' }));
    const confirm = await screen.findByRole('dialog', { name: 'Sil' });
    expect(within(confirm).getByText('Alan adı kaydı silinsin mi?')).toBeTruthy();
    fireEvent.click(within(confirm).getByRole('button', { name: 'Sil' }));
    await waitFor(() => expect(screen.queryByText('Alan adı')).toBeNull());
  });

  it('opens the shop of the API\'s own entry, which has no "Sil"', async () => {
    // The demo books a shop's subscription two days before the stand-in started.
    const month = (await callAs('admin', 'GET', `/v1/admin/finance?month=${currentMonth()}`)).body.entries.some(
      (e: { name: string }) => e.name === 'Tekno GSM aylık abonelik',
    )
      ? currentMonth()
      : addMonths(currentMonth(), -1);
    const { router } = await open('admin', '/admin/manage/finance');
    if (month !== currentMonth()) fireEvent.click(await screen.findByRole('button', { name: 'Önceki ay' }));
    const entry = (await screen.findByText('Tekno GSM aylık abonelik')).closest('li')!;
    expect(within(entry).queryByRole('button', { name: 'Sil' })).toBeNull();
    expect(within(entry).getByText('+₺990')).toBeTruthy();
    const manual = screen.getByText('Sunucu kirası').closest('li')!;
    expect(within(manual).getByText('$500.00')).toBeTruthy();
    expect((within(manual).getByRole('button', { name: /Sunucu kirası/ }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(within(entry).getByRole('button', { name: /Tekno GSM aylık abonelik/ }));
    await waitFor(() => expect(router.state.location.pathname).toBe(`/admin/shops/${DEMO_SHOP}`));
  });

  it('names the amount above what an entry may be at its field, in the chosen currency, and sends none', async () => {
    await open('admin', '/admin/manage/finance');
    await screen.findByRole('heading', { name: 'Kayıtlar' });
    fireEvent.click(screen.getByRole('button', { name: '+ Gelir ekle' }));
    const dialog = await screen.findByRole('dialog', { name: 'Gelir ekle' });
    const save = within(dialog).getByRole('button', { name: 'Kaydet' }) as HTMLButtonElement;
    const amount = within(dialog).getByLabelText('Tutar');
    fireEvent.change(within(dialog).getByLabelText('Açıklama'), { target: { value: 'Büyük sözleşme' } });
    fireEvent.change(amount, { target: { value: '100.000.000,01' } });
    expect(fieldError(amount)).toBe('Tutar en fazla ₺100.000.000 olabilir.');
    expect(save.disabled).toBe(true);
    fireEvent.click(within(dialog).getByRole('radio', { name: '$' }));
    expect(fieldError(amount)).toBe('Tutar en fazla $100000000 olabilir.');
    fireEvent.submit(save.closest('form')!);
    expect(sent.filter((r) => r.method === 'POST')).toEqual([]);

    // The bound itself is taken.
    fireEvent.change(amount, { target: { value: '100.000.000' } });
    expect(fieldError(amount)).toBeNull();
    fireEvent.click(save);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(sent.filter((r) => r.method === 'POST').map((r) => (r.body as { amount: number }).amount)).toEqual([
      10_000_000_000,
    ]);
  });

  it('shows an entry whose answer was lost in the book, and the same dialog pressed again closes on it, booked once', async () => {
    await open('admin', '/admin/manage/finance');
    await screen.findByRole('heading', { name: 'Kayıtlar' });
    fireEvent.click(screen.getByRole('button', { name: '+ Gelir ekle' }));
    const dialog = await screen.findByRole('dialog', { name: 'Gelir ekle' });
    fireEvent.change(within(dialog).getByLabelText('Açıklama'), { target: { value: 'Kayıp cevaplı tahsilat' } });
    fireEvent.change(within(dialog).getByLabelText('Tutar'), { target: { value: '1.500' } });
    await api.failNext({ path: '/v1/admin/finance/entries', method: 'POST', loseAnswer: true });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Kaydet' }));
    expect(await within(dialog).findByText('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.')).toBeTruthy();
    // The book behind the dialog shows what the API holds, without anything pressed.
    expect(await screen.findByText('Kayıp cevaplı tahsilat', { ignore: 'input, [role="dialog"] *' })).toBeTruthy();

    fireEvent.click(within(dialog).getByRole('button', { name: 'Kaydet' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    const [first, retry] = sent.filter((r) => r.method === 'POST');
    expect(retry!.headers[IDEMPOTENCY_KEY_HEADER]).toBe(first!.headers[IDEMPOTENCY_KEY_HEADER]);
    const month = await callAs('admin', 'GET', `/v1/admin/finance?month=${currentMonth()}`);
    expect(month.body.entries.filter((e: { name: string }) => e.name === 'Kayıp cevaplı tahsilat')).toHaveLength(1);
  });

  it('names the snapshot field whose amount is above what it may be, and sends none', async () => {
    await open('admin', '/admin/manage/finance');
    const card = (await screen.findByRole('heading', { name: 'Ay sonu bakiyesi' })).parentElement!;
    const save = within(card).getByRole('button', { name: 'Kaydet' }) as HTMLButtonElement;
    const assets = within(card).getByLabelText('Varlıklar');
    const cash = within(card).getByLabelText('Nakit');
    fireEvent.change(assets, { target: { value: '100.000.000.000,01' } });
    fireEvent.change(cash, { target: { value: '5.000' } });
    expect(fieldError(assets)).toBe('Tutar en fazla ₺100.000.000.000 olabilir.');
    expect(fieldError(cash)).toBeNull();
    expect(save.disabled).toBe(true);
    fireEvent.submit(save.closest('form')!);
    expect(sent.filter((r) => r.method === 'PUT')).toEqual([]);

    fireEvent.change(assets, { target: { value: '100.000.000.000' } });
    expect(fieldError(assets)).toBeNull();
    fireEvent.click(save);
    await waitFor(() => expect(sent.filter((r) => r.method === 'PUT')).toHaveLength(1));
    expect(sent.find((r) => r.method === 'PUT')!.body).toEqual({
      assets: 10_000_000_000_000,
      cash: 500_000,
      currency: 'TRY',
    });
    expect(await within(card.parentElement!).findByText(/^Toplam ₺100\.000\.005\.000/)).toBeTruthy();
  });

  it('keeps a month-end snapshot of zero with a cash share of 0 %', async () => {
    await open('admin', '/admin/manage/finance');
    const card = (await screen.findByRole('heading', { name: 'Ay sonu bakiyesi' })).parentElement!;
    if (within(card).queryByRole('button', { name: 'Sil' })) {
      fireEvent.click(within(card).getByRole('button', { name: 'Sil' }));
      fireEvent.click(
        within(await screen.findByRole('dialog', { name: 'Ay sonu bakiyesi' })).getByRole('button', { name: 'Sil' }),
      );
      await within(card.parentElement!).findByText(/^Ay sonunda varlıklarınızı/);
    }
    const fresh = screen.getByRole('heading', { name: 'Ay sonu bakiyesi' }).parentElement!;
    fireEvent.change(within(fresh).getByLabelText('Varlıklar'), { target: { value: '0' } });
    fireEvent.change(within(fresh).getByLabelText('Nakit'), { target: { value: '0' } });
    fireEvent.click(within(fresh).getByRole('button', { name: 'Kaydet' }));
    expect(await screen.findByText('Toplam ₺0 · nakit oranı %0')).toBeTruthy();
    expect(sent.filter((r) => r.method === 'PUT').map((r) => [r.url.pathname, r.body])).toEqual([
      [`/v1/admin/finance/snapshots/${currentMonth()}`, { assets: 0, cash: 0, currency: 'TRY' }],
    ]);
  });
});
