// @vitest-environment jsdom
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { moneyCategoryLabel, type MoneyEntry } from '../../domain';
import { sent } from '../../shell/records/testing/api';
import { DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../../shell/records/testing/standIn';
import { renderScreen } from '../testing/screen';
import { MoneyScreen } from './MoneyScreen';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

/** The cash book as a clerk uses it, against the stand-in over loopback HTTP. */

const api = standInForEachTest();

const open = (path: string) => renderScreen(path, MoneyScreen, { section: '/money' });

async function firstEntry(kind: 'income' | 'expense'): Promise<MoneyEntry> {
  const page = await api.call('GET', `/v1/shops/${DEMO_SHOP}/money-entries?kind=${kind}`);
  return (page.body.entries as MoneyEntry[]).find((e) => e.voidedAt === null)!;
}

describe('recording an entry', () => {
  it('saves an income while the expenses are shown, switches to income and opens the new entry', async () => {
    const { router } = open('/money?kind=expense');
    expect((await screen.findByRole('tab', { name: 'Gider' })).getAttribute('aria-selected')).toBe('true');
    fireEvent.click(screen.getByRole('button', { name: '+ Gider ekle' }));
    const dialog = await screen.findByRole('dialog', { name: 'Gelir / Gider' });
    const save = within(dialog).getByRole('button', { name: 'Kaydet' }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);

    fireEvent.click(within(dialog).getByRole('radio', { name: 'Gelir' }));
    const amount = within(dialog).getByLabelText('Tutar');
    expect(document.activeElement).toBe(amount);
    fireEvent.change(amount, { target: { value: '0' } });
    expect(within(dialog).getByText('Geçerli bir tutar girin.')).toBeTruthy();
    expect(within(dialog).getByText('Tutar ve kategori gerekli.')).toBeTruthy();
    fireEvent.change(amount, { target: { value: '1.234,50' } });
    fireEvent.click(within(dialog).getByRole('radio', { name: 'IMEI kayıt hizmeti' }));
    // Two open branches and all selected in the sidebar: the clerk names the branch.
    expect(save.disabled).toBe(true);
    expect(within(dialog).queryByText('Tutar ve kategori gerekli.')).toBeNull();
    fireEvent.click(within(dialog).getByRole('radio', { name: 'Merkez' }));
    fireEvent.click(within(dialog).getByRole('radio', { name: 'Kart' }));
    fireEvent.change(within(dialog).getByLabelText('Not'), { target: { value: ' iki cihaz ' } });
    expect(save.disabled).toBe(false);
    fireEvent.click(save);

    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(screen.getByRole('tab', { name: 'Gelir' }).getAttribute('aria-selected')).toBe('true');
    const post = sent.find((r) => r.method === 'POST' && r.url.pathname.endsWith('/money-entries'))!;
    expect(post.body).toMatchObject({
      branchId: DEMO_MERKEZ,
      kind: 'income',
      category: 'imei_registration',
      amount: 123_450,
      method: 'card',
      note: 'iki cihaz',
    });
    expect(post.headers['Idempotency-Key']).toMatch(/^[0-9a-f-]{36}$/);
    expect(router.state.location.pathname).toMatch(/^\/money\/[0-9a-f-]{36}$/);
    const detail = await screen.findByRole('heading', { level: 2, name: 'IMEI kayıt hizmeti' });
    const pane = detail.closest('.acc-detail') as HTMLElement;
    expect(within(pane).getByText('+₺1.234,50')).toBeTruthy();
    expect(within(pane).getByText('iki cihaz')).toBeTruthy();
    // The new entry is in this month's list under the income segment.
    expect(within(screen.getByRole('navigation')).getAllByText('IMEI kayıt hizmeti').length).toBeGreaterThan(0);
  });

  it('keeps the form open with the error and books a retried save once', async () => {
    open('/money');
    await api.failNext({ path: '/v1/shops/*/money-entries', method: 'POST', drop: true });
    fireEvent.click(await screen.findByRole('button', { name: '+ Gider ekle' }));
    const dialog = await screen.findByRole('dialog', { name: 'Gelir / Gider' });
    fireEvent.change(within(dialog).getByLabelText('Tutar'), { target: { value: '250' } });
    fireEvent.click(within(dialog).getByRole('radio', { name: '+ Yeni kategori' }));
    fireEvent.change(within(dialog).getByLabelText('Kategori adı'), { target: { value: 'Kırtasiye' } });
    fireEvent.click(within(dialog).getByRole('radio', { name: 'Beşiktaş' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Kaydet' }));
    expect((await within(dialog).findByRole('alert')).textContent).toBe(
      'Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.',
    );
    fireEvent.click(within(dialog).getByRole('button', { name: 'Kaydet' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());

    const posts = sent.filter((r) => r.method === 'POST' && r.url.pathname.endsWith('/money-entries'));
    expect(posts).toHaveLength(2);
    expect(new Set(posts.map((p) => p.headers['Idempotency-Key'])).size).toBe(1);
    expect(posts[1]!.body).toMatchObject({ category: 'custom', customCategory: 'Kırtasiye', amount: 25_000 });
    const book = await api.call('GET', `/v1/shops/${DEMO_SHOP}/money-entries?kind=expense&category=K%C4%B1rtasiye`);
    expect(book.body.entries).toHaveLength(1);
  });
});

describe('a save whose answer is lost', () => {
  it('shows the booked entry in the list at once, and a corrected retry is told it may be booked, not that it is wrong', async () => {
    open('/money?kind=expense');
    await api.failNext({ path: '/v1/shops/*/money-entries', method: 'POST', loseAnswer: true });
    fireEvent.click(await screen.findByRole('button', { name: '+ Gider ekle' }));
    const dialog = await screen.findByRole('dialog', { name: 'Gelir / Gider' });
    fireEvent.change(within(dialog).getByLabelText('Tutar'), { target: { value: '1.234,50' } });
    fireEvent.click(within(dialog).getByRole('radio', { name: 'Kira' }));
    fireEvent.click(within(dialog).getByRole('radio', { name: 'Merkez' }));
    fireEvent.change(within(dialog).getByLabelText('Not'), { target: { value: 'cevabı kayboldu' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Kaydet' }));
    expect((await within(dialog).findByRole('alert')).textContent).toBe(
      'Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.',
    );
    // The API booked it: the list behind the form shows it without anything pressed.
    await within(screen.getByRole('navigation')).findByText('cevabı kayboldu');

    // The clerk corrects the amount and saves again in the same form.
    fireEvent.change(within(dialog).getByLabelText('Tutar'), { target: { value: '1.243,50' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Kaydet' }));
    await waitFor(() =>
      expect(within(dialog).getByRole('alert').textContent).toBe(
        'İlk deneme kaydedilmiş olabilir; değiştirdiğiniz bilgiler kaydedilmedi. Güncel kaydı kontrol edin; gerekirse formu kapatıp yeniden açarak tekrar girin.',
      ),
    );
    const posts = sent.filter((r) => r.method === 'POST' && r.url.pathname.endsWith('/money-entries'));
    expect(posts.map((p) => (p.body as { amount: number }).amount)).toEqual([123_450, 124_350]);
    expect(new Set(posts.map((p) => p.headers['Idempotency-Key'])).size).toBe(1);
    const book = await api.call('GET', `/v1/shops/${DEMO_SHOP}/money-entries?kind=expense&category=rent`);
    expect(
      (book.body.entries as MoneyEntry[]).filter((e) => e.note === 'cevabı kayboldu').map((e) => e.amount),
    ).toEqual([123_450]);
  });
});

describe('the category chips', () => {
  async function openForm() {
    open('/money?kind=expense');
    fireEvent.click(await screen.findByRole('button', { name: '+ Gider ekle' }));
    const dialog = await screen.findByRole('dialog', { name: 'Gelir / Gider' });
    const group = within(dialog).getByRole('radiogroup', { name: 'Kategori' });
    // The shop's own names come with their own answer; "Reklam" is one of the demo's.
    await within(group).findByRole('radio', { name: 'Reklam' });
    return { dialog, group };
  }
  const tabStops = (group: HTMLElement) =>
    within(group)
      .getAllByRole('radio')
      .filter((chip) => chip.tabIndex === 0)
      .map((chip) => chip.textContent);
  const checked = (group: HTMLElement) =>
    within(group)
      .getAllByRole('radio')
      .filter((chip) => chip.getAttribute('aria-checked') === 'true')
      .map((chip) => chip.textContent);

  it('are one Tab stop whose arrow keys choose; "+ Yeni kategori" opens its field, taking the focus only on a click', async () => {
    const { dialog, group } = await openForm();
    const chips = within(group).getAllByRole('radio');
    expect(chips[0]!.textContent).toBe('Kira');
    expect(chips.at(-1)!.textContent).toBe('+ Yeni kategori');
    expect(tabStops(group)).toEqual(['Kira']);
    expect(checked(group)).toEqual([]);

    chips[0]!.focus();
    fireEvent.keyDown(chips[0]!, { key: 'ArrowRight' });
    expect(document.activeElement).toBe(chips[1]);
    expect(checked(group)).toEqual([chips[1]!.textContent]);
    expect(tabStops(group)).toEqual([chips[1]!.textContent]);

    fireEvent.keyDown(chips[1]!, { key: 'End' });
    expect(checked(group)).toEqual(['+ Yeni kategori']);
    expect(within(dialog).getByLabelText('Kategori adı')).toBeTruthy();
    expect(document.activeElement).toBe(chips.at(-1));
    fireEvent.keyDown(chips.at(-1)!, { key: 'Home' });
    expect(checked(group)).toEqual(['Kira']);
    expect(within(dialog).queryByLabelText('Kategori adı')).toBeNull();

    fireEvent.click(chips.at(-1)!);
    await waitFor(() => expect(document.activeElement).toBe(within(dialog).getByLabelText('Kategori adı')));
  });

  it('keep the name field while its text names an own category, so a longer name can still be typed', async () => {
    const { dialog, group } = await openForm();
    fireEvent.change(within(dialog).getByLabelText('Tutar'), { target: { value: '90' } });
    fireEvent.click(within(dialog).getByRole('radio', { name: 'Merkez' }));
    fireEvent.click(within(group).getByRole('radio', { name: '+ Yeni kategori' }));
    const name = within(dialog).getByLabelText('Kategori adı') as HTMLInputElement;
    await waitFor(() => expect(document.activeElement).toBe(name));
    fireEvent.change(name, { target: { value: 'Reklam' } });
    expect(checked(group)).toEqual(['Reklam']);
    expect(within(dialog).getByLabelText('Kategori adı')).toBe(name);
    expect(document.activeElement).toBe(name);
    fireEvent.change(name, { target: { value: 'Reklam panosu' } });
    expect(checked(group)).toEqual(['+ Yeni kategori']);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Kaydet' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    const post = sent.find((r) => r.method === 'POST' && r.url.pathname.endsWith('/money-entries'))!;
    expect(post.body).toMatchObject({ kind: 'expense', category: 'custom', customCategory: 'Reklam panosu' });
  });
});

describe('one entry', () => {
  it('says an entry the filter hides is not in the list', async () => {
    const income = await firstEntry('income');
    open(`/money/${income.id}?kind=expense`);
    expect(await screen.findByText('Bu kayıt listede yok. Filtreyi değiştirip tekrar seçin.')).toBeTruthy();
    fireEvent.click(screen.getByRole('tab', { name: 'Tümü' }));
    const title = moneyCategoryLabel(income.kind, income.category, income.customCategory);
    expect(await screen.findByRole('heading', { level: 2, name: title })).toBeTruthy();
  });

  it('voids an entry with a reason; it stays in the list struck through', async () => {
    const expense = await firstEntry('expense');
    open(`/money/${expense.id}`);
    fireEvent.click(await screen.findByRole('button', { name: 'İptal et' }));
    const confirm = screen.getByRole('button', { name: 'Kaydı iptal et' }) as HTMLButtonElement;
    const reason = screen.getByLabelText('İptal sebebi');
    expect(document.activeElement).toBe(reason);
    expect(confirm.disabled).toBe(true);
    fireEvent.change(reason, { target: { value: '   ' } });
    expect(confirm.disabled).toBe(true);
    fireEvent.change(reason, { target: { value: ' iki kez girildi ' } });
    fireEvent.click(confirm);

    expect(await screen.findByText('iki kez girildi')).toBeTruthy();
    const voidCall = sent.find((r) => r.url.pathname.endsWith(`/money-entries/${expense.id}/void`))!;
    expect(voidCall.body).toEqual({ reason: 'iki kez girildi' });
    expect(screen.queryByRole('button', { name: 'İptal et' })).toBeNull();
    const row = within(screen.getByRole('navigation'))
      .getAllByRole('link')
      .find((link) => link.getAttribute('href') === `/money/${expense.id}`)!;
    expect(row.className).toContain('acc-row-voided');
    expect(within(row).getByText('İptal edildi')).toBeTruthy();
  });
});
