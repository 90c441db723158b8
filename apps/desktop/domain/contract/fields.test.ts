import { describe, expect, it } from 'vitest';
import { z } from 'zod';
import {
  blankAbsent,
  blankNull,
  day,
  email,
  instant,
  moduleList,
  newIdempotencyKey,
  notLater,
  object,
  offset,
  phone,
  queryFlag,
  trimmedText,
  uuid,
  withoutAbsent,
} from './fields';

const accepts = (schema: z.ZodType, value: unknown) => schema.safeParse(value).success;
const messages = (schema: z.ZodType, value: unknown) =>
  schema.safeParse(value).error?.issues.map((issue) => issue.message) ?? [];

describe('UUID', () => {
  it.each([
    ['3f2b8c1e-4a5d-4e6f-8a7b-9c0d1e2f3a4b', true],
    ['3F2B8C1E-4A5D-4E6F-BA7B-9C0D1E2F3A4B', true],
    ['3f2b8c1e-4a5d-1e6f-8a7b-9c0d1e2f3a4b', true],
    ['3f2b8c1e-4a5d-8e6f-8a7b-9c0d1e2f3a4b', true],
    ['00000000-0000-0000-0000-000000000000', true],
    ['ffffffff-ffff-ffff-ffff-ffffffffffff', true],
    ['3f2b8c1e-4a5d-0e6f-8a7b-9c0d1e2f3a4b', false], // version 0
    ['3f2b8c1e-4a5d-9e6f-8a7b-9c0d1e2f3a4b', false], // version 9
    ['3f2b8c1e-4a5d-4e6f-ca7b-9c0d1e2f3a4b', false], // variant c
    ['3f2b8c1e4a5d4e6f8a7b9c0d1e2f3a4b', false],
    ['3f2b8c1e-4a5d-4e6f-8a7b-9c0d1e2f3a4', false],
    [' 3f2b8c1e-4a5d-4e6f-8a7b-9c0d1e2f3a4b', false],
  ])('%s → %s', (value, ok) => {
    expect(accepts(uuid(), value)).toBe(ok);
  });
});

describe('day', () => {
  it.each([
    ['2024-02-29', true],
    ['2000-02-29', true],
    ['2025-12-31', true],
    ['2025-02-29', false],
    ['1900-02-29', false],
    ['2025-04-31', false],
    ['2025-13-01', false],
    ['2025-00-10', false],
    ['2025-01-00', false],
    ['2025-1-05', false],
    ['2025-01-05T00:00:00Z', false],
  ])('%s → %s', (value, ok) => {
    expect(accepts(day(), value)).toBe(ok);
  });
});

describe('instant', () => {
  it.each([
    ['2026-12-13T09:30:00Z', true],
    ['2026-12-13T09:30Z', true],
    ['2026-12-13T09:30:00.123456789Z', true],
    ['2026-12-13T09:30:00+03:00', true],
    ['2026-12-13T09:30-05:30', true],
    ['2026-12-13T09:30:00', false], // no zone
    ['2026-12-13T09:30:00+0300', false],
    ['2026-12-13T24:00:00Z', false],
    ['2026-02-30T09:30:00Z', false],
    ['2026-12-13 09:30:00Z', false],
    ['2026-12-13', false],
  ])('%s → %s', (value, ok) => {
    expect(accepts(instant(), value)).toBe(ok);
  });

  it('compares windows as instants across offsets and beyond milliseconds', () => {
    expect(notLater('2026-12-13T12:00:00+03:00', '2026-12-13T09:00:00Z')).toBe(true); // the same moment
    expect(notLater('2026-12-13T12:00:01+03:00', '2026-12-13T09:00:00Z')).toBe(false);
    expect(notLater('2026-12-13T09:00:00.0001Z', '2026-12-13T09:00:00.0002Z')).toBe(true);
    expect(notLater('2026-12-13T09:00:00.00020Z', '2026-12-13T09:00:00.0001Z')).toBe(false);
  });
});

