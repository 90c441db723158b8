import { useNavigate } from 'react-router';
import { auditEventTitle, auditLogTexts, formatDayTime, type AuditEvent } from '../../domain';
import { Button, ErrorView, errorText, LoadingView } from '../../shell';
import { useAuditLog } from './queries';

/** What an event is about: the shop, else the person it was done to, else nothing. */
export function auditSubject(event: AuditEvent): string | null {
  if (event.shop) return event.shop.name;
  if (event.target) return event.target.name || event.target.email;
  return null;
}

/** Where a click on the event leads: the shop's detail, else the person's, else nowhere. */
export function auditLink(event: AuditEvent): string | null {
  if (event.shop) return `/admin/shops/${event.shop.id}`;
  if (event.target) return `/admin/users/${event.target.id}`;
  return null;
}

/** What platform staff and users did to shops and accounts, newest first. */
export function AuditLog() {
  const log = useAuditLog();
  const navigate = useNavigate();

  if (log.isPending) return <LoadingView />;
  if (log.isError && !log.data) return <ErrorView message={errorText(log.error)} onRetry={() => void log.refetch()} />;
  const events = log.data.pages.flatMap((page) => page.events);
  if (events.length === 0) return <p className="muted">{auditLogTexts.empty}</p>;

  return (
    <div className="adm-audit">
      <ul className="set-rows">
        {events.map((event) => {
          const { title, detail } = auditEventTitle(event.kind, event.changes, event.actor !== null && event.actor.id === event.target?.id);
          const subject = auditSubject(event);
          const link = auditLink(event);
          const actor = event.actor ? event.actor.name || event.actor.email : auditLogTexts.system;
          return (
            <li key={event.id}>
              <button type="button" className="set-row adm-event" disabled={link === null} onClick={() => link && void navigate(link)}>
                <span className="adm-event-text">
                  <strong>{subject ? `${title}: ${subject}` : title}</strong>
                  {detail ? <span className="muted">{detail}</span> : null}
                </span>
                <span className="muted adm-event-meta">
                  {actor} · {formatDayTime(event.at)}
                </span>
              </button>
            </li>
          );
        })}
      </ul>
      {log.hasNextPage ? (
        <Button kind="ghost" disabled={log.isFetchingNextPage} onClick={() => void log.fetchNextPage()}>
          {auditLogTexts.more}
        </Button>
      ) : null}
    </div>
  );
}
