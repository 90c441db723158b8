import { describe, expect, it } from 'vitest';
import {
  defaultLabelSetup,
  labelDate,
  labelDots,
  LabelIdError,
  repairLabelData,
  ZPL_FIELD_BYTES,
  zplEscape,
  zplHeader,
  zplRepairLabel,
  zplTestLabel,
  type LabelSetup,
  type RepairLabel,
} from './zpl';

const REPAIR_ID = '0f3c2a10-7b7e-4d8e-9c51-2b6a1f0e9d11';

const label: RepairLabel = {
  repairId: REPAIR_ID,
  ticketNo: 1042,
  createdAt: '2026-12-12T21:30:00Z', // 00:30 on the 13th in Istanbul
  customer: 'Ayşe Yılmaz',
  device: 'iPhone 13 128 GB',
  faults: ['Ekran kırık', 'Batarya', 'Kamera'],
  shopName: 'Tekno GSM',
};

const setup = (over: Partial<LabelSetup>): LabelSetup => ({ ...defaultLabelSetup, ...over });
const lines = (zpl: string) => zpl.split('\n');
/** The lines of the label's text fields, keyed by their text. */
const fieldLine = (zpl: string, text: string) => lines(zpl).find((line) => line.endsWith(`^FH^FD${text}^FS`));

describe('labelDots', () => {
  it.each([
    [setup({}), 464, 320],
    [setup({ dpi: 300 }), 685, 472],
    [setup({ widthMm: 50, heightMm: 30 }), 400, 240],
    [setup({ widthMm: 15, heightMm: 15 }), 120, 120],
    [setup({ dpi: 300, widthMm: 104, heightMm: 104 }), 1228, 1228],
  ])('%o is %i x %i dots', (s, width, height) => {
    expect(labelDots(s)).toMatchObject({ width, height });
  });
});

describe('zplHeader', () => {
  it('starts a UTF-8 label of the roll size with the media, darkness and neutral orientation', () => {
    expect(zplHeader(defaultLabelSetup)).toEqual([
      '^XA',
      '^CI28',
      '^MTD',
      '^MD0',
      '^PW464',
      '^LL320',
      '^LH0,0',
      '^LS0',
      '^LT0',
      '^PON',
      '^PMN',
      '^LRN',
    ]);
  });

  it.each([
    [0, '^MD0'],
    [10, '^MD10'],
    [-5, '^MD-5'],
    [2.5, '^MD3'],
    [-2.5, '^MD-2'],
    [45, '^MD30'],
    [-45, '^MD-30'],
    [Number.NaN, '^MD0'],
  ])('darkness %s is sent as %s', (darkness, command) => {
    expect(zplHeader(setup({ darkness }))[3]).toBe(command);
  });

  it('says ribbon media with ^MTT', () => {
    expect(zplHeader(setup({ media: 'ribbon' }))[2]).toBe('^MTT');
  });
});

