/**
 * Request types of the platform back-office (the lists of every shop and
 * user, the sales-team switch, the audit log and the operator's own finance
 * book, kept by platform staff) and of the phones' push notifications. The
 * desktop program sends no notification requests; they are here because the
 * API accepts them.
 */
import type { z } from 'zod';
import { adminShopSorts, adminUserFilters, adminUserSorts, financeCurrencies, notificationKinds } from '../enums';
import { code, day, flag, integer, list, month, object, searchText, text, trimmedText, uuid } from './fields';

/** Query of GET /v1/admin/shops; the search box sends its text only when it holds something. */
export const adminShopListQuerySchema = object({
  q: searchText(80).optional(),
  sort: code(adminShopSorts).optional(),
});
export type AdminShopListQuery = z.input<typeof adminShopListQuerySchema>;

/** Query of GET /v1/admin/users. */
export const adminUserListQuerySchema = object({
  q: searchText(80).optional(),
  filter: code(adminUserFilters).optional(),
  sort: code(adminUserSorts).optional(),
});
export type AdminUserListQuery = z.input<typeof adminUserListQuerySchema>;

/** Query of GET /v1/admin/audit: from the second page on, the `next` cursor of the page before. */
export const auditQuerySchema = object({
  before: uuid().optional(),
});
export type AuditQuery = z.input<typeof auditQuerySchema>;

/** Body of PUT /v1/admin/users/:userId/sales. */
export const salesRoleSchema = object({
  isSales: flag(),
});
export type SalesRoleInput = z.input<typeof salesRoleSchema>;

export const financeEntryKinds = ['expense', 'income'] as const;
export type FinanceEntryKind = (typeof financeEntryKinds)[number];

/** Body of POST /v1/admin/finance/entries; amounts in hundredths of the currency. */
export const financeEntrySchema = object({
  kind: code(financeEntryKinds),
  name: trimmedText(1, 80),
  amount: integer(1, 10_000_000_000),
  currency: code(financeCurrencies),
  day: day(),
  note: trimmedText(0, 200).optional(),
});
export type FinanceEntryInput = z.input<typeof financeEntrySchema>;

/** Body of PUT /v1/admin/finance/snapshots/:period: the balance at a month's end. */
export const financeSnapshotSchema = object({
  assets: integer(0, 10_000_000_000_000),
  cash: integer(0, 10_000_000_000_000),
  currency: code(financeCurrencies),
  note: trimmedText(0, 200).optional(),
});
export type FinanceSnapshotInput = z.input<typeof financeSnapshotSchema>;

/** Query of GET /v1/admin/finance. */
export const financeMonthQuerySchema = object({
  month: month(),
});
export type FinanceMonthQuery = z.input<typeof financeMonthQuerySchema>;

export const pushPlatforms = ['ios', 'android'] as const;
export type PushPlatform = (typeof pushPlatforms)[number];

/** The push service's token form: one of its two prefixes and a bracketed id. */
export const PUSH_TOKEN_PATTERN = /^(?:ExponentPushToken|ExpoPushToken)\[[A-Za-z0-9_-]+\]$/;

/** A phone registers for notifications. */
export const pushTokenSchema = object({
  installationId: uuid(),
  token: text(0, 200).regex(PUSH_TOKEN_PATTERN, 'invalid token'),
  platform: code(pushPlatforms),
});
export type PushTokenInput = z.input<typeof pushTokenSchema>;

/** A phone chooses what it is told about. */
export const notificationKindsSchema = object({
  kinds: list(code(notificationKinds), 0, 10),
});
export type NotificationKindsInput = z.input<typeof notificationKindsSchema>;

export const notificationScreens = ['item', 'repair', 'product'] as const;
export type NotificationScreen = (typeof notificationScreens)[number];

/** The data one notification carries: where it happened, who receives it and which screen opens. */
export const notificationPayloadSchema = object({
  kind: code(notificationKinds),
  shopId: uuid(),
  branchId: uuid(),
  recipientId: uuid(),
  screen: code(notificationScreens),
  id: uuid(),
});
export type NotificationPayload = z.output<typeof notificationPayloadSchema>;
