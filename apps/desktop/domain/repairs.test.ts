import { describe, expect, it } from 'vitest';
import { TRACKING_HOST } from './contract/fields';
import {
  customerStatusMessage,
  effectivePrice,
  isRepairOverdue,
  parseRepairQr,
  repairQrPayload,
  repairStatusMessage,
  trackingUrl,
} from './repairs';

const ID = '3f2b8c1e-4a5d-4e6f-8a7b-9c0d1e2f3a4b';

describe('effectivePrice', () => {
  it.each([
    [{ finalPrice: 0, approvedPrice: 50_000, estimate: 40_000 }, 0],
    [{ finalPrice: null, approvedPrice: 50_000, estimate: 40_000 }, 50_000],
    [{ finalPrice: null, estimate: 40_000 }, 40_000],
    [{ finalPrice: null, approvedPrice: null, estimate: null }, undefined],
    [{}, undefined],
  ])('%j → %j', (repair, price) => {
    expect(effectivePrice(repair)).toBe(price);
  });
});

describe('isRepairOverdue', () => {
  // Promised all day for 13 December: 12:00 UTC is 15:00 in Istanbul.
  const allDay = { promisedAt: '2026-12-13T09:00:00Z', promisedAllDay: true };
  const timed = { promisedAt: '2026-12-13T12:00:00Z', promisedAllDay: false };

  it.each([
    ['all day, 23:59 Istanbul that day', allDay, '2026-12-13T20:59:59Z', false],
    ['all day, 00:00 Istanbul the next day', allDay, '2026-12-13T21:00:00Z', true],
    ['flag absent, judged by days', { promisedAt: '2026-12-13T09:00:00Z' }, '2026-12-13T20:00:00Z', false],
    ['flag absent, the next day', { promisedAt: '2026-12-13T09:00:00Z' }, '2026-12-13T21:00:00Z', true],
    ['timed, at the promised moment', timed, '2026-12-13T12:00:00.000Z', false],
    ['timed, one millisecond later', timed, '2026-12-13T12:00:00.001Z', true],
    ['delivered', { ...timed, deliveredAt: '2026-12-13T13:00:00Z' }, '2026-12-20T00:00:00Z', false],
    ['no promise', {}, '2026-12-20T00:00:00Z', false],
    [
      'a window from yesterday to tomorrow',
      { promisedAt: '2026-12-12T09:00:00Z', promisedUntil: '2026-12-14T09:00:00Z', promisedAllDay: true },
      '2026-12-13T12:00:00Z',
      false,
    ],
    [
      'a timed window whose end has passed',
      { promisedAt: '2026-12-12T09:00:00Z', promisedUntil: '2026-12-13T09:00:00Z', promisedAllDay: false },
      '2026-12-13T09:30:00Z',
      true,
    ],
  ])('%s', (_, repair, now, overdue) => {
    expect(isRepairOverdue(repair, new Date(now))).toBe(overdue);
  });
});

describe('repair QR payload', () => {
  const turkish = (text: string) => text.replace(/:/g, 'Ş').replace(/-/g, '*');

  it('writes the prefix and the id unchanged', () => {
    expect(repairQrPayload(ID)).toBe(`ULMORA:R:${ID}`);
  });

  it.each([
    ['the label text', `ULMORA:R:${ID}`],
    ['the label text in lower case', `ulmora:r:${ID}`],
    ['an upper-case id', `ULMORA:R:${ID.toUpperCase()}`],
    ['a Turkish layout: Ş and *', turkish(`ULMORA:R:${ID}`)],
    ['a Turkish layout in lower case: ş and *', turkish(`ulmora:r:${ID}`).replace(/Ş/g, 'ş')],
    ['mixed colons and hyphens', `ULMORAşR:${ID.replace('-', '*')}`],
    ['the bare R: form', `R:${ID}`],
    ['the bare form with ş', `rş${ID}`],
    ['a trailing slash', `ULMORA:R:${ID}/`],
    ['"://" after the product word', `ULMORA://R:${ID}`],
    ['blanks around it', `  ULMORA:R:${ID}\n`],
  ])('reads %s', (_, scanned) => {
    expect(parseRepairQr(scanned)).toBe(ID);
  });

  it.each([
    ['the id alone', ID],
    ['35 characters', `ULMORA:R:${ID.slice(1)}`],
    ['37 characters', `ULMORA:R:${ID}0`],
    [
      'hyphens in the wrong places',
      `ULMORA:R:${ID.replace(/-/g, '')
        .replace(/^(.{4})/, '$1-')
        .slice(0, 32)}----`,
    ],
    ['36 stars', `ULMORA:R:${'*'.repeat(36)}`],
    ['three slashes', `ULMORA:///R:${ID}`],
    ['another product word', `OTHER:R:${ID}`],
    ['a second trailing slash', `ULMORA:R:${ID}//`],
    ['a non-hex letter', `ULMORA:R:${ID.replace('a', 'g')}`],
    ['an empty text', ''],
  ])('refuses %s', (_, scanned) => {
    expect(parseRepairQr(scanned)).toBeNull();
  });
});

