import { describe, expect, it } from 'vitest';
import { modelTexts } from './modelTexts';
import { newRepairTexts } from './newRepairTexts';
import { printTexts } from './printTexts';
import { repairActionTexts } from './repairActionTexts';

describe('repair action sentences', () => {
  it.each([
    [repairActionTexts.moveTo('Tamirde'), 'Aşama: Tamirde'],
    [
      repairActionTexts.voidConfirm('₺150'),
      '₺150 tutarındaki ödeme iptal edilsin mi? Kayıt silinmez, üstü çizili kalır; tutar müşterinin hesabına geri eklenir.',
    ],
    [
      repairActionTexts.voidAccountPayment('₺50'),
      '₺50 tutarındaki hareket iptal edilsin mi? Kayıt silinmez, üstü çizili kalır ve bakiyeden düşülür.',
    ],
    [repairActionTexts.paidSoFar('₺300'), 'Ödenen: ₺300'],
    [repairActionTexts.overpaid('₺200'), 'Fazla alınan: ₺200'],
    [repairActionTexts.refundNow('₺200'), 'Alınan kapora son fiyattan fazla: ₺200 iade edilecek.'],
    [
      repairActionTexts.keepCredit('₺200'),
      '₺200 müşterinin hesabında alacak olarak kalır; iade edilebilir ya da sonraki işlerden düşülür.',
    ],
    [repairActionTexts.toCredit('₺200'), 'Kalan ₺200 veresiye olarak müşterinin hesabına yazılacak.'],
  ])('%s', (actual, expected) => {
    expect(actual).toBe(expected);
  });
});

describe('intake wizard sentences', () => {
  it.each([
    [0, 'İlk kez geliyor'],
    [1, 'Daha önce 1 kez geldi'],
    [12, 'Daha önce 12 kez geldi'],
  ])('visits(%i)', (n, expected) => {
    expect(newRepairTexts.visits(n)).toBe(expected);
  });

  it.each([
    ['Apple iPhone 13 · 128 GB', 0, 'Bu cihaz kayıtlı: Apple iPhone 13 · 128 GB'],
    ['Apple iPhone 13 · 128 GB', 1, 'Bu cihaz kayıtlı: Apple iPhone 13 · 128 GB · 1 tamir'],
    ['Samsung S23', 4, 'Bu cihaz kayıtlı: Samsung S23 · 4 tamir'],
  ])('knownDevice(%s, %i) leaves the repair count out when it is 0', (device, repairs, expected) => {
    expect(newRepairTexts.knownDevice(device, repairs)).toBe(expected);
  });

  it('quotes the typed text with ASCII double quotes in the new-customer button', () => {
    expect(newRepairTexts.newNamed('Ayşe Yılmaz')).toBe('"Ayşe Yılmaz" adıyla yeni müşteri');
  });

  it('asks about warranty coverage with the earlier ticket, its faults and end day', () => {
    expect(newRepairTexts.covered(1042, 'Ekran kırık, Batarya', '12.09.2027')).toBe(
      'Bu cihaz garantide: #1042 (Ekran kırık, Batarya), 12.09.2027 tarihine kadar. Bu arıza garanti kapsamında mı?',
    );
  });

  it.each([
    [newRepairTexts.warrantyUntil('12.09.2027'), 'Garanti 12.09.2027 tarihine kadar'],
    [newRepairTexts.patternDots(5), '5 nokta'],
    [newRepairTexts.faultCount(3), '3 arıza'],
    [newRepairTexts.missing(['Müşteri', 'Cihaz']), 'Eksik: Müşteri, Cihaz'],
    [newRepairTexts.missing(['Arızalar']), 'Eksik: Arızalar'],
  ])('%s', (actual, expected) => {
    expect(actual).toBe(expected);
  });
});

describe('printing sentences', () => {
  it.each([
    [printTexts.queuePrinted(1042), '#1042 etiketi basıldı'],
    [printTexts.queueFailed(7), '#7 etiketi basılamadı'],
    [printTexts.status.elsewhere('KASA-PC'), 'Telefondan yazdırma KASA-PC bilgisayarında'],
    [
      printTexts.takeBody('KASA-PC · Windows · Zebra GK420d · Ali Veli · şu an açık'),
      'Bu şubede telefondan yazdırma şu an başka bir bilgisayarda açık: KASA-PC · Windows · Zebra GK420d · Ali Veli · şu an açık. Taşırsanız telefondan gönderilen etiketler bundan sonra bu bilgisayardan çıkar.',
    ],
  ])('%s', (actual, expected) => {
    expect(actual).toBe(expected);
  });

  it('starts the offline problem in lower case, after the printer name the screen puts in front', () => {
    const text = printTexts.status.printer_offline;
    expect(text.charAt(0)).toBe(text.charAt(0).toLocaleLowerCase('tr-TR'));
    expect(text.charAt(0)).not.toBe(text.charAt(0).toLocaleUpperCase('tr-TR'));
  });
});

describe('device model sentences', () => {
  it.each([
    [modelTexts.used(3), '3 cihaz kaydında kullanılıyor'],
    [modelTexts.removeConfirm('Apple iPhone 13'), 'Apple iPhone 13 işletmenizin model listesinden silinsin mi?'],
  ])('%s', (actual, expected) => {
    expect(actual).toBe(expected);
  });
});
