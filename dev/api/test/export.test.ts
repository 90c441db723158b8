import ExcelJS from 'exceljs';
import JSZip from 'jszip';
import { SaxesParser } from 'saxes';
import { describe, expect, it } from 'vitest';
import { BESIKTAS, MERKEZ, NOW, SHOP, VERSION, as, signIn, standIn } from './helpers.ts';

/** The spreadsheet export: what the workbook holds, for whom, and what never goes in. */

const shop = (path: string) => `/v1/shops/${SHOP}${path}`;

async function download(
  s: ReturnType<typeof standIn>,
  account: 'owner' | 'manager' | 'staff',
  query = '',
  headers: Record<string, string> = {},
) {
  const { access_token } = await signIn(s, account);
  const response = await s.app.request(shop(`/export${query}`), {
    headers: { authorization: `Bearer ${access_token}`, 'x-desktop-version': VERSION, ...headers },
  });
  return response;
}

async function workbookOf(response: Response) {
  expect(response.status).toBe(200);
  const workbook = new ExcelJS.Workbook();
  await workbook.xlsx.load(await response.arrayBuffer());
  return workbook;
}

/** A sheet as its header row and its data rows, each cell as its plain value. */
function table(workbook: ExcelJS.Workbook, name: string) {
  const ws = workbook.getWorksheet(name);
  if (!ws) throw new Error(`no sheet ${name}`);
  const rows: unknown[][] = [];
  ws.eachRow((row) => rows.push((row.values as unknown[]).slice(1)));
  const [header, ...data] = rows;
  return { header: header as string[], data, ws };
}

describe('the spreadsheet export', () => {
  it('gives the owner one workbook of contacts, devices, purchases, sales, repairs and payments', async () => {
    const s = standIn();
    const response = await download(s, 'owner', '?nationalIds=0');
    expect(response.headers.get('content-type')).toBe(
      'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
    );
    const workbook = await workbookOf(response);
    expect(workbook.worksheets.map((ws) => ws.name)).toEqual([
      'Kişiler',
      'Cihazlar',
      'Alımlar',
      'Satışlar',
      'Servisler',
      'Ödemeler',
    ]);

    const owner = await as(s, 'owner');
    const contacts = (await owner.get(shop('/contacts?sort=nameAsc'))).body.contacts as Array<{
      name: string;
      balance: number;
    }>;
    const sheet = table(workbook, 'Kişiler');
    expect(sheet.header).toEqual(['Ad soyad', 'Telefon', 'E-posta', 'Bakiye', 'Eklendiği gün']);
    expect(sheet.data).toHaveLength(contacts.length);
    const supplier = contacts.find((c) => c.name === 'Yedek Parça Deposu')!;
    const row = sheet.data.find((r) => r[0] === supplier.name)!;
    expect(row[1]).toBe('0216 555 66 77');
    expect(row[3]).toBe(supplier.balance / 100);
    expect(sheet.ws.getColumn(4).numFmt).toBe('#,##0.00 "₺"');

    const repairs = table(workbook, 'Servisler');
    expect(repairs.data).toHaveLength(s.store.state.repairs.filter((r) => r.shopId === SHOP).length);
    // Newest ticket first, its status by its Turkish label.
    const ticketNos = repairs.data.map((r) => r[0] as number);
    expect(ticketNos).toEqual([...ticketNos].sort((a, b) => b - a));
    expect(repairs.data.every((r) => typeof r[6] === 'string' && !/_/.test(r[6] as string))).toBe(true);
    expect(table(workbook, 'Alımlar').header).not.toContain('TC kimlik no');
  });

  it('adds the sellers’ national ids only when asked for', async () => {
    const s = standIn();
    const without = table(await workbookOf(await download(s, 'owner')), 'Alımlar');
    expect(without.header).not.toContain('TC kimlik no');
    const withIds = table(await workbookOf(await download(s, 'owner', '?nationalIds=1')), 'Alımlar');
    const column = withIds.header.indexOf('TC kimlik no');
    expect(column).toBeGreaterThan(0);
    const ids = withIds.data.map((r) => r[column]).filter((v) => typeof v === 'string');
    expect(ids.length).toBeGreaterThan(0);
    for (const id of ids) expect(id).toMatch(/^[1-9][0-9]{10}$/);
  });

  it('never holds a device passcode', async () => {
    const s = standIn();
    const passcodes = s.store.state.repairs.flatMap((r) => (r.passcode ? [r.passcode.value] : []));
    expect(passcodes.length).toBeGreaterThan(0);
    const workbook = await workbookOf(await download(s, 'owner', '?nationalIds=1'));
    const texts: string[] = [];
    for (const ws of workbook.worksheets) ws.eachRow((row) => row.eachCell((cell) => texts.push(String(cell.value))));
    for (const passcode of passcodes) expect(texts.some((text) => text.includes(passcode))).toBe(false);
  });

  it('narrows every sheet but the contacts to the branch the request names', async () => {
    const s = standIn();
    const merkez = await workbookOf(await download(s, 'owner', '', { 'x-branch-id': MERKEZ }));
    const besiktas = await workbookOf(await download(s, 'owner', '', { 'x-branch-id': BESIKTAS }));
    const all = await workbookOf(await download(s, 'owner'));
    for (const name of ['Servisler', 'Ödemeler', 'Cihazlar']) {
      const a = table(merkez, name);
      const b = table(besiktas, name);
      const branch = a.header.indexOf('Şube');
      expect(new Set(a.data.map((r) => r[branch]))).toEqual(new Set(['Merkez']));
      expect(new Set(b.data.map((r) => r[branch]))).toEqual(new Set(['Beşiktaş']));
      expect(a.data.length + b.data.length).toBe(table(all, name).data.length);
    }
    expect(table(merkez, 'Kişiler').data).toHaveLength(table(all, 'Kişiler').data.length);
  });

  it('writes a name that looks like a formula as text', async () => {
    const s = standIn();
    const owner = await as(s, 'owner');
    const name = '=HYPERLINK("http://127.0.0.1/x","Tıkla")';
    expect((await owner.post(shop('/contacts'), { name, phone: '0532 765 43 21' })).status).toBe(200);
    const sheet = table(await workbookOf(await download(s, 'owner')), 'Kişiler');
    let found = 0;
    sheet.ws.eachRow((row) => {
      const cell = row.getCell(1);
      if (typeof cell.value === 'string' && cell.value.startsWith('=')) {
        found += 1;
        expect(cell.type).toBe(ExcelJS.ValueType.String);
        expect(cell.formula).toBeUndefined();
      }
    });
    expect(found).toBe(1);
  });

  it('writes a name holding the format’s own character escape so that it reads back as typed', async () => {
    const s = standIn();
    const owner = await as(s, 'owner');
    const typed = [
      'Ayşe _x0007_ Kaya',
      'Servis_x000D_Tamir',
      // Lower-case hex digits are the same escape to a spreadsheet program.
      'Kod _x000a_ 12',
      // Two escapes that share an underscore, and the escape of an underscore itself.
      'Parça _x0041_x0042_',
      'Depo _x005F_',
      // Not four hex digits: no escape, written as it is.
      'Not _x00G1_ _x123_',
    ];
    for (const name of typed) expect((await owner.post(shop('/contacts'), { name })).status).toBe(200);
    const bytes = await (await download(s, 'owner')).arrayBuffer();

    const names = new Set(table(await workbookOf(new Response(bytes)), 'Kişiler').data.map((row) => row[0]));
    for (const name of typed) expect(names).toContain(name);

    // As a spreadsheet program reads the stored text: every "_xHHHH_", in any case, left to right.
    const zip = await JSZip.loadAsync(bytes);
    const stored = await zip.file('xl/sharedStrings.xml')!.async('string');
    const read = [...stored.matchAll(/<t[^>]*>([^<]*)<\/t>/g)].map(([, text]) =>
      text!.replace(/_x([0-9a-f]{4})_/gi, (_, hex: string) => String.fromCharCode(parseInt(hex, 16))),
    );
    for (const name of typed) expect(read).toContain(name);
  });

  it.each(['manager', 'staff'] as const)('is refused to a %s', async (account) => {
    const response = await download(standIn(), account);
    expect(response.status).toBe(403);
    expect(await response.json()).toEqual({ error: { code: 'forbidden', details: { reason: 'role' } } });
  });
});