describe('customer messages', () => {
  const base = { name: 'Ayşe', shop: 'Tekno Servis', ticketNo: 1042, device: 'iPhone 13' };
  const tail = 'Fiş no: #1042. – Tekno Servis';

  it.each([
    [
      'received',
      { promised: '5 Oca Pzt' },
      `Merhaba Ayşe, iPhone 13 cihazınızı teslim aldık. Tahmini teslim: 5 Oca Pzt. ${tail}`,
    ],
    ['awaiting_approval', {}, `Merhaba Ayşe, iPhone 13 cihazınızı inceledik. Onaylıyor musunuz? ${tail}`],
    [
      'awaiting_approval',
      { price: '₺1.200' },
      `Merhaba Ayşe, iPhone 13 cihazınızı inceledik. Tamir ücreti ₺1.200. Onaylıyor musunuz? ${tail}`,
    ],
    ['ready', { pickupDays: 0 }, `Merhaba Ayşe, iPhone 13 cihazınız hazır. Mağazamızdan teslim alabilirsiniz. ${tail}`],
    [
      'ready',
      { price: '₺300', pickupDays: 15 },
      `Merhaba Ayşe, iPhone 13 cihazınız hazır. ₺300 ödeyerek mağazamızdan teslim alabilirsiniz. 15 gün içinde teslim alınmayan cihazlardan mağazamız sorumlu değildir. ${tail}`,
    ],
    [
      'delivered',
      { warrantyDays: 0 },
      `Merhaba Ayşe, iPhone 13 cihazınızı teslim ettik. Bizi tercih ettiğiniz için teşekkürler! ${tail}`,
    ],
    [
      'delivered',
      { warrantyDays: 180 },
      `Merhaba Ayşe, iPhone 13 cihazınızı teslim ettik. Tamir 180 gün garantilidir. Bizi tercih ettiğiniz için teşekkürler! ${tail}`,
    ],
    ['returned_unrepaired', {}, `Merhaba Ayşe, iPhone 13 cihazınızı teslim alabilirsiniz (tamir yapılmadı). ${tail}`],
    [
      'in_repair',
      { track: 'https://t/x' },
      'Merhaba Ayşe, iPhone 13 cihazınızın tamirine başladık. Fiş no: #1042. Durumu buradan takip edebilirsiniz: https://t/x – Tekno Servis',
    ],
  ])('%s with %j', (status, extra, message) => {
    expect(customerStatusMessage(status, { ...base, ...extra })).toBe(message);
  });

  it('gives nothing for a status that is not one of the eight', () => {
    expect(customerStatusMessage('lost', base)).toBeUndefined();
    expect(customerStatusMessage('constructor', base)).toBeUndefined();
  });

  const repair = {
    status: 'ready' as const,
    paid: 0,
    ticketNo: 7,
    device: 'Galaxy S21',
    trackCode: 'ab12',
    finalPrice: 120_000,
    contact: { name: 'Ali' },
  };
  const tracked = `Fiş no: #7. Durumu buradan takip edebilirsiniz: https://${TRACKING_HOST}/ab12 – Servis`;

  it.each([
    ['unpaid', 0, '₺1.200 ödeyerek mağazamızdan teslim alabilirsiniz.'],
    ['partly paid', 20_000, '₺1.000 ödeyerek mağazamızdan teslim alabilirsiniz.'],
    ['paid in full', 120_000, 'Mağazamızdan teslim alabilirsiniz.'],
    ['paid beyond the price', 150_000, 'Mağazamızdan teslim alabilirsiniz.'],
  ])('a ready ticket %s names what is still to pay', (_, paid, sentence) => {
    expect(repairStatusMessage({ ...repair, paid }, 'Servis', 15)).toBe(
      `Merhaba Ali, Galaxy S21 cihazınız hazır. ${sentence} 15 gün içinde teslim alınmayan cihazlardan mağazamız sorumlu değildir. ${tracked}`,
    );
  });

  it('quotes the whole price for approval and the promise in Istanbul', () => {
    const waiting = {
      ...repair,
      status: 'awaiting_approval' as const,
      paid: 50_000,
      finalPrice: null,
      approvedPrice: null,
      estimate: 80_000,
    };
    expect(repairStatusMessage(waiting, 'Servis')).toContain('Tamir ücreti ₺800.');
    const received = {
      ...repair,
      status: 'received' as const,
      promisedAt: '2026-01-05T11:05:00Z',
      promisedAllDay: false,
    };
    expect(repairStatusMessage(received, 'Servis')).toContain('Tahmini teslim: 5 Oca Pzt 14:05.');
  });

  it('builds the tracking link on the tracking host', () => {
    expect(trackingUrl('k9Xr2')).toBe(`https://${TRACKING_HOST}/k9Xr2`);
  });
});
