import { describe, expect, it } from 'vitest';
import type { AuditEvent } from '../../domain';
import { auditRow } from './auditRow';

const admin = { id: 'u-admin', name: 'Deniz Platform', email: 'admin@ulmora.test' };
const user = { id: 'u-1', name: 'Ahmet Yeni', email: 'yeni@ulmora.test' };
const event = (over: Partial<AuditEvent>): AuditEvent => ({
  id: 'e',
  kind: 'shop.admin_view',
  changes: {},
  actor: admin,
  target: null,
  shop: null,
  at: '2026-12-13T09:05:00Z',
  ...over,
});

describe('audit log rows', () => {
  it.each<[string, Partial<AuditEvent>, { line: string; meta: string; link: string | null }]>([
    [
      'a look into a shop names the shop and opens it',
      { shop: { id: 's-1', name: 'Tekno GSM' } },
      { line: 'İşletmenin içine baktı: Tekno GSM', meta: 'Deniz Platform · 13 Ara 12:05', link: '/admin/shops/s-1' },
    ],
    [
      'an account closed by its owner',
      { kind: 'user.delete_request', actor: user, target: user },
      { line: 'Hesabını sildi: Ahmet Yeni', meta: 'Ahmet Yeni · 13 Ara 12:05', link: '/admin/users/u-1' },
    ],
    [
      'an account closed by an administrator',
      { kind: 'user.delete_request', target: user },
      { line: 'Hesabı kapattı: Ahmet Yeni', meta: 'Deniz Platform · 13 Ara 12:05', link: '/admin/users/u-1' },
    ],
    [
      'a person without a name is named by e-mail, an event without actor by the system',
      { kind: 'user.set_sales', changes: { isSales: false }, actor: null, target: { ...user, name: '' } },
      { line: 'Satış ekibinden çıkardı: yeni@ulmora.test', meta: 'Sistem · 13 Ara 12:05', link: '/admin/users/u-1' },
    ],
    [
      'an unknown kind about nobody leads nowhere',
      { kind: 'platform.maintenance' },
      { line: 'platform.maintenance', meta: 'Deniz Platform · 13 Ara 12:05', link: null },
    ],
  ])('%s', (_, over, row) => {
    expect(auditRow(event(over))).toEqual({ ...row, detail: null });
  });
});