describe('zplEscape', () => {
  it.each([
    ['a^b_c', 'a_5Eb_5Fc'],
    ['~JC', '_7EJC'],
    ['Ali\nVeli', 'Ali Veli'],
    ['Ali\r\n\r\nVeli', 'Ali Veli'],
    ['a\r\nb\nc', 'a b c'],
    ['_5E', '_5F5E'],
    ['Şişli Çağrı', 'Şişli Çağrı'],
    // RS and DLE are the printer's other command prefixes; no control byte goes out as it is.
    ['Ali\u001eXZ\u0010JR', 'Ali_1EXZ_10JR'],
    ['a\u0000b\tc\u001fd\u007fe', 'a_00b_09c_1Fd_7Fe'],
    // A field block reads \& as a line break and \\ as one backslash.
    ['C:\\yedek \\& not', 'C:\\\\yedek \\\\& not'],
    ['a\ud800b', 'a\ufffdb'],
    ['🙂', '🙂'],
  ])('%j becomes %j', (text, escaped) => {
    expect(zplEscape(text)).toBe(escaped);
  });

  it.each([
    ['plain letters', 'a', 1],
    ['Turkish letters of two bytes', 'ş', 2],
    ['carets, sent as three bytes each', '^', 3],
    ['emoji of four bytes', '🙂', 4],
  ])(
    'cuts a field of %s that the printer would not take, whole characters and escapes only, with "…"',
    (_name, unit, bytes) => {
      const long = unit.repeat(ZPL_FIELD_BYTES + 1);
      const cut = zplEscape(long);
      const sent = new TextEncoder().encode(cut).length;
      expect(cut.endsWith('…')).toBe(true);
      expect(sent).toBeLessThanOrEqual(ZPL_FIELD_BYTES);
      expect(sent).toBeGreaterThan(ZPL_FIELD_BYTES - 3 - bytes);
      expect(cut.slice(0, -1)).toBe(zplEscape(unit).repeat((cut.length - 1) / zplEscape(unit).length));
    },
  );

  it('leaves a field that fits exactly as it is', () => {
    const exact = 'a'.repeat(ZPL_FIELD_BYTES);
    expect(zplEscape(exact)).toBe(exact);
    expect(zplEscape(`${exact}b`)).toBe(`${'a'.repeat(ZPL_FIELD_BYTES - 3)}…`);
  });
});

describe('labelDate', () => {
  it('gives the Istanbul day and short month', () => {
    expect(labelDate('2026-12-12T21:30:00Z')).toBe('13 Ara');
    expect(labelDate('2026-01-05T09:00:00Z')).toBe('5 Oca');
  });
});

