import { describe, expect, it } from 'vitest';
import { analyticsTexts } from './analyticsTexts';
import { contactTexts } from './contactTexts';
import { exportTexts } from './exportTexts';
import { moneyTexts, type MoneyKindFilter } from './moneyTexts';
import { summaryTexts } from './summaryTexts';

describe('contact sentences', () => {
  it.each([
    [contactTexts.newNamed('ali'), '"ali" adıyla yeni kişi'],
    [
      contactTexts.deleteConfirm('Ayşe Yılmaz'),
      'Ayşe Yılmaz silinsin mi? Geçmiş tamirleri ve ödemeleri kayıtlarda kalır.',
    ],
    [contactTexts.visits(3), '3 tamir'],
  ])('%s', (actual, expected) => {
    expect(actual).toBe(expected);
  });
});

describe('home summary sentences', () => {
  it.each([
    [summaryTexts.units(14), '14 adet'],
    [summaryTexts.seeAll(7), 'Tümünü gör (7)'],
  ])('%s', (actual, expected) => {
    expect(actual).toBe(expected);
  });
});

describe('analytics trend', () => {
  it('compares with the previous 30 days unless told otherwise', () => {
    expect(analyticsTexts.trend(true, '%20')).toBe('↑ %20 · önceki 30 güne göre');
  });

  it.each([
    [true, '₺14.000', '7d', '↑ ₺14.000 · önceki 7 güne göre'],
    [false, '%12', '12w', '↓ %12 · önceki 3 aya göre'],
    [false, '%3', '12m', '↓ %3 · önceki yıla göre'],
  ] as const)('up %s, %s against range %s', (up, change, range, expected) => {
    expect(analyticsTexts.trend(up, change, analyticsTexts.previous[range])).toBe(expected);
  });
});

describe('analytics figures', () => {
  it.each([
    [0, '0 gün'],
    [12, '12 gün'],
    [2.5, '2,5 gün'],
    [1234, '1.234 gün'],
  ])('days(%d) writes the number the tr-TR way', (n, expected) => {
    expect(analyticsTexts.days(n)).toBe(expected);
  });

  it.each([
    [0, 'Bugünkü borç'],
    [0.6, 'Bugünkü borç'],
    [1, '1 gündür bekleyen borç var'],
    [120, '120 gündür bekleyen borç var'],
  ])('debtorSub(%d)', (days, expected) => {
    expect(analyticsTexts.debtorSub(days)).toBe(expected);
  });

  it.each([
    [analyticsTexts.cell('Salı', 9, 3), 'Salı 09:00 · 3 işlem'],
    [analyticsTexts.cell('Pazartesi', 0, 1), 'Pazartesi 00:00 · 1 işlem'],
    [analyticsTexts.cell('Pazar', 23, 12), 'Pazar 23:00 · 12 işlem'],
    [analyticsTexts.busiest('Cumartesi', 17), 'En yoğun: Cumartesi 17:00'],
    [analyticsTexts.busiest('Salı', 7), 'En yoğun: Salı 07:00'],
  ])('%s writes the hour with two digits', (actual, expected) => {
    expect(actual).toBe(expected);
  });

  it.each([
    [analyticsTexts.onTimeSub(7, 9), '9 sözden 7'],
    [analyticsTexts.running('Bu ay'), 'Bu ay · devam ediyor'],
    [analyticsTexts.units(5), '5 adet'],
    [analyticsTexts.modelCaption(4, '₺3.200'), '4 adet · ₺3.200 kâr'],
    [analyticsTexts.ageCaption(6, '₺48.000'), '6 cihaz · ₺48.000'],
    [analyticsTexts.stuck(2, '₺15.500'), '2 cihaz 90 günden uzun süredir satılmadı; ₺15.500 bağlı.'],
  ])('%s', (actual, expected) => {
    expect(actual).toBe(expected);
  });
});

describe('income and expense sentences', () => {
  it.each<[MoneyKindFilter, boolean, boolean, string]>([
    ['all', false, false, 'Henüz gelir ya da gider yok.'],
    ['income', false, false, 'Henüz gelir yok.'],
    ['expense', false, false, 'Henüz gider yok.'],
    ['expense', true, false, 'Henüz bu kategoride kayıt yok.'],
    ['all', false, true, 'Bugün girdiğiniz gelir ya da gider yok.'],
    ['income', false, true, 'Bugün girdiğiniz gelir yok.'],
    ['income', true, true, 'Bugün girdiğiniz bu kategoride kayıt yok.'],
  ])('empty(%s, category %s, staff %s)', (filter, byCategory, staff, expected) => {
    expect(moneyTexts.empty(filter, byCategory, staff)).toBe(expected);
  });

  it.each([
    [moneyTexts.saved(true), 'Gelir kaydedildi'],
    [moneyTexts.saved(false), 'Gider kaydedildi'],
    [moneyTexts.monthTotals('₺12.500', '₺4.250,50'), 'Gelir ₺12.500 · Gider ₺4.250,50'],
  ])('%s', (actual, expected) => {
    expect(actual).toBe(expected);
  });
});

describe('export sentences', () => {
  it('names the selected branch in the scope line', () => {
    expect(exportTexts.scopeBranch('Kadıköy')).toBe('Kadıköy şubesinin kayıtları (kişiler tüm şubeler için)');
  });
});
