// @vitest-environment jsdom
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { sent } from '../shell/records/testing/api';
import { DEMO_BESIKTAS, DEMO_MERKEZ, DEMO_SHOP, standInForEachTest } from '../shell/records/testing/standIn';
import { SettingsScreen } from './SettingsScreen';
import { actAs, callAs, renderAt, type Account } from './testing';

vi.mock('../shell/api/api', () => import('../shell/records/testing/api'));

/**
 * The settings screen as the shop's people use it, against the stand-in
 * over loopback HTTP: sections by role, the team rules, invitation codes,
 * branches and the shop's own settings.
 */

const api = standInForEachTest();

async function open(account: Account, path: string) {
  await actAs(account);
  return renderAt(path, '/settings', SettingsScreen);
}

const sectionButtons = () => within(screen.getByRole('navigation', { name: 'Ayarlar' })).getAllByRole('button');
const writes = () => sent.filter((r) => r.method !== 'GET');

describe('sections by role', () => {
  it.each<[Account, string, string[], string]>([
    ['owner', '/settings', ['Dükkân', 'Şubeler', 'Ekip', 'Profilim', 'Bu bilgisayar'], 'Dükkân'],
    ['manager', '/settings/shop', ['Ekip', 'Profilim', 'Bu bilgisayar'], 'Ekip'],
    ['staff', '/settings/team', ['Profilim', 'Bu bilgisayar'], 'Profilim'],
  ])('%s opening %s sees %j with %s shown', async (account, path, sections, shown) => {
    const { router } = await open(account, path);
    await screen.findByRole('navigation', { name: 'Ayarlar' });
    expect(sectionButtons().map((b) => b.textContent)).toEqual(sections);
    expect(screen.getByRole('button', { current: 'page' }).textContent).toBe(shown);
    // The address stays as typed.
    expect(router.state.location.pathname).toBe(path);
    fireEvent.click(sectionButtons().at(-1)!);
    expect(router.state.location.pathname).toBe('/settings/computer');
    expect(await screen.findByRole('button', { name: 'Yazıcı ayarları' })).toBeTruthy();
  });
});

