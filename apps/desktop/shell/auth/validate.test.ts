import { describe, expect, it } from 'vitest';
import { validateReset, validateSignUp, type SignUpForm } from './validate';

const good: SignUpForm = {
  firstName: 'Ayşe',
  lastName: 'Yılmaz',
  email: ' Ayse@Ornek.COM ',
  password: 'gizli-sifre',
  passwordAgain: 'gizli-sifre',
  phone: '',
};

describe('validateSignUp', () => {
  it('cleans a good form: the joined name, the lower-cased e-mail, no phone', () => {
    const { problems, input } = validateSignUp(good);
    expect(problems).toEqual({});
    expect(input).toEqual({ fullName: 'Ayşe Yılmaz', email: 'ayse@ornek.com', password: 'gizli-sifre' });
  });

  it('sends a Turkish phone as +90 and its ten digits', () => {
    expect(validateSignUp({ ...good, phone: '0532 111 22 33' }).input?.phone).toBe('+905321112233');
  });

  it.each([
    ['a blank first name', { firstName: '  ' }, { firstName: 'Adınızı ve soyadınızı girin.' }],
    ['a blank last name', { lastName: '' }, { lastName: 'Adınızı ve soyadınızı girin.' }],
    [
      'a joined name over 80 characters (under the first name only)',
      { firstName: 'A'.repeat(40), lastName: 'B'.repeat(40) },
      { firstName: 'Adınızı ve soyadınızı girin.' },
    ],
    ['a bad e-mail', { email: 'ayse@' }, { email: 'Geçerli bir e-posta adresi girin.' }],
    ['a short password', { password: 'kisa', passwordAgain: 'kisa' }, { password: 'Şifre en az 8 karakter olmalı.' }],
    ['passwords that differ', { passwordAgain: 'gizli-sifrf' }, { passwordAgain: 'Şifreler eşleşmiyor.' }],
    ['a bad phone', { phone: '12' }, { phone: 'Geçerli bir telefon numarası girin (ör. 0532 111 22 33).' }],
  ])('refuses %s', (_name, change, problems) => {
    const result = validateSignUp({ ...good, ...change });
    expect(result.problems).toEqual(problems);
    expect(result.input).toBeUndefined();
  });
});

describe('validateReset', () => {
  it.each([
    ['a code of 5 digits', 'a@b.co', '12345', 'password1', { code: 'Kod geçersiz ya da süresi dolmuş.' }],
    ['a code with letters', 'a@b.co', '12345a', 'password1', { code: 'Kod geçersiz ya da süresi dolmuş.' }],
    ['a short password', 'a@b.co', '123456', 'short', { password: 'Şifre en az 8 karakter olmalı.' }],
    ['a bad e-mail', 'nope', '123456', 'password1', { email: 'Geçerli bir e-posta adresi girin.' }],
  ])('refuses %s before any call', (_name, email, code, password, problems) => {
    expect(validateReset(email, code, password)).toEqual({ problems });
  });

  it('accepts a code with spaces around it, trimmed', () => {
    expect(validateReset(' A@B.co ', ' 12345678 ', 'password1').input).toEqual({
      email: 'a@b.co',
      code: '12345678',
      password: 'password1',
    });
  });
});
