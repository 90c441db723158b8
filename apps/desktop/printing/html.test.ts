// @vitest-environment jsdom
import jsQR from 'jsqr';
import { describe, expect, it } from 'vitest';
import { formatMoney, trackingUrl } from '../domain';
import {
  escapeHtml,
  qrSvg,
  receiptDateTime,
  receiptTexts,
  repairLabelHtml,
  repairReceiptHtml,
  type ReceiptRepair,
} from './html';

const REPAIR_ID = '0f3c2a10-7b7e-4d8e-9c51-2b6a1f0e9d11';

/** A ticket with nothing optional filled in. */
const bare: ReceiptRepair = {
  id: REPAIR_ID,
  ticketNo: 1042,
  createdAt: '2026-12-12T21:30:00Z',
  contact: { name: 'Ayşe Yılmaz', phone: null },
  device: 'iPhone 13 128 GB',
  identifiers: [],
  faults: [],
  faultNote: null,
  accessories: [],
  preexistingDamage: null,
  estimate: null,
  estimateMax: null,
  promisedAt: null,
  promisedUntil: null,
  trackCode: 'K7Q2M9XA',
};

const full: ReceiptRepair = {
  ...bare,
  contact: { name: 'Ayşe Yılmaz', phone: '+905321112233' },
  identifiers: [
    { kind: 'imei', value: '356938035643809' },
    { kind: 'serial', value: 'F2LXK1ABCD' },
  ],
  faults: ['screen_broken', 'battery', 'Arka kamera titriyor'],
  faultNote: 'Düştükten sonra',
  accessories: ['charger', 'Mavi kılıf'],
  preexistingDamage: 'Sol köşede çizik',
  estimate: 150_000,
  estimateMax: 200_000,
  promisedAt: '2026-12-15T09:00:00Z',
  promisedUntil: null,
  promisedAllDay: true,
};

const shop = { name: 'Tekno GSM', branch: 'Merkez', pickupDays: 90 };

const parse = (html: string) => new DOMParser().parseFromString(html, 'text/html');

/** The receipt's table as [label, value] rows. */
function rows(html: string): Array<[string, string]> {
  return [...parse(html).querySelectorAll('.facts tr')].map((tr) => [
    tr.querySelector('th')!.textContent!,
    tr.querySelector('td')!.textContent!,
  ]);
}

/** Reads a QR code back from the SVG as a scanner would: drawn on white with a quiet zone, then decoded. */
function decodeQr(svg: string): string | null {
  const viewBox = /viewBox="0 0 (\d+) (\d+)"/.exec(svg);
  expect(viewBox, 'a scalable view box').not.toBeNull();
  expect(svg).not.toMatch(/<svg[^>]*\s(width|height)=/);
  const side = Number(viewBox![1]);
  const margin = 16;
  const size = side + 2 * margin;
  const pixels = new Uint8ClampedArray(size * size * 4).fill(255);
  const d = /<path fill="#000" d="([^"]*)"/.exec(svg)![1]!;
  for (const [, x, y, w] of d.matchAll(/M(\d+) (\d+)h(\d+)v4h-\d+z/g)) {
    for (let row = Number(y); row < Number(y) + 4; row++) {
      for (let col = Number(x); col < Number(x) + Number(w); col++) {
        const at = ((row + margin) * size + col + margin) * 4;
        pixels[at] = pixels[at + 1] = pixels[at + 2] = 0;
      }
    }
  }
  return jsQR(pixels, size, size)?.data ?? null;
}

describe('escapeHtml', () => {
  it.each([
    ['<b>Ali & "Veli"</b>', '&lt;b&gt;Ali &amp; &quot;Veli&quot;&lt;/b&gt;'],
    ["O'Neil", 'O&#39;Neil'],
    ['&amp;', '&amp;amp;'],
    ['Şükrü', 'Şükrü'],
  ])('%j becomes %j', (text, escaped) => {
    expect(escapeHtml(text)).toBe(escaped);
  });
});

