/**
 * The ticket's status flow as the detail pane draws it: the main road from
 * intake to delivery, the waiting and returned side nodes, each node's state,
 * and the main step that the card offers for each status.
 */
import type { RepairStatus, SettableRepairStatus } from '../../domain';

/** The usual course of a ticket, in order. */
export const repairRoad = [
  'received',
  'diagnosing',
  'in_repair',
  'ready',
  'delivered',
] as const satisfies readonly RepairStatus[];
export type RoadStatus = (typeof repairRoad)[number];

/** Waiting for the customer's approval or for a part; both lead back into the repair. */
export const repairSideStatuses = ['awaiting_approval', 'awaiting_parts'] as const satisfies readonly RepairStatus[];

/** Where each status stands along the road; the side nodes sit between diagnosis and repair. */
export const repairRoadPosition: Readonly<Record<RepairStatus, number>> = Object.freeze({
  received: 0,
  diagnosing: 1,
  awaiting_approval: 1.5,
  awaiting_parts: 1.5,
  in_repair: 2,
  ready: 3,
  delivered: 4,
  returned_unrepaired: 1.5,
});

export type NodeState = 'past' | 'current' | 'skipped' | 'future';

/**
 * The state of the road node at `index` for a ticket in `status`; `delivered`
 * says whether the ticket has been handed over (a device returned unrepaired
 * keeps its status when it leaves the shop).
 */
export function roadNodeState(index: number, status: RepairStatus, delivered: boolean): NodeState {
  const node = repairRoad[index]!;
  if (node === 'delivered' && delivered) return status === 'delivered' ? 'current' : 'past';
  if (index < repairRoadPosition[status]) return 'past';
  if (node === status) return 'current';
  if (status === 'returned_unrepaired' && node !== 'delivered') return 'skipped';
  return 'future';
}

/** Whether the link drawn before the road node at `index` is on. */
export function roadLinkOn(index: number, status: RepairStatus, delivered: boolean): boolean {
  return index <= repairRoadPosition[status] || (repairRoad[index] === 'delivered' && delivered);
}

/** While the ticket waits, the link into the repair is drawn as a pause. */
export function isWaiting(status: RepairStatus): boolean {
  return (repairSideStatuses as readonly RepairStatus[]).includes(status);
}

/** A side node is current when it is the status. */
export function sideNodeState(node: RepairStatus, status: RepairStatus): NodeState {
  return node === status ? 'current' : 'future';
}

/** The device may be handed over now: not yet delivered, and ready or returned unrepaired. */
export function canDeliver(status: RepairStatus, delivered: boolean): boolean {
  return !delivered && (status === 'ready' || status === 'returned_unrepaired');
}

/** What the card's main button does for a status. */
export type MainStep =
  | { kind: 'change'; to: SettableRepairStatus }
  | { kind: 'form'; to: SettableRepairStatus }
  | { kind: 'approval' }
  | { kind: 'deliver' };

/**
 * The ticket's main step. A change happens at once without a note; asking
 * for approval needs a quote, so it opens the form; an approval has its own
 * pair of buttons; a ready or returned device is handed over by delivery.
 */
export function nextRepairStatus(status: RepairStatus): MainStep | null {
  switch (status) {
    case 'received':
      return { kind: 'change', to: 'diagnosing' };
    case 'diagnosing':
      return { kind: 'form', to: 'awaiting_approval' };
    case 'awaiting_approval':
      return { kind: 'approval' };
    case 'awaiting_parts':
      return { kind: 'change', to: 'in_repair' };
    case 'in_repair':
      return { kind: 'change', to: 'ready' };
    case 'ready':
    case 'returned_unrepaired':
      return { kind: 'deliver' };
    case 'delivered':
      return null;
  }
}
