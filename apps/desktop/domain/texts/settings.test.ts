import { afterEach, describe, expect, it } from 'vitest';
import { auditEventTitle } from './auditLogTexts';
import { deleteAccountTexts } from './deleteAccountTexts';
import { inviteTexts } from './inviteTexts';
import { addMonths, formatMonth, operatorFinanceTexts } from './operatorFinanceTexts';
import { platformAdminTexts } from './platformAdminTexts';
import { serviceSettingsTexts } from './serviceSettingsTexts';
import { teamTexts } from './teamTexts';

describe('settings sentences', () => {
  it.each([
    [serviceSettingsTexts.range(0, 730), '0 ile 730 gün arasında bir sayı girin.'],
    [serviceSettingsTexts.range(1, 365), '1 ile 365 gün arasında bir sayı girin.'],
    [serviceSettingsTexts.days(90), '90 gün'],
    [teamTexts.otherBranches(2), '+2 diğer şube'],
    [teamTexts.removeConfirm('Ali Veli'), 'Ali Veli işletmeden çıkarılsın mı? Geçmiş kayıtlarda adı kalır.'],
    [teamTexts.joined('03.02.2026'), 'Katılım: 03.02.2026'],
    [inviteTexts.codeExpires('20.12.2026'), '20.12.2026 tarihine kadar geçerli, tek kullanımlık.'],
    [inviteTexts.cancelConfirm('K7Q2MX4P'), 'K7Q2MX4P kodu iptal edilsin mi? Bu kodla artık katılınamaz.'],
    [
      inviteTexts.shareMessage('Tekno GSM', 'K7Q2MX4P'),
      'Tekno GSM sizi Ulmora\'ya davet ediyor. Uygulamayı açıp "Davet kodum var" deyin ve bu kodu girin: K7Q2MX4P',
    ],
  ])('%s', (actual, expected) => {
    expect(actual).toBe(expected);
  });

  it.each([
    [-3, 'Son gün'],
    [0, 'Son gün'],
    [1, 'Son gün'],
    [2, '2 gün kaldı'],
    [7, '7 gün kaldı'],
  ])('daysLeft(%i)', (n, expected) => {
    expect(inviteTexts.daysLeft(n)).toBe(expected);
  });

  it('takes "sil" in any case as the confirmation word under Turkish casing, but not a dotless capital I', () => {
    const accepts = (typed: string) => typed.trim().toLocaleUpperCase('tr-TR') === deleteAccountTexts.confirmWord;
    expect(accepts('sil')).toBe(true);
    expect(accepts(' Sil ')).toBe(true);
    expect(accepts('SİL')).toBe(true);
    expect(accepts('SIL')).toBe(false);
  });
});

describe('back-office sentences', () => {
  it.each([
    [platformAdminTexts.shopCount(2), '2 işletme'],
    [platformAdminTexts.counts(3, 12), '3 şube · 12 kişi'],
    [platformAdminTexts.owner('sahip@example.com'), 'Sahip: sahip@example.com'],
    [platformAdminTexts.owner(null), 'Sahip: —'],
    [platformAdminTexts.owner(''), 'Sahip: —'],
    [platformAdminTexts.lastActivity('12.12.2026'), 'Son işlem: 12.12.2026'],
    [platformAdminTexts.created('01.05.2025'), 'Açılış: 01.05.2025'],
    [platformAdminTexts.signedUp('01.05.2025'), 'Kayıt: 01.05.2025'],
    [platformAdminTexts.deletedOn('10.12.2026'), 'Silindi: 10.12.2026'],
    [platformAdminTexts.statNewThisWeek(4), 'Bu hafta +4'],
    [platformAdminTexts.closeConfirm('Ali Veli'), 'Ali Veli hesabı kapatılsın mı? Bu kişi bir daha giriş yapamaz.'],
    [platformAdminTexts.deleteShopConfirm('Tekno GSM'), 'Tekno GSM silinsin mi? Üyeleri bu işletmeye artık giremez.'],
    [operatorFinanceTexts.usdLine('1200', '310'), '$1200 gelir · $310 gider'],
    [operatorFinanceTexts.total('₺250.000', 40), 'Toplam ₺250.000 · nakit oranı %40'],
    [operatorFinanceTexts.total('₺0', 0), 'Toplam ₺0 · nakit oranı %0'],
    [operatorFinanceTexts.removeConfirm('Ay sonu bakiyesi'), 'Ay sonu bakiyesi kaydı silinsin mi?'],
    [operatorFinanceTexts.monthLine('₺9.000', '₺1.500'), 'Gelir ₺9.000 · Gider ₺1.500'],
  ])('%s', (actual, expected) => {
    expect(actual).toBe(expected);
  });
});