describe('zplRepairLabel', () => {
  it('lays the default 58 x 40 mm roll out as the reference table says', () => {
    expect(lines(zplRepairLabel(label))).toEqual([
      ...zplHeader(defaultLabelSetup),
      `^FO9,45^BQN,2,5^FDMA,ULMORA:R:${REPAIR_ID}^FS`,
      '^FO183,19^A0N,39,39^FB151,1,0,L^FH^FD#1042^FS',
      '^FO334,29^A0N,23,23^FB118,1,0,L^FH^FD13 Ara^FS',
      '^FO183,75^A0N,28,28^FB269,1,0,L^FH^FDAyşe Yılmaz^FS',
      '^FO183,115^A0N,23,23^FB269,2,0,L^FH^FDiPhone 13 128 GB^FS',
      '^FO183,181^A0N,23,23^FB269,1,0,L^FH^FDEkran kırık +2^FS',
      '^FO183,275^A0N,19,19^FB269,1,0,L^FH^FDTekno GSM^FS',
      '^XZ',
    ]);
  });

  it('is the reference grid itself on a 50 x 30 mm roll at 203 dpi', () => {
    const zpl = zplRepairLabel(label, setup({ widthMm: 50, heightMm: 30 }));
    expect(lines(zpl).slice(12, -1)).toEqual([
      `^FO8,34^BQN,2,4^FDMA,ULMORA:R:${REPAIR_ID}^FS`,
      '^FO158,14^A0N,34,34^FB130,1,0,L^FH^FD#1042^FS',
      '^FO288,22^A0N,20,20^FB102,1,0,L^FH^FD13 Ara^FS',
      '^FO158,56^A0N,24,24^FB232,1,0,L^FH^FDAyşe Yılmaz^FS',
      '^FO158,86^A0N,20,20^FB232,2,0,L^FH^FDiPhone 13 128 GB^FS',
      '^FO158,136^A0N,20,20^FB232,1,0,L^FH^FDEkran kırık +2^FS',
      '^FO158,206^A0N,16,16^FB232,1,0,L^FH^FDTekno GSM^FS',
    ]);
  });

  it.each([
    [
      'the smallest roll keeps fonts at 12 dots and the QR code at 2',
      setup({ widthMm: 15, heightMm: 15 }),
      2,
      [12, 12, 12, 12, 12, 12],
    ],
    ['300 dpi scales up', setup({ dpi: 300 }), 7, [58, 34, 41, 34, 34, 27]],
    [
      'the largest roll reaches the QR ceiling of 10',
      setup({ dpi: 300, widthMm: 104, heightMm: 104 }),
      10,
      [104, 61, 74, 61, 61, 49],
    ],
  ])('%s', (_name, s, magnification, fonts) => {
    const zpl = zplRepairLabel(label, s);
    expect(zpl).toContain(`^BQN,2,${magnification}^FDMA,`);
    expect([...zpl.matchAll(/\^A0N,(\d+),\1/g)].map((m) => Number(m[1]))).toEqual(fonts);
  });

  it('escapes record texts inside ^FH fields and keeps them on one line', () => {
    const zpl = zplRepairLabel({ ...label, customer: 'Ali\nVeli', device: 'a^b_c', shopName: '~JA Dükkân' });
    expect(fieldLine(zpl, 'Ali Veli')).toBeDefined();
    expect(fieldLine(zpl, 'a_5Eb_5Fc')).toBeDefined();
    expect(fieldLine(zpl, '_7EJA Dükkân')).toBeDefined();
    // No record text can start a command: every caret is one of ours.
    expect(lines(zpl)).toHaveLength(20);
    expect(zpl).not.toMatch(/~/);
  });

  it('lets no value of the ticket end the label or send a command, the ticket number and day included', () => {
    const hostile = '^FS^XZ~JA^XA\r\n_';
    const zpl = zplRepairLabel({
      ...label,
      ticketNo: hostile as unknown as number,
      createdAt: hostile,
      customer: hostile,
      device: hostile,
      faults: [hostile, hostile],
      shopName: hostile,
    });
    expect(lines(zpl)).toHaveLength(20);
    expect(zpl.match(/\^XA/g)).toHaveLength(1);
    expect(zpl.match(/\^XZ/g)).toHaveLength(1);
    expect(zpl).not.toMatch(/~/);
    expect(fieldLine(zpl, '#_5EFS_5EXZ_7EJA_5EXA _5F')).toBeDefined();
  });

  it('sends no control byte of a record text, so the alternate prefixes RS and DLE start no command', () => {
    const name = 'Ali\u001eFS\u001eXZ\u001eXA\u001eFO0,0\u0010JR';
    const zpl = zplRepairLabel({
      ...label,
      customer: name,
      device: `iPhone\u0010JR`,
      faults: ['\u001eXZ'],
      shopName: 'Tekno\u001eXZ',
    });
    const controls = [...zpl].filter((ch) => ch !== '\n' && (ch < ' ' || ch === '\u007f'));
    expect(controls).toEqual([]);
    expect(fieldLine(zpl, 'Ali_1EFS_1EXZ_1EXA_1EFO0,0_10JR')).toBeDefined();
    expect(fieldLine(zpl, 'iPhone_10JR')).toBeDefined();
    expect(fieldLine(zpl, '_1EXZ')).toBeDefined();
    expect(fieldLine(zpl, 'Tekno_1EXZ')).toBeDefined();
    expect(lines(zpl)).toHaveLength(20);
  });

  it('keeps a label whose texts are far too long within what the printer takes', () => {
    const long = 'Ş'.repeat(4_000);
    const zpl = zplRepairLabel({ ...label, customer: long, device: long, faults: [long], shopName: long });
    expect(new TextEncoder().encode(zpl).length).toBeLessThan(65_536);
    for (const line of lines(zpl).filter((l) => l.includes('^FH^FD'))) {
      const data = line.slice(line.indexOf('^FH^FD') + 6, -3);
      expect(new TextEncoder().encode(data).length).toBeLessThanOrEqual(ZPL_FIELD_BYTES);
    }
    expect(zpl.match(/…\^FS/g)).toHaveLength(4);
  });

  it.each([
    ['the cancel-all command', '^FS^XZ~JA^XA'],
    ['a UUID followed by a command', `${REPAIR_ID}^FS~JA`],
    ['a UUID followed by a line break', `${REPAIR_ID}\n`],
    ['a UUID one digit short', REPAIR_ID.slice(0, -1)],
    ['a UUID with its hyphens moved', REPAIR_ID.replace('-', '').replace('7b7e', '7b7e-')],
    ['an empty id', ''],
    ['no id at all', undefined],
  ])('refuses to build a label for %s, with the sentence to show', (_name, repairId) => {
    const build = () => zplRepairLabel({ ...label, repairId: repairId as string });
    expect(build).toThrow(LabelIdError);
    expect(build).toThrow('Kaydın kimliği geçersiz; bu kaydın etiketi basılamaz.');
  });

  it('takes a UUID written in capitals, as it is', () => {
    const upper = REPAIR_ID.toUpperCase();
    expect(zplRepairLabel({ ...label, repairId: upper })).toContain(`^FDMA,ULMORA:R:${upper}^FS`);
  });

  it.each([
    [[], null],
    [['Batarya'], 'Batarya'],
    [['Batarya', 'Kamera'], 'Batarya +1'],
  ])('faults %j print as %j', (faults, text) => {
    const zpl = zplRepairLabel({ ...label, faults });
    const faultLine = lines(zpl).find((line) => line.startsWith('^FO183,181'));
    expect(faultLine ?? null).toBe(text === null ? null : `^FO183,181^A0N,23,23^FB269,1,0,L^FH^FD${text}^FS`);
  });

  it('ends without a line feed', () => {
    expect(zplRepairLabel(label).endsWith('^XZ')).toBe(true);
  });
});

