import { describe, expect, it } from 'vitest';
import {
  acceptInvitationSchema,
  branchSchema,
  createShopSchema,
  exportQuerySchema,
  forgotPasswordSchema,
  invitationSchema,
  memberUpdateSchema,
  passwordChangeSchema,
  profileSchema,
  resetPasswordSchema,
  serviceSettingsSchema,
  signInSchema,
  signUpSchema,
} from './account';
import { clean, ID_A, ID_B, ID_C, issuesOf } from './testing';

describe('sign-in, sign-up and profile', () => {
  const signUp = { fullName: 'Ayşe Yılmaz', email: 'ayse@example.com', password: '12345678' };

  it.each([
    ['a full body', { ...signUp, phone: '0532 111 22 33' }, { ...signUp, phone: '+905321112233' }],
    ['an empty phone carries none', { ...signUp, phone: '' }, signUp],
    ['a blank phone carries none', { ...signUp, phone: '   ' }, signUp],
    [
      'trimmed name and lower-cased e-mail',
      { ...signUp, fullName: '  Ayşe Yılmaz ', email: '  AYSE@Example.com ' },
      signUp,
    ],
    ['unlisted keys dropped', { ...signUp, role: 'owner' }, signUp],
  ])('sign-up: %s', (_, input, output) => {
    expect(clean(signUpSchema, input)).toStrictEqual(output);
  });

  it.each([
    ['a one-letter name between blanks', { ...signUp, fullName: '  A  ' }, ['fullName: too short']],
    ['a name of 81 characters', { ...signUp, fullName: 'a'.repeat(81) }, ['fullName: too long']],
    ['a 7-character password', { ...signUp, password: '1234567' }, ['password: too short']],
    ['a bad phone', { ...signUp, phone: '12' }, ['phone: invalid phone']],
    ['a bad e-mail', { ...signUp, email: 'ayse@' }, ['email: invalid email']],
    ['no e-mail', { fullName: 'Ayşe', password: '12345678' }, ['email: required']],
  ])('sign-up refuses %s', (_, input, issues) => {
    expect(issuesOf(signUpSchema, input)).toEqual(issues);
  });

  it('does not trim the password', () => {
    expect(clean(signUpSchema, { ...signUp, password: ' 123456 ' })).toMatchObject({ password: ' 123456 ' });
  });

  it('profile uses the sign-up rules for name and phone', () => {
    expect(clean(profileSchema, { fullName: ' Ali Veli ', phone: '' })).toStrictEqual({ fullName: 'Ali Veli' });
    expect(issuesOf(profileSchema, { fullName: 'A', phone: '5' })).toEqual([
      'fullName: too short',
      'phone: invalid phone',
    ]);
  });

  it('sign-in needs an e-mail and a non-empty password', () => {
    expect(clean(signInSchema, { email: ' X@Y.COM', password: 'p' })).toEqual({ email: 'x@y.com', password: 'p' });
    expect(issuesOf(signInSchema, { email: 'x@y.com', password: '' })).toEqual(['password: too short']);
  });
});

describe('passwords', () => {
  it.each([
    ['equal', { current: 'x', password: 'abcdefgh', confirm: 'abcdefgh' }, []],
    [
      'differ in one character',
      { current: 'x', password: 'abcdefgh', confirm: 'abcdefgX' },
      ['confirm: passwords differ'],
    ],
    ['too short', { current: 'x', password: 'abc', confirm: 'abc' }, ['password: too short']],
    ['no current', { current: '', password: 'abcdefgh', confirm: 'abcdefgh' }, ['current: too short']],
  ])('change: %s', (_, input, issues) => {
    expect(issuesOf(passwordChangeSchema, input)).toEqual(issues);
  });

  it.each([
    [' 123456 ', true],
    ['1234567890', true],
    ['12345', false],
    ['12345678901', false],
    ['12a456', false],
    ['123 456', false],
  ])('reset code %j → %s', (code, ok) => {
    const issues = issuesOf(resetPasswordSchema, { email: 'a@b.co', code, password: 'abcdefgh' });
    expect(issues).toEqual(ok ? [] : ['code: invalid code']);
  });

  it('reset request needs only the e-mail', () => {
    expect(clean(forgotPasswordSchema, { email: ' A@B.co ' })).toEqual({ email: 'a@b.co' });
  });
});