describe('team', () => {
  it('a manager edits only the staff of his own branches, and nobody edits himself or the owner', async () => {
    await open('manager', '/settings/team');
    const row = async (name: RegExp) => (await screen.findByRole('button', { name })) as HTMLButtonElement;
    const owner = await row(/Murat Yıldız/);
    expect(owner.disabled).toBe(true);
    expect(owner.title).toBe('İşletme sahibinin rolü ve şubeleri değiştirilemez.');
    const himself = await row(/Elif Kaya \(Siz\)/);
    expect(himself.disabled).toBe(true);
    expect(himself.title).toBe('Kendi rolünüzü ve şubelerinizi değiştiremezsiniz.');
    const merkezStaff = await row(/Can Demir/);
    expect(merkezStaff.disabled).toBe(true);
    expect(merkezStaff.title).toBe('Müdürler yalnızca kendi şubelerindeki çalışanları düzenleyebilir.');
    // Two open branches: each row says where the member works, as far as the viewer knows.
    expect(within(merkezStaff).getByText('+1 diğer şube')).toBeTruthy();
    expect(within(owner).getByText('Tüm şubelerde')).toBeTruthy();

    const mine = await row(/Zeynep Arslan/);
    expect(mine.disabled).toBe(false);
    fireEvent.click(mine);
    const editor = await screen.findByRole('region', { name: 'Zeynep Arslan' });
    expect(within(editor).getByText('Müdürler yalnızca kendi şubelerindeki çalışanları düzenleyebilir.')).toBeTruthy();
    expect(within(editor).queryByRole('radiogroup')).toBeNull();
    const save = within(editor).getByRole('button', { name: 'Kaydet' }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    // Taking away his only branch leaves nothing to save.
    fireEvent.click(within(editor).getByRole('button', { name: 'Beşiktaş', pressed: true }));
    expect(save.disabled).toBe(true);
    // A manager invites staff only: no role choice, and only his branch to offer.
    fireEvent.click(within(editor).getByRole('button', { name: 'Kapat' }));
    const invite = await screen.findByRole('button', { name: 'Davet kodu oluştur' });
    expect(screen.queryByRole('radio', { name: 'Müdür' })).toBeNull();
    expect((invite as HTMLButtonElement).disabled).toBe(false);
    fireEvent.click(invite);
    await screen.findByLabelText('Davet kodu');
    expect(writes().map((r) => r.body)).toEqual([{ role: 'staff', branchIds: [DEMO_BESIKTAS] }]);
  });

  it('the owner changes a staff member into a manager; without a role change only the branches go', async () => {
    await open('owner', '/settings/team');
    fireEvent.click(await screen.findByRole('button', { name: /Can Demir/ }));
    let editor = await screen.findByRole('region', { name: 'Can Demir' });
    fireEvent.click(within(editor).getByRole('button', { name: 'Beşiktaş', pressed: false }));
    fireEvent.click(within(editor).getByRole('button', { name: 'Kaydet' }));
    await waitFor(() => expect(screen.queryByRole('region', { name: 'Can Demir' })).toBeNull());
    expect(writes().at(-1)!.body).toEqual({ branchIds: [DEMO_MERKEZ, DEMO_BESIKTAS] });
    expect(within(screen.getByRole('button', { name: /Can Demir/ })).getByText('Merkez, Beşiktaş')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: /Can Demir/ }));
    editor = await screen.findByRole('region', { name: 'Can Demir' });
    fireEvent.click(within(editor).getByRole('radio', { name: 'Müdür' }));
    fireEvent.click(within(editor).getByRole('button', { name: 'Kaydet' }));
    await waitFor(() =>
      expect(within(screen.getByRole('button', { name: /Can Demir/ })).getByText('Müdür')).toBeTruthy(),
    );
    expect(writes().at(-1)!.body).toEqual({ role: 'manager', branchIds: [DEMO_MERKEZ, DEMO_BESIKTAS] });
  });

  it('removes a member after the question', async () => {
    await open('owner', '/settings/team');
    fireEvent.click(await screen.findByRole('button', { name: /Zeynep Arslan/ }));
    fireEvent.click(
      within(await screen.findByRole('region', { name: 'Zeynep Arslan' })).getByRole('button', {
        name: 'İşletmeden çıkar',
      }),
    );
    const dialog = await screen.findByRole('dialog', { name: 'İşletmeden çıkar' });
    expect(
      within(dialog).getByText('Zeynep Arslan işletmeden çıkarılsın mı? Geçmiş kayıtlarda adı kalır.'),
    ).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'İşletmeden çıkar' }));
    await waitFor(() => expect(screen.queryByRole('button', { name: /Zeynep Arslan/ })).toBeNull());
    expect(screen.getByRole('button', { name: 'Davet kodu oluştur' })).toBeTruthy();
  });
});

