import { NavLink } from 'react-router';
import {
  faultLabel,
  formatDay,
  formatDayTime,
  isRepairOverdue,
  repairTexts as t,
  type RepairListItem,
} from '../../domain';
import { ClockIcon, Fact, StoreIcon } from '../ui';
import { RepairStatusBadge } from './repairStatus';
import './repairRow.css';

/** The first fault's label, with "+n" for the others. */
function faultsText(faults: readonly string[]): string | null {
  const [first, ...others] = faults;
  if (first === undefined) return null;
  return others.length > 0 ? `${faultLabel(first)} +${others.length}` : faultLabel(first);
}

/** The date a row shows: the handover of a delivered ticket, else the end of its promise. */
function dateFact(r: RepairListItem, now: Date): { text: string; title: string; overdue: boolean } | null {
  if (r.deliveredAt) return { text: formatDay(r.deliveredAt), title: t.deliveredLabel, overdue: false };
  const promise = r.promisedUntil ?? r.promisedAt;
  if (!promise) return null;
  const text = r.promisedAllDay === false ? formatDayTime(promise) : formatDay(promise);
  const overdue = isRepairOverdue(r, now);
  return { text: overdue ? `${t.overdue} · ${text}` : text, title: t.promisedLabel, overdue };
}

/**
 * One ticket of a list, as a link to its detail; drawn highlighted while
 * that ticket is open. The branch is named only when the caller gives it.
 */
export function RepairListRow({
  r,
  branch,
  now = new Date(),
}: {
  r: RepairListItem;
  branch?: string | null;
  now?: Date;
}) {
  const sub = [r.contactName || null, faultsText(r.faults)].filter(Boolean).join(' · ');
  const date = dateFact(r, now);
  return (
    <NavLink
      to={`/repairs/${r.id}`}
      className={({ isActive }) => (isActive ? 'repair-row repair-row-open' : 'repair-row')}
    >
      <span className="repair-row-no mono">#{r.ticketNo}</span>
      <span className="repair-row-main">
        <span className="repair-row-device">{r.device}</span>
        {sub ? <span className="repair-row-sub">{sub}</span> : null}
        <span className="repair-row-facts">
          {date ? (
            <Fact
              icon={<ClockIcon />}
              title={date.title}
              label={date.text}
              {...(date.overdue ? { tone: 'danger' as const } : {})}
            />
          ) : null}
          {branch ? <Fact icon={<StoreIcon />} title={t.branchLabel} label={branch} /> : null}
        </span>
      </span>
      <span className="repair-row-status">
        <RepairStatusBadge status={r.status} />
      </span>
    </NavLink>
  );
}