describe('e-mail', () => {
  it('is carried trimmed and lower-cased', () => {
    expect(email().parse('  Ayse.Yilmaz@Example.COM ')).toBe('ayse.yilmaz@example.com');
  });

  it.each([
    ["o'neil+shop@mail.example.com.tr", true],
    ['a_b-c@x-y.io', true],
    ['a..b@example.com', false],
    ['.ab@example.com', false],
    ['ab.@example.com', false],
    ["ab'@example.com", false],
    ['ab@-example.com', false],
    ['ab@example.c', false],
    ['ab@example', false],
    ['ab@@example.com', false],
    ['ayşe@example.com', false],
  ])('%s → %s', (value, ok) => {
    expect(accepts(email(), value)).toBe(ok);
  });

  it('applies the length bound to the cleaned address', () => {
    const local = 'a'.repeat(64);
    const long = `${local}@${'b'.repeat(180)}.com`; // 249 characters
    expect(accepts(email(254), `  ${long}  `)).toBe(true);
    expect(accepts(email(254), `${local}@${'b'.repeat(190)}.com`)).toBe(false);
  });
});

describe('phone, blank-absent and blank-null texts', () => {
  const absent = object({ phone: blankAbsent(phone()) }).transform(withoutAbsent);
  const nulled = object({ phone: blankNull(phone()) });

  it.each([
    [{ phone: '0532 111 22 33' }, { phone: '+905321112233' }],
    [{ phone: '   ' }, {}],
    [{ phone: '' }, {}],
    [{}, {}],
  ])('blank-absent %j → %j', (input, output) => {
    expect(absent.parse(input)).toStrictEqual(output);
  });

  it.each([
    [{ phone: ' ' }, { phone: null }],
    [{ phone: null }, { phone: null }],
    [{ phone: '+44 20 7946 0958' }, { phone: '+442079460958' }],
  ])('blank-null %j → %j', (input, output) => {
    expect(nulled.parse(input)).toStrictEqual(output);
  });

  it('names the failing field "invalid phone"', () => {
    expect(messages(absent, { phone: '12' })).toEqual(['invalid phone']);
    expect(messages(nulled, { phone: '0612 111 22 33' })).toEqual(['invalid phone']);
    expect(messages(nulled, {})).toEqual(['required']);
  });
});

describe('query kinds', () => {
  it.each([
    [undefined, 0],
    ['0', 0],
    ['120', 120],
    ['5000', 5000],
    [40, 40],
  ])('offset %j reads as %d', (value, expected) => {
    expect(offset().parse(value)).toBe(expected);
  });

  it.each(['5001', '-1', '1.5', 1.5, -1, '', 'abc', ' 5'])('offset %j is refused', (value) => {
    expect(accepts(offset(), value)).toBe(false);
  });

  it.each([
    [undefined, false],
    ['0', false],
    ['1', true],
  ])('query flag %j reads as %s', (value, expected) => {
    expect(queryFlag().parse(value)).toBe(expected);
  });

  it.each(['true', 'yes', '2', true])('query flag %j is refused', (value) => {
    expect(accepts(queryFlag(), value)).toBe(false);
  });
});

describe('texts', () => {
  it('counts the trimmed text', () => {
    expect(trimmedText(2, 5).parse('  ab  ')).toBe('ab');
    expect(messages(trimmedText(2, 5), '  a  ')).toEqual(['too short']);
    expect(messages(trimmedText(2, 5), 'abcdef')).toEqual(['too long']);
  });

  it('counts UTF-16 code units', () => {
    expect(accepts(trimmedText(0, 2), '😀')).toBe(true);
    expect(accepts(trimmedText(0, 2), '😀a')).toBe(false);
  });
});

describe('module list', () => {
  it.each([
    [
      ['products', 'repairs', 'products'],
      ['repairs', 'products'],
    ],
    [['devices'], ['devices']],
    [
      ['products', 'devices', 'repairs'],
      ['repairs', 'devices', 'products'],
    ],
  ])('%j → %j', (input, output) => {
    expect(moduleList().parse(input)).toEqual(output);
  });

  it.each([[[]], [['repairs', 'devices', 'products', 'repairs']], [['stock']]])('refuses %j', (input) => {
    expect(accepts(moduleList(), input)).toBe(false);
  });
});

it('makes a fresh version 4 idempotency key each time', () => {
  const first = newIdempotencyKey();
  expect(first).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  expect(newIdempotencyKey()).not.toBe(first);
});
