import { describe, expect, it } from 'vitest';
import { checkProfile, confirmsDeletion, passwordChangeProblem, profileChanged, profileDraftOf } from './profileRules';

const user = { name: 'Ayşe Kaya', phone: '+905321112233' };

describe('profile form', () => {
  it('starts from the stored name and the phone as shown, or empty without one', () => {
    expect(profileDraftOf(user)).toEqual({ name: 'Ayşe Kaya', phone: '0532 111 22 33' });
    expect(profileDraftOf({ name: 'Ali', phone: null })).toEqual({ name: 'Ali', phone: '' });
  });

  it.each([
    [{ name: 'Ayşe Kaya', phone: '0532 111 22 33' }, false],
    // A character added and removed again leaves the form as it started.
    [{ name: 'Ayşe Kaya', phone: '0532 111 22 33' }, false],
    [{ name: 'Ayşe Kaya ', phone: '0532 111 22 33' }, true],
    [{ name: 'Ayşe Kaya', phone: '05321112233' }, true],
    [{ name: 'Ayşe Kaya', phone: '' }, true],
  ])('typed %j is changed: %s', (draft, changed) => {
    expect(profileChanged(user, draft)).toBe(changed);
  });

  it.each([
    [
      { name: '  Ayşe Kaya ', phone: '0532 111 22 33' },
      { ok: true, body: { fullName: 'Ayşe Kaya', phone: '+905321112233' } },
    ],
    [
      { name: 'Ayşe Kaya', phone: '   ' },
      { ok: true, body: { fullName: 'Ayşe Kaya' } },
    ],
    [
      { name: 'A', phone: '' },
      { ok: false, errors: { fullName: 'Adınızı ve soyadınızı girin.' } },
    ],
    [
      { name: 'Ayşe', phone: '0532 11' },
      { ok: false, errors: { phone: 'Geçerli bir telefon numarası girin (ör. 0532 111 22 33).' } },
    ],
    [
      { name: ' ', phone: '12' },
      {
        ok: false,
        errors: {
          fullName: 'Adınızı ve soyadınızı girin.',
          phone: 'Geçerli bir telefon numarası girin (ör. 0532 111 22 33).',
        },
      },
    ],
    [
      { name: 'Ayşe\u202eKaya', phone: '' },
      {
        ok: false,
        errors: { fullName: 'Bu metinde yazı yönünü değiştiren gizli bir karakter var. Metni silip yeniden yazın.' },
      },
    ],
    [
      { name: '\u200b\u200b\u200d', phone: '' },
      {
        ok: false,
        errors: { fullName: 'Bu metin yalnızca görünmeyen karakterlerden oluşuyor. Görünür bir metin yazın.' },
      },
    ],
  ])('%j is checked as %j', (draft, result) => {
    expect(checkProfile(draft)).toEqual(result);
  });
});

describe('password change', () => {
  it.each([
    [{ current: 'eski-sifre', password: 'yeni-sifre', confirm: 'yeni-sifre' }, null],
    [{ current: '', password: 'yeni-sifre', confirm: 'baska' }, 'Mevcut şifre hatalı.'],
    [{ current: 'eski', password: '1234567', confirm: '1234567' }, 'Şifre en az 8 karakter olmalı.'],
    [{ current: 'eski', password: '1234567', confirm: 'x' }, 'Şifre en az 8 karakter olmalı.'],
    [{ current: 'eski', password: '12345678', confirm: '1234567' }, 'Yeni şifreler aynı değil.'],
  ])('%j gives %s', (draft, problem) => {
    expect(passwordChangeProblem(draft)).toBe(problem);
  });
});

describe('account deletion word', () => {
  it.each([
    ['SİL', true],
    ['sil', true],
    ['Sil', true],
    ['  SİL  ', true],
    ['SIL', false],
    ['sıl', false],
    ['', false],
    ['SİLL', false],
  ])('%j confirms: %s', (typed, confirms) => {
    expect(confirmsDeletion(typed)).toBe(confirms);
  });
});