describe('auditEventTitle', () => {
  it.each<[string, Record<string, unknown> | null, boolean, string]>([
    ['shop.delete_shop', {}, false, 'İşletmeyi sildi'],
    ['shop.admin_view', null, false, 'İşletmenin içine baktı'],
    ['user.set_sales', { isSales: true }, false, 'Satış ekibine ekledi'],
    ['user.set_sales', { isSales: false }, false, 'Satış ekibinden çıkardı'],
    ['user.delete_request', {}, true, 'Hesabını sildi'],
    ['user.delete_request', {}, false, 'Hesabı kapattı'],
  ])('%s', (kind, changes, actorIsTarget, title) => {
    expect(auditEventTitle(kind, changes, actorIsTarget)).toEqual({ title });
  });

  it.each<[string, Record<string, unknown> | null | undefined]>([
    ['shop.rename', { name: 'Yeni ad' }],
    ['toString', undefined],
    ['constructor', null],
    ['', {}],
    // A sales change without a readable value names the kind rather than guess.
    ['user.set_sales', { isSales: 'yes' }],
    ['user.set_sales', null],
  ])('shows %j as its own title, without detail', (kind, changes) => {
    expect(auditEventTitle(kind, changes, false)).toEqual({ title: kind });
  });
});

describe('finance book months', () => {
  const zone = process.env.TZ;
  afterEach(() => {
    if (zone === undefined) delete process.env.TZ;
    else process.env.TZ = zone;
  });

  it.each([
    ['2026-03', 'Mart 2026'],
    ['2026-01', 'Ocak 2026'],
    ['2026-12', 'Aralık 2026'],
    ['2025-08', 'Ağustos 2025'],
  ])('formatMonth(%s)', (month, expected) => {
    expect(formatMonth(month)).toBe(expected);
  });

  it.each(['Pacific/Honolulu', 'America/New_York', 'UTC', 'Europe/Istanbul', 'Pacific/Kiritimati'])(
    'names the same month on a computer in %s',
    (timeZone) => {
      process.env.TZ = timeZone;
      expect(formatMonth('2026-01')).toBe('Ocak 2026');
      expect(formatMonth('2026-12')).toBe('Aralık 2026');
      expect(addMonths('2026-12', 1)).toBe('2027-01');
      expect(addMonths('2026-03', -1)).toBe('2026-02');
    },
  );

  it.each([
    ['2026-12', 1, '2027-01'],
    ['2026-01', -1, '2025-12'],
    ['2026-05', 0, '2026-05'],
    ['2026-05', 13, '2027-06'],
    ['2026-05', -17, '2024-12'],
    ['2026-02', 1, '2026-03'],
    ['0099-12', 1, '0100-01'],
  ])('addMonths(%s, %i)', (month, n, expected) => {
    expect(addMonths(month, n)).toBe(expected);
  });

  it.each(['2026-13', '2026-00', '2026-3', 'Mart', ''])('leaves a text that is no month, %j, as it is', (text) => {
    expect(formatMonth(text)).toBe(text);
    expect(addMonths(text, 1)).toBe(text);
  });
});