describe('repairLabelData', () => {
  it('takes the customer from the contact and labels fault codes, keeping typed faults', () => {
    const data = repairLabelData(
      {
        id: REPAIR_ID,
        ticketNo: 7,
        createdAt: '2026-12-01T10:00:00Z',
        device: 'Galaxy S23',
        faults: ['screen_broken', 'Kapak sesi geliyor', 'toString'],
        contact: { name: 'Mehmet Demir' },
      },
      'Tekno GSM',
    );
    expect(data).toEqual({
      repairId: REPAIR_ID,
      ticketNo: 7,
      createdAt: '2026-12-01T10:00:00Z',
      customer: 'Mehmet Demir',
      device: 'Galaxy S23',
      faults: ['Ekran kırık', 'Kapak sesi geliyor', 'toString'],
      shopName: 'Tekno GSM',
    });
  });
});

describe('zplTestLabel', () => {
  it('frames the default roll, rules it every 10 mm up to 50 and names its size', () => {
    expect(lines(zplTestLabel())).toEqual([
      ...zplHeader(defaultLabelSetup),
      '^FO0,0^GB464,320,4^FS',
      '^FO0,0^GB2,107,2^FS',
      '^FO4,85^A0N,20,20^FD0^FS',
      '^FO80,0^GB2,107,2^FS',
      '^FO84,85^A0N,20,20^FD10^FS',
      '^FO160,0^GB2,107,2^FS',
      '^FO164,85^A0N,20,20^FD20^FS',
      '^FO240,0^GB2,107,2^FS',
      '^FO244,85^A0N,20,20^FD30^FS',
      '^FO320,0^GB2,107,2^FS',
      '^FO324,85^A0N,20,20^FD40^FS',
      '^FO400,0^GB2,107,2^FS',
      '^FO404,85^A0N,20,20^FD50^FS',
      '^FO0,160^A0N,26,26^FB464,1,0,C^FH^FDUlmora test 58×40 mm^FS',
      '^FO0,194^A0N,26,26^FB464,1,0,C^FDŞĞÜİÖÇ şğüıöç^FS',
      '^XZ',
    ]);
  });

  it('keeps the last tick of a 50 mm roll on the label', () => {
    const zpl = zplTestLabel(setup({ widthMm: 50, heightMm: 30 }));
    expect(zpl).toContain('^FO398,0^GB2,80,2^FS');
    expect(zpl).toContain('^FO402,58^A0N,20,20^FD50^FS');
    expect(zpl).not.toContain('^FO400,0');
  });
});
