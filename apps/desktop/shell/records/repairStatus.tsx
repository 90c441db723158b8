import { lookup, repairStatusLabels, type RepairStatus } from '../../domain';
import { Badge, type BadgeTone } from '../ui';

/** The badge colour of each repair status: waiting orange, ready green, handed back unrepaired red. */
export const repairStatusTones: Readonly<Record<RepairStatus, BadgeTone>> = Object.freeze({
  received: 'gray',
  diagnosing: 'blue',
  awaiting_approval: 'orange',
  awaiting_parts: 'orange',
  in_repair: 'blue',
  ready: 'green',
  delivered: 'gray',
  returned_unrepaired: 'red',
});

/** A ticket's status as a badge with a dot; an unknown status shows as it came, in gray. */
export function RepairStatusBadge({ status }: { status: string }) {
  return (
    <Badge
      dot
      label={lookup(repairStatusLabels, status) ?? status}
      tone={lookup(repairStatusTones, status) ?? 'gray'}
    />
  );
}
