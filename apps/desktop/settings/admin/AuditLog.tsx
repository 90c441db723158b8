import { useNavigate } from 'react-router';
import { auditLogTexts } from '../../domain';
import { ErrorView, errorText, LoadingView, MoreButton } from '../../shell';
import { auditRow } from './auditRow';
import { useAuditLog } from './queries';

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
      <ul className="ui-plain-list">
        {events.map((event) => {
          const row = auditRow(event);
          return (
            <li key={event.id}>
              <button
                type="button"
                className="set-row adm-event"
                disabled={row.link === null}
                onClick={() => row.link && void navigate(row.link)}
              >
                <span className="adm-event-text">
                  <strong>{row.line}</strong>
                  {row.detail ? <span className="muted">{row.detail}</span> : null}
                </span>
                <span className="muted adm-event-meta">{row.meta}</span>
              </button>
            </li>
          );
        })}
      </ul>
      <MoreButton query={log} kind="ghost">
        {auditLogTexts.more}
      </MoreButton>
    </div>
  );
}
