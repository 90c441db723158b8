// @vitest-environment jsdom
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { sent } from '../../shell/records/testing/api';
import { standInForEachTest } from '../../shell/records/testing/standIn';
import { SettingsScreen } from '../SettingsScreen';
import { renderAt, testAuth, tokenOf } from '../testing';

vi.mock('../../shell/api/api', () => import('../../shell/records/testing/api'));

/** The owner's own profile, password and account, against the stand-in over loopback HTTP. */

const api = standInForEachTest();

const profileWrites = () => sent.filter((r) => r.method === 'PATCH' && r.url.pathname === '/v1/me');
/** A card by its title; the section's own heading, "Profilim" too, is a level above the cards'. */
const card = (title: string) => screen.getByRole('heading', { level: 3, name: title }).parentElement!;

describe('profile form', () => {
  it('is saved only when changed; a one-letter name is refused and nothing is sent', async () => {
    renderAt('/settings/profile', '/settings', SettingsScreen);
    const name = (await screen.findByLabelText('Ad soyad')) as HTMLInputElement;
    const phone = screen.getByLabelText('Telefon') as HTMLInputElement;
    const save = within(card('Profilim')).getByRole('button', { name: 'Kaydet' }) as HTMLButtonElement;
    expect(within(card('Profilim')).getByText('sahip@ulmora.test')).toBeTruthy();
    expect(phone.value).toBe('0532 111 22 33');
    expect(save.disabled).toBe(true);
    fireEvent.change(name, { target: { value: `${name.value}x` } });
    expect(save.disabled).toBe(false);
    fireEvent.change(name, { target: { value: name.value.slice(0, -1) } });
    expect(save.disabled).toBe(true);

    fireEvent.change(name, { target: { value: 'M' } });
    fireEvent.change(phone, { target: { value: '0532 11' } });
    fireEvent.click(save);
    expect(screen.getByText('Adınızı ve soyadınızı girin.')).toBeTruthy();
    expect(screen.getByText('Geçerli bir telefon numarası girin (ör. 0532 111 22 33).')).toBeTruthy();
    expect(profileWrites()).toEqual([]);

    // A field put right loses its message at the next try.
    fireEvent.change(name, { target: { value: '  Murat Yılmaz ' } });
    fireEvent.change(phone, { target: { value: '0533 222 33 44' } });
    fireEvent.click(save);
    await screen.findByText('Kaydedildi');
    expect(screen.queryByText('Adınızı ve soyadınızı girin.')).toBeNull();
    expect(profileWrites().map((r) => r.body)).toEqual([{ fullName: 'Murat Yılmaz', phone: '+905332223344' }]);
    // The next keystroke hides the notice.
    fireEvent.change(phone, { target: { value: '' } });
    expect(screen.queryByText('Kaydedildi')).toBeNull();
    fireEvent.click(save);
    await screen.findByText('Kaydedildi');
    expect(profileWrites().at(-1)!.body).toEqual({ fullName: 'Murat Yılmaz' });
    expect((await api.call('GET', '/v1/me')).body.user).toMatchObject({ name: 'Murat Yılmaz', phone: null });
  });

  it('keeps the input and shows the failure when the save fails', async () => {
    await api.failNext({ path: '/v1/me', method: 'PATCH', status: 500 });
    renderAt('/settings/profile', '/settings', SettingsScreen);
    const name = (await screen.findByLabelText('Ad soyad')) as HTMLInputElement;
    fireEvent.change(name, { target: { value: 'Murat Yılmaz' } });
    fireEvent.click(within(card('Profilim')).getByRole('button', { name: 'Kaydet' }));
    expect(await within(card('Profilim')).findByRole('alert')).toBeTruthy();
    expect(name.value).toBe('Murat Yılmaz');
  });
});

