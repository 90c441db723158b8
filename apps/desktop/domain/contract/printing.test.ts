import { describe, expect, it } from 'vitest';
import {
  claimJobSchema,
  createPrintJobSchema,
  finishJobSchema,
  printCounterDeviceSchema,
  releaseCounterSchema,
  takeCounterSchema,
} from './printing';
import { clean, ID_A, ID_B, issuesOf } from './testing';

const device = { id: ID_A, name: 'Kasa', os: 'windows', printer: 'Zebra ZD220' };

describe('the computer that holds a print counter', () => {
  it.each([
    [
      { ...device, name: '  Kasa  ' },
      { ...device, name: 'Kasa' },
    ],
    [
      { ...device, printer: '   ' },
      { ...device, printer: null },
    ],
    [
      { ...device, printer: null },
      { ...device, printer: null },
    ],
    [
      { ...device, printer: 'p'.repeat(120) },
      { ...device, printer: 'p'.repeat(120) },
    ],
  ])('%j is carried as %j', (input, cleaned) => {
    expect(clean(printCounterDeviceSchema, input)).toEqual(cleaned);
  });

  it.each([
    [{ ...device, name: ' ' }, ['name: too short']],
    [{ ...device, name: 'n'.repeat(81) }, ['name: too long']],
    [{ ...device, os: 'linux' }, ['os: unknown code']],
    [{ ...device, printer: 'p'.repeat(121) }, ['printer: too long']],
    [{ ...device, id: 'this-computer' }, ['id: invalid uuid']],
  ])('%j is refused', (input, issues) => {
    expect(issuesOf(printCounterDeviceSchema, input)).toEqual(issues);
  });

  it('is checked inside the take and claim bodies', () => {
    for (const schema of [takeCounterSchema, claimJobSchema]) {
      expect(issuesOf(schema, { branchId: ID_B, device })).toEqual([]);
      expect(issuesOf(schema, { branchId: ID_B, device: { ...device, os: 'linux' } })).toEqual([
        'device.os: unknown code',
      ]);
    }
    expect(issuesOf(releaseCounterSchema, { branchId: ID_B, deviceId: 'x' })).toEqual(['deviceId: invalid uuid']);
  });
});

describe('a phone job', () => {
  it('is a repair label unless it says otherwise, and no other kind exists', () => {
    expect(clean(createPrintJobSchema, { repairId: ID_A })).toEqual({ repairId: ID_A, kind: 'repair_label' });
    expect(issuesOf(createPrintJobSchema, { repairId: ID_A, kind: 'receipt' })).toEqual(['kind: unknown code']);
  });

  it('finishes printed, or failed with a trimmed text of at most 300 characters', () => {
    expect(clean(finishJobSchema, { ok: true })).toEqual({ ok: true });
    expect(clean(finishJobSchema, { ok: false, error: ' Yazıcı kapalı. ' })).toEqual({
      ok: false,
      error: 'Yazıcı kapalı.',
    });
    expect(issuesOf(finishJobSchema, { ok: false, error: 'e'.repeat(301) })).toEqual(['error: too long']);
    expect(issuesOf(finishJobSchema, { ok: 'yes' })).toEqual(['ok: expected true or false']);
  });
});