describe('qrSvg', () => {
  it.each(['ULMORA:R:' + REPAIR_ID, trackingUrl('K7Q2M9XA'), 'Şğ ünicode'])(
    'draws a code that reads back as %j',
    (text) => {
      expect(decodeQr(qrSvg(text))).toBe(text);
    },
  );

  it('uses 4 units per module and no quiet zone: a repair payload is version 4 (33 modules) with its finder pattern at the corner', () => {
    const svg = qrSvg('ULMORA:R:' + REPAIR_ID);
    expect(svg).toContain('viewBox="0 0 132 132"');
    expect(svg).toContain('d="M0 0h28v4h-28z');
  });
});

describe('receiptDateTime', () => {
  it('writes the Istanbul day, month, year and time', () => {
    expect(receiptDateTime('2026-12-12T21:30:00Z')).toBe('13 Ara 2026 00:30');
  });
});

describe('record texts print as text on both documents', () => {
  const hostile = '<img src=x onerror="alert(1)"> & \'Ali\'';
  const repair: ReceiptRepair = {
    ...full,
    // The API's answer is not checked: a ticket number may come as any text.
    ticketNo: `${hostile} no` as unknown as number,
    contact: { name: hostile, phone: '+905321112233' },
    device: `${hostile} device`,
    identifiers: [{ kind: 'serial', value: `${hostile} sn` }],
    faults: [`${hostile} fault`],
    faultNote: `${hostile} note`,
    accessories: [`${hostile} accessory`],
    preexistingDamage: `${hostile} damage`,
  };
  const documents = [
    ['label', repairLabelHtml(repair, `${hostile} shop`)],
    ['receipt', repairReceiptHtml(repair, { ...shop, name: `${hostile} shop`, branch: `${hostile} branch` })],
  ] as const;

  it.each(documents)('the %s carries no element from a record', (_name, html) => {
    const doc = parse(html);
    expect(doc.querySelector('img, [onerror]')).toBeNull();
    const text = doc.body.textContent!;
    for (const part of ['', ' device', ' shop', ' no']) expect(text).toContain(hostile + part);
  });

  it.each(documents)('the %s prints the ticket number as text where the number goes', (name, html) => {
    const doc = parse(html);
    const number = doc.querySelector(name === 'label' ? '.ticket' : '.no')!.textContent;
    expect(number).toBe(`${name === 'label' ? '' : 'Fiş '}#${hostile} no`);
  });

  it('the receipt shows every field of the record as typed', () => {
    const text = parse(documents[1][1]).body.textContent!;
    for (const part of [' branch', ' sn', ' fault', ' note', ' accessory', ' damage'])
      expect(text).toContain(hostile + part);
  });
});

describe('repairLabelHtml', () => {
  const label = (repair: ReceiptRepair) => parse(repairLabelHtml(repair, 'Tekno GSM'));

  it('is a 50 x 30 mm page with the ticket, day, customer, device, first fault and shop', () => {
    const html = repairLabelHtml(full, 'Tekno GSM');
    expect(html.startsWith('<!DOCTYPE html>')).toBe(true);
    expect(html).toContain('<meta charset="utf-8">');
    expect(html).toContain('@page { size: 50mm 30mm; margin: 0; }');
    const doc = parse(html);
    expect(doc.querySelector('.ticket')!.textContent).toBe('#1042');
    expect(doc.querySelector('.day')!.textContent).toBe('13 Ara');
    expect(doc.querySelector('.customer')!.textContent).toBe('Ayşe Yılmaz');
    expect(doc.querySelector('.device')!.textContent).toBe('iPhone 13 128 GB');
    expect(doc.querySelector('.faults')!.textContent).toBe('Ekran kırık +2');
    expect(doc.querySelector('.shop')!.textContent).toBe('Tekno GSM');
  });

  it.each([
    [[], null],
    [['battery'], 'Batarya'],
  ])('faults %j show as %j', (faults, text) => {
    expect(label({ ...full, faults }).querySelector('.faults')?.textContent ?? null).toBe(text);
  });

  it('carries the repair QR payload', () => {
    expect(decodeQr(label(full).querySelector('.qr')!.innerHTML)).toBe(`ULMORA:R:${REPAIR_ID}`);
  });

  it('is refused for a ticket whose id is not a UUID, as the ZPL label is', () => {
    expect(() => repairLabelHtml({ ...full, id: `${REPAIR_ID}"><img src=x>` }, 'Tekno GSM')).toThrow(
      'Kaydın kimliği geçersiz; bu kaydın etiketi basılamaz.',
    );
  });
});

