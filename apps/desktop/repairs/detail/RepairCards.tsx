import {
  accessoryLabel,
  faultLabel,
  formatDate,
  formatMoney,
  formatPhone,
  formatPromise,
  formatWeekdayTime,
  repairStatusLabels,
  repairTexts as t,
  type Repair,
} from '../../domain';
import { Card, InfoRow } from '../../shell';

/** "Müşteri" and "Cihaz", side by side. */
export function RepairCustomerCard({ r }: { r: Repair }) {
  return (
    <Card title={t.customer}>
      <p className="rp-strong">{r.contact.name}</p>
      {r.contact.phone ? <p className="muted">{formatPhone(r.contact.phone)}</p> : null}
    </Card>
  );
}

export function RepairDeviceCard({ r }: { r: Repair }) {
  return (
    <Card title={t.device}>
      <p className="rp-strong">{r.device}</p>
      {r.identifiers.map((id) => (
        <p key={`${id.kind}:${id.value}`} className="mono rp-identifier">
          {`${id.kind === 'imei' ? t.imei : t.serial} ${id.value}`}
        </p>
      ))}
    </Card>
  );
}

function estimateText(r: Repair): string | null {
  if (r.estimate === null || r.estimate === undefined) return null;
  return r.estimateMax !== null && r.estimateMax !== undefined
    ? `${formatMoney(r.estimate)} – ${formatMoney(r.estimateMax)}`
    : formatMoney(r.estimate);
}

/** What was taken in and promised; a row appears only when it has a value. */
export function RepairInfoCard({ r }: { r: Repair }) {
  const rows: Array<[string, string | null]> = [
    [t.faults, r.faults.length > 0 ? r.faults.map(faultLabel).join(', ') : null],
    [t.note, r.faultNote || null],
    [t.accessories, r.accessories.length > 0 ? r.accessories.map(accessoryLabel).join(', ') : null],
    [t.damage, r.preexistingDamage || null],
    [t.promised, r.promisedAt ? formatPromise(r.promisedAt, r.promisedUntil, r.promisedAllDay) : null],
    [t.estimate, estimateText(r)],
    [t.received, formatDate(r.createdAt)],
  ];
  return (
    <Card className="rp-info">
      {rows.map(([k, v]) =>
        v === null ? null : (
          <InfoRow key={k} k={k}>
            {v}
          </InfoRow>
        ),
      )}
    </Card>
  );
}

/** "Geçmiş": the status changes newest first, the newest highlighted. */
export function RepairHistory({ r }: { r: Repair }) {
  if (r.events.length === 0) return null;
  const events = [...r.events].reverse();
  return (
    <Card title={t.history}>
      <ol className="rp-history">
        {events.map((event, i) => (
          <li key={event.id} className={i === 0 ? 'rp-event rp-event-last' : 'rp-event'}>
            <strong>{repairStatusLabels[event.toStatus] ?? event.toStatus}</strong>
            <span className="muted">{`${formatWeekdayTime(event.createdAt)} · ${event.by}`}</span>
            {event.note ? <span>{event.note}</span> : null}
          </li>
        ))}
      </ol>
    </Card>
  );
}