describe('invitation codes', () => {
  it('the owner invites a manager to a branch; and the code joins one person once', async () => {
    await open('owner', '/settings/team');
    const create = (await screen.findByRole('button', { name: 'Davet kodu oluştur' })) as HTMLButtonElement;
    // Two branches: nothing is chosen yet.
    expect(create.disabled).toBe(true);
    fireEvent.click(screen.getByRole('radio', { name: 'Müdür' }));
    fireEvent.click(screen.getByRole('button', { name: 'Beşiktaş', pressed: false }));
    // The card's live region is there, empty, before the code arrives, so the code is read out.
    const card = create.closest('.ui-card') as HTMLElement;
    const announced = within(card).getByRole('status');
    expect(announced.textContent).toBe('');
    create.focus();
    fireEvent.click(create);
    const code = (await screen.findByLabelText('Davet kodu')).textContent!;
    expect(code).toMatch(/^[A-Z2-9]{8}$/);
    expect(announced.textContent).toContain(code);
    // The pressed button is gone; the focus goes on to the code's share button, not to the page.
    expect(document.activeElement).toBe(within(card).getByRole('button', { name: 'Kopyala' }));
    expect(writes().map((r) => r.body)).toEqual([{ role: 'manager', branchIds: [DEMO_BESIKTAS] }]);
    expect(screen.getByText(/^\d{2}\.\d{2}\.\d{4} tarihine kadar geçerli, tek kullanımlık\.$/)).toBeTruthy();

    const pending = screen.getByRole('heading', { name: 'Bekleyen davetler' }).parentElement!;
    await waitFor(() => expect(within(pending).getByText(code)).toBeTruthy());
    const row = within(pending).getByText(code).closest('li')!;
    expect(within(row).getByText('Müdür · Beşiktaş · 7 gün kaldı')).toBeTruthy();

    const joined = await callAs('noShop', 'POST', '/v1/invitations/accept', { code: code.toLowerCase() });
    expect(joined.body).toEqual({ shopId: DEMO_SHOP });
    expect((await callAs('noShop', 'GET', '/v1/me')).body.memberships).toEqual([
      { shopId: DEMO_SHOP, shopName: 'Tekno GSM', role: 'manager' },
    ]);
    expect((await callAs('noShop', 'POST', '/v1/invitations/accept', { code })).body.error.code).toBe(
      'invitation_invalid',
    );

    // "Yeni kod oluştur" forgets the code and the branches, keeping the role.
    fireEvent.click(screen.getByRole('button', { name: 'Yeni kod oluştur' }));
    expect(screen.getByRole('radio', { name: 'Müdür', checked: true })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Beşiktaş', pressed: false })).toBeTruthy();
  });

  it('cancels a pending code after the question', async () => {
    // The demo's code was made yesterday evening, so its days left depend on the hour.
    const listed = (await callAs('owner', 'GET', `/v1/shops/${DEMO_SHOP}/invitations`)).body.invitations as Array<{
      code: string;
      expiresAt: string;
    }>;
    const expiresAt = Date.parse(listed.find((i) => i.code === 'TEKNO826')!.expiresAt);
    const daysLeft = () => Math.ceil((expiresAt - Date.now()) / 86_400_000);
    const before = daysLeft();
    await open('owner', '/settings/team');
    const pending = (await screen.findByRole('heading', { name: 'Bekleyen davetler' })).parentElement!;
    const row = (await within(pending).findByText('TEKNO826')).closest('li')!;
    // Counted when the list loaded, between the two readings.
    const shown = within(row).getByText(/^Çalışan · Merkez · /).textContent;
    expect([before, daysLeft()].map((n) => `Çalışan · Merkez · ${n} gün kaldı`)).toContain(shown);
    fireEvent.click(within(row).getByRole('button', { name: 'İptal et' }));
    const dialog = await screen.findByRole('dialog', { name: 'İptal et' });
    expect(within(dialog).getByText('TEKNO826 kodu iptal edilsin mi? Bu kodla artık katılınamaz.')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'İptal et' }));
    await waitFor(() => expect(within(pending).getByText('Bekleyen davet yok.')).toBeTruthy());
  });
});

