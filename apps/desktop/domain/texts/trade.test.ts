import { describe, expect, it } from 'vitest';
import { dealWizardTexts } from './dealWizardTexts';
import { deviceTexts } from './deviceTexts';
import { productTexts } from './productTexts';

// Stands in for the caller's day formatter, so these tests only see the rule.
const dotted = (day: string) => day.split('-').reverse().join('.');

describe('device warranty chip', () => {
  it.each([
    [0, 'Yok'],
    [30, '1 ay'],
    [45, '2 ay'],
    [90, '3 ay'],
    [180, '6 ay'],
    [364, '12 ay'],
    [365, '1 yıl'],
    [730, '1 yıl'],
    // Below half a month the rounding would say "0 ay" for a real warranty.
    [10, '1 ay'],
  ])('%i days read %s', (days, expected) => {
    expect(deviceTexts.warrantyChip(days)).toBe(expected);
  });
});

describe('Turkish-SIM days of an imported device', () => {
  it.each([
    [40, false, 'Kalan: ~40 gün'],
    [40, true, 'Kalan: ~40+ gün'],
    [1, true, 'Kalan: ~1+ gün'],
    [0, true, 'SIM süresi bilinmiyor'],
    [0, false, 'Kapanmış olabilir'],
    [-5, false, 'Kapanmış olabilir'],
  ])('simLeft(%i, %s)', (daysLeft, noFirstUseDay, expected) => {
    expect(deviceTexts.simLeft(daysLeft, noFirstUseDay)).toBe(expected);
  });

  it.each([
    [40, false, "Yurt dışı cihaz: Türk SIM ile ~40 gün kaldı (her IMEI'nin ayrı süresi var). Alıcıya söyleyin."],
    [40, true, "Yurt dışı cihaz: Türk SIM ile ~40+ gün kaldı (her IMEI'nin ayrı süresi var). Alıcıya söyleyin."],
    [0, true, 'Yurt dışı cihaz: Türk SIM ile ne kadar kaldığı bilinmiyor. Alıcıya söyleyin.'],
    [0, false, 'Yurt dışı cihaz: Türk SIM ile süresi dolmuş olabilir. Alıcıya söyleyin.'],
  ])('simNotice(%i, %s)', (daysLeft, noFirstUseDay, expected) => {
    expect(deviceTexts.simNotice(daysLeft, noFirstUseDay)).toBe(expected);
  });

  it.each<[number | null, string | null, string]>([
    [null, '2026-10-01', 'Bilinmiyor'],
    [null, null, 'Bilinmiyor'],
    [38, '2026-10-01', '~38 gün kaldı'],
    [0, '2026-06-01', 'Dolmuş olabilir'],
    [120, null, 'Kullanılmadı · ~120 gün'],
  ])('imeiSim(%s, %s)', (daysLeft, simSince, expected) => {
    expect(deviceTexts.imeiSim(daysLeft, simSince)).toBe(expected);
  });

  it.each<[string | null, boolean, string]>([
    ['14.03.2027', true, 'Kayıtlı · her hat çalışır'],
    ['14.03.2027', false, "Kayıtlı · 14.03.2027'e kadar sadece kayıt sahibinin hattı"],
    [null, false, 'Kayıtlı · tarih bilinmiyor, kayıt sahibine bağlı sayılır'],
  ])('registeredText(%s, %s)', (lockedUntil, anyLine, expected) => {
    expect(deviceTexts.registeredText(lockedUntil, anyLine)).toBe(expected);
  });

  it.each<[string | null, string]>([
    ['14.03.2027', 'IMEI kaydı 14.03.2027 tarihine kadar sadece kayıt sahibinin hattıyla çalışır. Müşteriye söyleyin.'],
    [
      null,
      'IMEI kayıtlı, kayıt tarihi bilinmiyor: 3 yıl dolmadıysa sadece kayıt sahibinin hattıyla çalışır. Müşteriye söyleyin.',
    ],
  ])('lockNotice(%s)', (until, expected) => {
    expect(deviceTexts.lockNotice(until)).toBe(expected);
  });
});