describe('the workbook of older records', () => {
  /** Every XML part of the file, read by a parser that refuses what is not well-formed. */
  async function parseEveryPart(bytes: ArrayBuffer): Promise<string[]> {
    const zip = await JSZip.loadAsync(bytes);
    const parts = Object.values(zip.files).filter((file) => !file.dir && /\.(xml|rels)$/.test(file.name));
    expect(parts.length).toBeGreaterThan(5);
    const texts: string[] = [];
    for (const part of parts) {
      const parser = new SaxesParser({ xmlns: true });
      const errors: string[] = [];
      parser.on('error', (error) => errors.push(`${part.name}: ${error.message}`));
      parser.on('text', (text) => texts.push(text));
      parser.write(await part.async('string')).close();
      expect(errors).toEqual([]);
    }
    return texts;
  }

  it('stays well-formed whatever characters the records hold', async () => {
    const s = standIn();
    const { state } = s.store;
    // Written before the texts were checked: a noncharacter, control characters, a lone surrogate half.
    const contact = state.contacts.find((c) => c.shopId === SHOP && !c.deletedAt)!;
    contact.name = 'Ayşe\ufffe Kaya\u001b';
    state.branches.find((b) => b.id === MERKEZ)!.name = 'Merkez\u0001';
    const sale = state.sales.find((x) => x.shopId === SHOP)!;
    sale.voidedAt = NOW.toISOString();
    sale.voidReason = 'Yanlış\ud800 kayıt\uffff';
    const repair = state.repairs.find((r) => r.shopId === SHOP)!;
    repair.faults = [...repair.faults, 'Ekran\u000bkırık\tçizik'];

    const response = await download(s, 'owner');
    expect(response.status).toBe(200);
    const texts = await parseEveryPart(await response.arrayBuffer());
    expect(texts).toContain('Ayşe\ufffd Kaya\ufffd');
    expect(texts).toContain('Merkez\ufffd');
    expect(texts).toContain('İptal: Yanlış\ufffd kayıt\ufffd');
    // A tab is a character XML holds: it stays.
    expect(texts.some((text) => text.includes('Ekran\ufffdkırık\tçizik'))).toBe(true);
  });
});