describe('branches', () => {
  it('closing a branch leaves the last one without "Kapat"; the closed one reopens', async () => {
    await open('owner', '/settings/branches');
    const card = async (name: string) => (await screen.findByText(name, { selector: 'strong' })).closest('section')!;
    fireEvent.click(within(await card('Beşiktaş')).getByRole('button', { name: 'Kapat' }));
    await waitFor(async () => expect(within(await card('Beşiktaş')).getByText('Kapalı')).toBeTruthy());
    expect(within(await card('Merkez')).queryByRole('button', { name: 'Kapat' })).toBeNull();
    fireEvent.click(within(await card('Beşiktaş')).getByRole('button', { name: 'Yeniden aç' }));
    await waitFor(async () => expect(within(await card('Merkez')).getByRole('button', { name: 'Kapat' })).toBeTruthy());
  });

  it('an emptied phone is sent as empty text and the card shows none; a blank name is neither saved nor added', async () => {
    await open('owner', '/settings/branches');
    const merkez = (await screen.findByText('Merkez', { selector: 'strong' })).closest('section')!;
    expect(within(merkez).getByText('0216 111 22 33 · Bağdat Cad. No:112, Kadıköy, İstanbul')).toBeTruthy();
    fireEvent.click(within(merkez).getByRole('button', { name: 'Düzenle' }));
    const save = within(merkez).getByRole('button', { name: 'Kaydet' }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    fireEvent.change(within(merkez).getByLabelText('Şube adı'), { target: { value: '   ' } });
    expect(save.disabled).toBe(true);
    fireEvent.change(within(merkez).getByLabelText('Şube adı'), { target: { value: ' Merkez ' } });
    fireEvent.change(within(merkez).getByLabelText('Telefon'), { target: { value: '' } });
    expect(save.disabled).toBe(false);
    fireEvent.click(save);
    await waitFor(() => expect(within(merkez).getByText('Bağdat Cad. No:112, Kadıköy, İstanbul')).toBeTruthy());
    expect(writes().at(-1)!.body).toEqual({
      name: 'Merkez',
      phone: '',
      address: 'Bağdat Cad. No:112, Kadıköy, İstanbul',
    });

    const add = screen.getByRole('button', { name: 'Şube ekle' }) as HTMLButtonElement;
    fireEvent.change(screen.getByLabelText('Yeni şube adı'), { target: { value: '   ' } });
    expect(add.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Yeni şube adı'), { target: { value: ' Kadıköy ' } });
    fireEvent.click(add);
    expect(await screen.findByText('Kadıköy', { selector: 'strong' })).toBeTruthy();
    expect(writes().at(-1)!.body).toEqual({ name: 'Kadıköy' });
    expect((screen.getByLabelText('Yeni şube adı') as HTMLInputElement).value).toBe('');
  });
  it('shows a branch whose answer was lost, and the same form then adds another', async () => {
    await open('owner', '/settings/branches');
    await screen.findByText('Merkez', { selector: 'strong' });
    const name = screen.getByLabelText('Yeni şube adı');
    await api.failNext({ path: '/v1/shops/*/branches', method: 'POST', loseAnswer: true });
    fireEvent.change(name, { target: { value: 'Üsküdar' } });
    fireEvent.click(screen.getByRole('button', { name: 'Şube ekle' }));
    expect(await screen.findByText('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edin.')).toBeTruthy();
    // The API holds the branch: the list shows it without anything pressed.
    expect(await screen.findByText('Üsküdar', { selector: 'strong' })).toBeTruthy();

    fireEvent.change(name, { target: { value: 'Kadıköy' } });
    fireEvent.click(screen.getByRole('button', { name: 'Şube ekle' }));
    expect(await screen.findByText('Kadıköy', { selector: 'strong' })).toBeTruthy();
    const adds = writes().filter((r) => r.url.pathname.endsWith('/branches'));
    expect(adds.map((r) => r.body)).toEqual([{ name: 'Üsküdar' }, { name: 'Kadıköy' }]);
    const shop = await callAs('owner', 'GET', `/v1/shops/${DEMO_SHOP}`);
    expect(shop.body.branches.filter((b: { name: string }) => b.name === 'Üsküdar')).toHaveLength(1);
  });
});

describe('branch texts that labels and receipts carry', () => {
  it.each([
    ['U+FFFE', 'Kadıköy\ufffe', 'Bu metinde yazdırılamayan bir karakter var. Metni silip yeniden yazın.'],
    [
      'a right-to-left override',
      'Kadıköy\u202e',
      'Bu metinde yazı yönünü değiştiren gizli bir karakter var. Metni silip yeniden yazın.',
    ],
    [
      'zero-width characters alone',
      '\u200b\u200d',
      'Bu metin yalnızca görünmeyen karakterlerden oluşuyor. Görünür bir metin yazın.',
    ],
  ])('a name or an address with %s is named under its field and not sent', async (_, text, message) => {
    await open('owner', '/settings/branches');
    const merkez = (await screen.findByText('Merkez', { selector: 'strong' })).closest('section')!;
    const before = writes().length;

    const add = screen.getByRole('button', { name: 'Şube ekle' }) as HTMLButtonElement;
    const newName = screen.getByLabelText('Yeni şube adı');
    fireEvent.change(newName, { target: { value: text } });
    expect(screen.getByText(message)).toBeTruthy();
    expect(newName.getAttribute('aria-invalid')).toBe('true');
    expect(add.disabled).toBe(true);
    fireEvent.submit(add.closest('form')!);

    fireEvent.click(within(merkez).getByRole('button', { name: 'Düzenle' }));
    const save = within(merkez).getByRole('button', { name: 'Kaydet' }) as HTMLButtonElement;
    const address = within(merkez).getByLabelText('Adres');
    fireEvent.change(address, { target: { value: text } });
    expect(within(merkez).getByText(message)).toBeTruthy();
    expect(save.disabled).toBe(true);
    fireEvent.submit(save.closest('form')!);
    expect(writes()).toHaveLength(before);
  });
});

describe('shop settings', () => {
  it('needs at least one module, ignores order, and hides the repair day cards without repairs', async () => {
    await open('owner', '/settings/shop');
    const save = () =>
      within(screen.getByRole('heading', { name: 'Kullandığınız bölümler' }).parentElement!).getByRole('button', {
        name: 'Kaydet',
      }) as HTMLButtonElement;
    const toggle = (name: string) => fireEvent.click(screen.getByRole('checkbox', { name: new RegExp(name) }));
    await screen.findByRole('heading', { name: 'Varsayılan tamir garantisi' });
    toggle('Teknik servis');
    toggle('Cihaz alım-satımı');
    toggle('Aksesuar satışı');
    expect(save().disabled).toBe(true);
    expect(screen.getByText('En az bir bölüm seçin.')).toBeTruthy();
    toggle('Aksesuar satışı');
    toggle('Teknik servis');
    toggle('Cihaz alım-satımı');
    // The same three in another order are no change.
    expect(save().disabled).toBe(true);
    toggle('Teknik servis');
    fireEvent.click(save());
    await waitFor(() => expect(screen.queryByRole('heading', { name: 'Varsayılan tamir garantisi' })).toBeNull());
    expect(writes().at(-1)!.body).toEqual({ modules: ['products', 'devices'] });
    expect(screen.queryByRole('heading', { name: 'Teslim alma süresi' })).toBeNull();
    expect(save().disabled).toBe(true);
  });

  it('checks the day settings against their ranges and sends only the one changed', async () => {
    await open('owner', '/settings/shop');
    const card = (title: string) => screen.getByRole('heading', { name: title }).parentElement!;
    await screen.findByRole('heading', { name: 'Varsayılan tamir garantisi' });
    const warranty = card('Varsayılan tamir garantisi');
    const days = within(warranty).getByLabelText('Gün') as HTMLInputElement;
    const save = within(warranty).getByRole('button', { name: 'Kaydet' }) as HTMLButtonElement;
    expect(within(warranty).getByRole('radio', { name: '180 gün', checked: true })).toBeTruthy();
    expect(save.disabled).toBe(true);
    fireEvent.change(days, { target: { value: '73a1' } });
    expect(days.value).toBe('731');
    expect(within(warranty).getByText('0 ile 730 gün arasında bir sayı girin.')).toBeTruthy();
    expect(save.disabled).toBe(true);
    fireEvent.change(days, { target: { value: '0' } });
    expect(save.disabled).toBe(false);
    fireEvent.click(within(warranty).getByRole('radio', { name: '90 gün' }));
    expect(days.value).toBe('90');
    fireEvent.click(save);
    await waitFor(() =>
      expect(
        within(card('Varsayılan tamir garantisi')).getByRole('button', { name: 'Kaydet' }).hasAttribute('disabled'),
      ).toBe(true),
    );
    expect(writes().at(-1)!.body).toEqual({ repairWarrantyDays: 90 });

    const pickup = card('Teslim alma süresi');
    fireEvent.change(within(pickup).getByLabelText('Gün'), { target: { value: '0' } });
    expect(within(pickup).getByText('1 ile 365 gün arasında bir sayı girin.')).toBeTruthy();
    expect((within(pickup).getByRole('button', { name: 'Kaydet' }) as HTMLButtonElement).disabled).toBe(true);
  });
});
