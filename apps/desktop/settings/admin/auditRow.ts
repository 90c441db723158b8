import { auditEventTitle, auditLogTexts, formatDayTime, type AuditEvent } from '../../domain';

/** One row of the audit log: its bold line, detail, who and when, and where a click leads. */
export function auditRow(event: AuditEvent): {
  line: string;
  detail: string | null;
  meta: string;
  link: string | null;
} {
  const actorIsTarget = event.actor !== null && event.target !== null && event.actor.id === event.target.id;
  const { title, detail } = auditEventTitle(event.kind, event.changes, actorIsTarget);
  // The shop when the event names one, else the person it was done to.
  const subject = event.shop ? event.shop.name : event.target ? event.target.name || event.target.email : null;
  const actor = event.actor ? event.actor.name || event.actor.email : auditLogTexts.system;
  const link = event.shop ? `/admin/shops/${event.shop.id}` : event.target ? `/admin/users/${event.target.id}` : null;
  return {
    line: subject ? `${title}: ${subject}` : title,
    detail: detail ?? null,
    meta: `${actor} · ${formatDayTime(event.at)}`,
    link,
  };
}