describe('device labels and rows', () => {
  it.each([
    [0, 1, 'IMEI'],
    [0, 2, 'IMEI 1'],
    [1, 2, 'IMEI 2'],
  ])('imeiLabel(%i, %i) numbers the IMEIs only when there are several', (index, count, expected) => {
    expect(deviceTexts.imeiLabel(index, count)).toBe(expected);
  });

  it.each([
    ['2026-03-01', '2026-12-13', 'Bitti · 01.03.2026'],
    ['2026-12-12', '2026-12-13', 'Bitti · 12.12.2026'],
    ['2026-12-13', '2026-12-13', '13.12.2026'],
    ['2027-06-30', '2026-12-13', '30.06.2027'],
  ])('warrantyEndLabel(%s) on %s', (end, today, expected) => {
    expect(deviceTexts.warrantyEndLabel(end, today, dotted)).toBe(expected);
  });

  it.each([
    ['light_scratches', false, 'Hafif çizik'],
    ['light_scratches', true, 'Yenilenmiş · Hafif çizik'],
    ['faulty', false, 'Arızalı'],
    ['flawless', true, 'Yenilenmiş · Kusursuz'],
  ] as const)('conditionText(%s, %s) takes the condition labels', (condition, refurbished, expected) => {
    expect(deviceTexts.conditionText(condition, refurbished)).toBe(expected);
  });

  it.each([
    [deviceTexts.saleRow('Ayşe Yılmaz'), 'Satış · Ayşe Yılmaz'],
    [deviceTexts.saleRow(null), 'Satış · Kapıdan müşteri'],
    [deviceTexts.purchaseRow('Mehmet Demir'), 'Alış · Mehmet Demir'],
    [deviceTexts.warrantyDays(90), '90 gün garanti'],
    [deviceTexts.step(2, 5), 'Adım 2/5'],
    [deviceTexts.simFirstUsed('01.10.2026'), 'İlk kullanım: 01.10.2026'],
    [deviceTexts.edevletModelLine('Apple · iPhone 13'), 'e-Devlet: Apple · iPhone 13'],
    [deviceTexts.overpaid('₺200'), 'Girilen ödeme toplamdan ₺200 fazla. Tutarı düzeltin.'],
  ])('%s', (actual, expected) => {
    expect(actual).toBe(expected);
  });
});

describe('product and basket sentences', () => {
  it.each([
    [productTexts.newNamed('Kılıf'), '"Kılıf" adıyla yeni ürün'],
    [productTexts.units(3), '3 adet'],
    [productTexts.inStock(4), 'stokta 4'],
    [productTexts.current(0), 'Şu an 0 adet'],
    [productTexts.lineOf(4, '₺12,50'), '4 × ₺12,50'],
    [productTexts.belowMinWarn('₺150'), 'Minimum fiyatın (₺150) altında.'],
    [productTexts.onlyLeft('Şarj aleti', 2), 'Şarj aleti: bu şubede stokta yalnızca 2 adet var.'],
    [
      productTexts.voidShort('Kılıf', 3),
      'Kılıf: bu alıştaki 3 adet artık stokta yok (satılmış ya da düzeltilmiş). Önce stoğu düzeltin.',
    ],
    [productTexts.openBasket(2), 'Sepetin tamamı (+2 ürün)'],
  ])('%s', (actual, expected) => {
    expect(actual).toBe(expected);
  });
});

describe('wizard counters', () => {
  it.each([
    [dealWizardTexts.productCount(2, 5), '2 çeşit · 5 adet'],
    [dealWizardTexts.basketCount(3, 4), '3 kalem · 4 adet'],
    [dealWizardTexts.partlyOwed('₺200'), '₺200 borç'],
    [dealWizardTexts.missing(['Şube', 'Satıcı', 'Cihaz']), 'Eksik: Şube, Satıcı, Cihaz'],
  ])('%s', (actual, expected) => {
    expect(actual).toBe(expected);
  });
});
