import { freezeTexts, type TextTable } from './types';

/** The back-office's audit log. */
export const auditLogTexts = freezeTexts({
  title: 'İşlem geçmişi',
  empty: 'Henüz işlem yok.',
  more: 'Daha fazla',
  system: 'Sistem',
} as const satisfies TextTable);

export interface AuditEventTitle {
  title: string;
  detail?: string;
}

/**
 * The title of an audit event. `actorIsTarget` is true when the person who
 * acted is the event's own target (a user who closed his own account).
 * Never fails: a kind this program does not know, or a change it cannot
 * read, is shown as the kind itself.
 */
export function auditEventTitle(
  kind: string,
  changes: Readonly<Record<string, unknown>> | null | undefined,
  actorIsTarget: boolean,
): AuditEventTitle {
  switch (kind) {
    case 'shop.delete_shop':
      return { title: 'İşletmeyi sildi' };
    case 'shop.admin_view':
      return { title: 'İşletmenin içine baktı' };
    case 'user.set_sales': {
      const isSales = changes?.isSales;
      if (isSales === true) return { title: 'Satış ekibine ekledi' };
      if (isSales === false) return { title: 'Satış ekibinden çıkardı' };
      return { title: kind };
    }
    case 'user.delete_request':
      return { title: actorIsTarget ? 'Hesabını sildi' : 'Hesabı kapattı' };
    default:
      return { title: kind };
  }
}