describe('password change', () => {
  const fill = (current: string, password: string, confirm: string) => {
    const form = card('Şifre değiştir');
    fireEvent.change(within(form).getByLabelText('Mevcut şifre'), { target: { value: current } });
    fireEvent.change(within(form).getByLabelText('Yeni şifre'), { target: { value: password } });
    fireEvent.change(within(form).getByLabelText('Yeni şifre (tekrar)'), { target: { value: confirm } });
    fireEvent.click(within(form).getByRole('button', { name: 'Şifre değiştir' }));
  };

  it('checks the form first, refuses a wrong current password, then changes it', async () => {
    const auth = testAuth();
    const signIn = vi.spyOn(auth.client, 'signInWithPassword');
    const update = vi.spyOn(auth.client, 'updateUser');
    renderAt('/settings/profile', '/settings', SettingsScreen, auth);
    await screen.findByLabelText('Mevcut şifre');
    fill('ulmora-sahip', '1234567', '1234567');
    expect(screen.getByText('Şifre en az 8 karakter olmalı.')).toBeTruthy();
    fill('ulmora-sahip', 'yeni-sifre-1', 'yeni-sifre-2');
    expect(screen.getByText('Yeni şifreler aynı değil.')).toBeTruthy();
    expect(signIn).not.toHaveBeenCalled();

    fill('yanlis-sifre', 'yeni-sifre-1', 'yeni-sifre-1');
    expect(await screen.findByText('Mevcut şifre hatalı.')).toBeTruthy();
    expect(signIn).toHaveBeenCalledWith({ email: 'sahip@ulmora.test', password: 'yanlis-sifre' });
    expect(update).not.toHaveBeenCalled();
    expect((within(card('Şifre değiştir')).getByLabelText('Mevcut şifre') as HTMLInputElement).value).toBe(
      'yanlis-sifre',
    );

    fill('ulmora-sahip', 'yeni-sifre-1', 'yeni-sifre-1');
    expect(await screen.findByText('Şifreniz değişti.')).toBeTruthy();
    expect((within(card('Şifre değiştir')).getByLabelText('Yeni şifre') as HTMLInputElement).value).toBe('');
    await expect(tokenOf('owner')).rejects.toThrow();
    const signedIn = await auth.client.signInWithPassword({ email: 'sahip@ulmora.test', password: 'yeni-sifre-1' });
    expect(signedIn.error).toBeNull();
  });
});

describe('account deletion', () => {
  it('asks for the word SİL by the Turkish rules, then closes the account and signs out', async () => {
    const auth = testAuth();
    const signOut = vi.spyOn(auth, 'signOut');
    renderAt('/settings/profile', '/settings', SettingsScreen, auth);
    fireEvent.click(await screen.findByRole('button', { name: 'Hesabımı sil…' }));
    const dialog = await screen.findByRole('dialog', { name: 'Hesabımı sil' });
    const word = within(dialog).getByLabelText('Onaylamak için SİL yazın');
    expect(document.activeElement).toBe(word);
    const remove = within(dialog).getByRole('button', { name: 'Hesabımı kalıcı olarak sil' }) as HTMLButtonElement;
    for (const [typed, enabled] of [
      ['SIL', false],
      ['sıl', false],
      ['sil', true],
      [' SİL ', true],
      ['Sil', true],
    ] as const) {
      fireEvent.change(word, { target: { value: typed } });
      expect(remove.disabled, typed).toBe(!enabled);
    }

    await api.failNext({ path: '/v1/me', method: 'DELETE', status: 500 });
    fireEvent.click(remove);
    expect(await within(dialog).findByRole('alert')).toBeTruthy();
    expect(signOut).not.toHaveBeenCalled();
    expect(remove.disabled).toBe(false);

    fireEvent.click(remove);
    await waitFor(() => expect(signOut).toHaveBeenCalledTimes(1));
    expect(sent.filter((r) => r.method === 'DELETE' && r.url.pathname === '/v1/me')).toHaveLength(2);
    await expect(tokenOf('owner')).rejects.toThrow();
  });
});
