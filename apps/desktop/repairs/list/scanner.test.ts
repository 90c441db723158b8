import { describe, expect, it } from 'vitest';
import { repairQrPayload } from '../../domain';
import { scannerAction } from './scanner';

const ID = '3f2a9c4e-7b1d-4e8a-9c0f-1a2b3c4d5e6f';
const IMEI = '356938035643809';

describe('the scanner rule', () => {
  it.each<[string, string, ReturnType<typeof scannerAction>]>([
    ['the label text', repairQrPayload(ID), { open: ID }],
    ['the label typed through a Turkish layout', `ULMORAŞRŞ${ID.replaceAll('-', '*')}`, { open: ID }],
    ['the lower-case form with a trailing slash', `ulmoraşrş${ID.replaceAll('-', '*')}/`, { open: ID }],
    ['the bare "R:" form', `R:${ID}`, { open: ID }],
    ['an id alone is searched, not opened', ID, { search: ID }],
    ['the first IMEI among other characters', `IMEI1:${IMEI} / IMEI2: 490154203237518`, { search: IMEI }],
    ['a plain search, trimmed', '  Ayşe  ', { search: 'Ayşe' }],
  ])('%s', (_name, text, action) => {
    expect(scannerAction(text)).toEqual(action);
  });
});
