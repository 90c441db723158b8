import { describe, expect, it } from 'vitest';
import { notificationKinds } from '../enums';
import {
  adminShopListQuerySchema,
  adminUserListQuerySchema,
  auditQuerySchema,
  financeEntrySchema,
  financeMonthQuerySchema,
  financeSnapshotSchema,
  notificationKindsSchema,
  notificationPayloadSchema,
  pushTokenSchema,
  salesRoleSchema,
} from './platform';
import { clean, ID_A, ID_B, issuesOf } from './testing';

describe('back-office lists and actions', () => {
  it.each([
    [adminShopListQuerySchema, { q: '  Tekno ', sort: 'activity', extra: '1' }, { q: 'Tekno', sort: 'activity' }],
    [adminShopListQuerySchema, {}, {}],
    [adminUserListQuerySchema, { filter: 'no_shop', sort: 'oldest' }, { filter: 'no_shop', sort: 'oldest' }],
    [auditQuerySchema, { before: ID_A }, { before: ID_A }],
    [salesRoleSchema, { isSales: false }, { isSales: false }],
  ] as const)('%#: cleans %j', (schema, input, cleaned) => {
    expect(clean(schema, input)).toEqual(cleaned);
  });

  it.each([
    [adminShopListQuerySchema, { q: 'x'.repeat(81) }, ['q: too long']],
    [adminShopListQuerySchema, { sort: 'oldest' }, ['sort: unknown code']],
    [adminUserListQuerySchema, { filter: 'admins' }, ['filter: unknown code']],
    [auditQuerySchema, { before: 'page-2' }, ['before: invalid uuid']],
    [salesRoleSchema, { isSales: 'true' }, ['isSales: expected true or false']],
    [salesRoleSchema, {}, ['isSales: required']],
  ] as const)('%#: refuses %j', (schema, input, issues) => {
    expect(issuesOf(schema, input)).toEqual(issues);
  });
});

describe('finance book', () => {
  it.each([
    ['2025-01', []],
    ['2025-12', []],
    ['2025-13', ['month: invalid month']],
    ['2025-00', ['month: invalid month']],
    ['2025-1', ['month: invalid month']],
  ])('month %s', (month, issues) => {
    expect(issuesOf(financeMonthQuerySchema, { month })).toEqual(issues);
  });

  const entry = { kind: 'expense', name: ' Sunucu ', amount: 4_999, currency: 'USD', day: '2026-12-01' };
  it.each([
    [entry, []],
    [{ ...entry, amount: 0 }, ['amount: too small']],
    [{ ...entry, amount: 10_000_000_001 }, ['amount: too large']],
    [{ ...entry, currency: 'EUR' }, ['currency: unknown code']],
    [{ ...entry, day: '2026-02-30' }, ['day: invalid day']],
  ])('entry %j', (input, issues) => {
    expect(issuesOf(financeEntrySchema, input)).toEqual(issues);
  });

  it('a snapshot may be all zero but not above its bound', () => {
    expect(issuesOf(financeSnapshotSchema, { assets: 0, cash: 0, currency: 'TRY' })).toEqual([]);
    expect(issuesOf(financeSnapshotSchema, { assets: 10_000_000_000_001, cash: 0, currency: 'TRY' })).toEqual([
      'assets: too large',
    ]);
  });
});

describe('phone notifications', () => {
  it('kinds follow the repair statuses, delivery last', () => {
    expect(notificationKinds).toHaveLength(10);
    expect(notificationKinds.at(-1)).toBe('repair_delivered');
  });

  it.each([
    [[], []],
    [[...notificationKinds], []],
    [[...notificationKinds, 'sale'], ['kinds: too many']],
    [['repair_unknown'], ['kinds.0: unknown code']],
  ])('a choice of %j kinds', (kinds, issues) => {
    expect(issuesOf(notificationKindsSchema, { kinds })).toEqual(issues);
  });

  const token = (id: string) => ({ installationId: ID_A, token: `ExponentPushToken[${id}]`, platform: 'android' });
  it.each([
    [token('abc_DEF-123'), []],
    [{ ...token('x'), token: 'ExpoPushToken[x]' }, []],
    [token('a'.repeat(200 - 'ExponentPushToken[]'.length)), []],
    [token('a'.repeat(201 - 'ExponentPushToken[]'.length)), ['token: too long']],
    [token('a b'), ['token: invalid token']],
    [{ ...token('x'), token: 'PushToken[x]' }, ['token: invalid token']],
    [{ ...token('x'), token: 'ExpoPushToken[x] ' }, ['token: invalid token']],
    [{ ...token('x'), platform: 'web' }, ['platform: unknown code']],
  ])('push token %j', (input, issues) => {
    expect(issuesOf(pushTokenSchema, input)).toEqual(issues);
  });

  it('a notification names the screen to open', () => {
    const payload = {
      kind: 'repair_ready',
      shopId: ID_A,
      branchId: ID_B,
      recipientId: ID_A,
      screen: 'repair',
      id: ID_B,
    };
    expect(issuesOf(notificationPayloadSchema, payload)).toEqual([]);
    expect(issuesOf(notificationPayloadSchema, { ...payload, screen: 'home' })).toEqual(['screen: unknown code']);
  });
});