describe('repairReceiptHtml', () => {
  it('lists every filled field in order, with all faults', () => {
    expect(rows(repairReceiptHtml(full, shop))).toEqual([
      ['Müşteri', 'Ayşe Yılmaz · 0532 111 22 33'],
      ['Cihaz', 'iPhone 13 128 GB'],
      ['IMEI / seri no', 'IMEI 356938035643809 · SN F2LXK1ABCD'],
      ['Arıza', 'Ekran kırık, Batarya, Arka kamera titriyor'],
      ['Açıklama', 'Düştükten sonra'],
      ['Teslim alınanlar', 'Şarj aleti, Mavi kılıf'],
      ['Önceden var olan hasar', 'Sol köşede çizik'],
      ['Tahmini ücret', `${formatMoney(150_000)} – ${formatMoney(200_000)}`],
      ['Tahmini teslim', '15 Ara Sal'],
    ]);
  });

  it('has only the customer and device rows for a bare ticket', () => {
    expect(rows(repairReceiptHtml(bare, shop))).toEqual([
      ['Müşteri', 'Ayşe Yılmaz'],
      ['Cihaz', 'iPhone 13 128 GB'],
    ]);
  });

  it.each([
    [0, null, formatMoney(0)],
    [150_000, null, formatMoney(150_000)],
    [150_000, 200_000, `${formatMoney(150_000)} – ${formatMoney(200_000)}`],
  ])('an estimate of %d up to %s reads %j', (estimate, estimateMax, text) => {
    expect(rows(repairReceiptHtml({ ...bare, estimate, estimateMax }, shop))).toContainEqual(['Tahmini ücret', text]);
  });

  it('heads with the shop, branch, ticket and intake time, and ends with the terms and signatures', () => {
    const doc = parse(repairReceiptHtml(full, { ...shop, pickupDays: 45 }));
    expect(doc.querySelector('h1')!.textContent).toBe('Tekno GSM');
    expect(doc.querySelector('.branch')!.textContent).toBe('Merkez');
    expect(doc.querySelector('.no')!.textContent).toBe('Fiş #1042');
    expect(doc.querySelector('.when')!.textContent).toBe('13 Ara 2026 00:30');
    const terms = [...doc.querySelectorAll('.terms li')].map((li) => li.textContent);
    expect(terms).toEqual(receiptTexts.terms(45));
    expect(terms[4]).toContain('bildirimden itibaren 45 gün içinde');
    expect([...doc.querySelectorAll('.sign')].map((s) => s.textContent)).toEqual(['Müşteri imzası', 'Teslim alan']);
    expect(repairReceiptHtml(full, shop)).toContain('@page { size: A4; margin: 15mm; }');
  });

  it('prints a tracking QR code that reads back as the link printed under it', () => {
    const doc = parse(repairReceiptHtml(full, shop));
    const url = doc.querySelector('.track .url')!.textContent!;
    expect(url).toBe(trackingUrl('K7Q2M9XA'));
    expect(decodeQr(doc.querySelector('.track .qr')!.innerHTML)).toBe(url);
  });
});