describe('shops and branches', () => {
  it.each([
    [
      'defaults',
      { name: ' Tekno Servis ', businessType: 'phone' },
      {
        name: 'Tekno Servis',
        businessType: 'phone',
        branchName: 'Merkez',
        modules: ['repairs', 'devices', 'products'],
      },
    ],
    [
      'modules in canonical order, once each',
      { name: 'A', businessType: 'both', branchName: ' Kadıköy ', modules: ['products', 'repairs', 'products'] },
      { name: 'A', businessType: 'both', branchName: 'Kadıköy', modules: ['repairs', 'products'] },
    ],
  ])('create shop: %s', (_, input, output) => {
    expect(clean(createShopSchema, input)).toStrictEqual(output);
  });

  it.each([
    ['no modules', { name: 'A', businessType: 'phone', modules: [] }, ['modules: too few']],
    ['an unknown business type', { name: 'A', businessType: 'tablet' }, ['businessType: unknown code']],
    ['a blank name', { name: '  ', businessType: 'phone' }, ['name: too short']],
  ])('create shop refuses %s', (_, input, issues) => {
    expect(issuesOf(createShopSchema, input)).toEqual(issues);
  });

  it.each([
    [{}, ['nothing to update']],
    [{ pickupDays: 0 }, ['pickupDays: too small']],
    [{ repairWarrantyDays: 731 }, ['repairWarrantyDays: too large']],
    [{ repairWarrantyDays: 0 }, []],
    [{ modules: ['devices', 'devices'] }, []],
  ])('service settings %j', (input, issues) => {
    expect(issuesOf(serviceSettingsSchema, input).map((issue) => issue.replace(/^: /, ''))).toEqual(issues);
  });

  it.each([
    [
      { name: 'Merkez', phone: '   ' },
      { name: 'Merkez', phone: null },
    ],
    [
      { name: 'Merkez', phone: '0532 111 22 33' },
      { name: 'Merkez', phone: '+905321112233' },
    ],
    [
      { name: 'Merkez', address: '' },
      { name: 'Merkez', address: null },
    ],
    [
      { name: 'Merkez', address: ' Moda Cd. 5 ' },
      { name: 'Merkez', address: 'Moda Cd. 5' },
    ],
    [{ name: ' Merkez ' }, { name: 'Merkez' }],
  ])('branch %j → %j', (input, output) => {
    expect(clean(branchSchema, input)).toStrictEqual(output);
  });

  it('branch refuses a phone of two digits', () => {
    expect(issuesOf(branchSchema, { name: 'Merkez', phone: '12' })).toEqual(['phone: invalid phone']);
  });
});

describe('names that are printed', () => {
  // RS and DLE start a label printer's command; a tab or a line break has no place in a one-line name.
  const signUp = { fullName: 'Ayşe Yılmaz', email: 'ayse@example.com', password: '12345678' };
  const shop = { name: 'Tekno Servis', businessType: 'phone' };
  it.each([
    ['sign-up: the person', signUpSchema, { ...signUp, fullName: 'Ayşe\u001eXZ' }, 'fullName'],
    ['profile: the person', profileSchema, { fullName: 'Ali\tVeli' }, 'fullName'],
    ['new shop: its name', createShopSchema, { ...shop, name: 'Tekno\u0010JR' }, 'name'],
    ['new shop: its first branch', createShopSchema, { ...shop, branchName: 'Merkez\n2' }, 'branchName'],
    ['branch added or renamed', branchSchema, { name: 'Kadıköy\u007f' }, 'name'],
  ])('%s refuses a control character', (_, schema, input, path) => {
    expect(issuesOf(schema, input)).toEqual([`${path}: control character`]);
  });
});

describe('team', () => {
  it('an invitation keeps the first of each repeated branch', () => {
    expect(clean(invitationSchema, { role: 'staff', branchIds: [ID_A, ID_B, ID_A, ID_C] })).toEqual({
      role: 'staff',
      branchIds: [ID_A, ID_B, ID_C],
    });
  });

  it.each([
    [{ role: 'staff', branchIds: [] }, ['branchIds: too few']],
    [{ role: 'owner', branchIds: [ID_A] }, ['role: unknown code']],
    [{ role: 'manager', branchIds: ['x'] }, ['branchIds.0: invalid uuid']],
  ])('an invitation refuses %j', (input, issues) => {
    expect(issuesOf(invitationSchema, input)).toEqual(issues);
  });

  it.each([
    [' ab12cd34 ', 'AB12CD34'],
    ['XYZ98765', 'XYZ98765'],
  ])('accepting code %j carries %j', (code, carried) => {
    expect(clean(acceptInvitationSchema, { code })).toEqual({ code: carried });
  });

  it.each(['ab12cd3', ' ab12cd345 ', ''])('accepting code %j is refused', (code) => {
    expect(issuesOf(acceptInvitationSchema, { code })).toEqual(['code: invalid code']);
  });

  it.each([
    [{}, [': nothing to change']],
    [{ role: 'manager' }, []],
    [{ branchIds: [ID_A, ID_A] }, []],
    [{ branchIds: [] }, ['branchIds: too few']],
    [{ branchIds: Array(51).fill(ID_A) }, ['branchIds: too many']],
  ])('member update %j', (input, issues) => {
    expect(issuesOf(memberUpdateSchema, input)).toEqual(issues);
  });

  it('member update keeps repeated branches', () => {
    expect(clean(memberUpdateSchema, { branchIds: [ID_A, ID_A] })).toEqual({ branchIds: [ID_A, ID_A] });
  });
});

it('export asks for national ids only with "1"', () => {
  expect(clean(exportQuerySchema, {})).toEqual({ nationalIds: false });
  expect(clean(exportQuerySchema, { nationalIds: '1' })).toEqual({ nationalIds: true });
  expect(issuesOf(exportQuerySchema, { nationalIds: 'true' })).toEqual(['nationalIds: expected 0 or 1']);
});
