import { describe, expect, it } from 'vitest';
import { repairStatuses, type RepairStatus } from '../../domain';
import { canDeliver, nextRepairStatus, repairRoad, roadLinkOn, roadNodeState, sideNodeState } from './statusFlow';

/** The five road nodes' states, in road order. */
const road = (status: RepairStatus, delivered = false) => repairRoad.map((_, i) => roadNodeState(i, status, delivered));

describe('road node states', () => {
  it.each<[RepairStatus, boolean, string[]]>([
    ['received', false, ['current', 'future', 'future', 'future', 'future']],
    ['diagnosing', false, ['past', 'current', 'future', 'future', 'future']],
    ['awaiting_approval', false, ['past', 'past', 'future', 'future', 'future']],
    ['awaiting_parts', false, ['past', 'past', 'future', 'future', 'future']],
    ['in_repair', false, ['past', 'past', 'current', 'future', 'future']],
    ['ready', false, ['past', 'past', 'past', 'current', 'future']],
    ['delivered', true, ['past', 'past', 'past', 'past', 'current']],
    // Handed back unrepaired: the repair and readiness were skipped; delivery is still ahead, then behind.
    ['returned_unrepaired', false, ['past', 'past', 'skipped', 'skipped', 'future']],
    ['returned_unrepaired', true, ['past', 'past', 'skipped', 'skipped', 'past']],
  ])('%s (delivered %s)', (status, delivered, expected) => {
    expect(road(status, delivered)).toEqual(expected);
  });

  it('lights the links up to the status, and the link into delivery once delivered', () => {
    const links = (status: RepairStatus, delivered = false) =>
      [1, 2, 3, 4].map((i) => roadLinkOn(i, status, delivered));
    expect(links('received')).toEqual([false, false, false, false]);
    expect(links('awaiting_parts')).toEqual([true, false, false, false]);
    expect(links('ready')).toEqual([true, true, true, false]);
    expect(links('returned_unrepaired')).toEqual([true, false, false, false]);
    expect(links('returned_unrepaired', true)).toEqual([true, false, false, true]);
  });

  it('marks a side node current only while it is the status', () => {
    expect(sideNodeState('awaiting_parts', 'awaiting_parts')).toBe('current');
    expect(sideNodeState('awaiting_approval', 'awaiting_parts')).toBe('future');
  });
});

describe('main step and delivery', () => {
  it.each<[RepairStatus, ReturnType<typeof nextRepairStatus>]>([
    ['received', { kind: 'change', to: 'diagnosing' }],
    ['diagnosing', { kind: 'form', to: 'awaiting_approval' }],
    ['awaiting_approval', { kind: 'approval' }],
    ['awaiting_parts', { kind: 'change', to: 'in_repair' }],
    ['in_repair', { kind: 'change', to: 'ready' }],
    ['ready', { kind: 'deliver' }],
    ['returned_unrepaired', { kind: 'deliver' }],
    ['delivered', null],
  ])('%s', (status, step) => {
    expect(nextRepairStatus(status)).toEqual(step);
  });

  it('never changes a status to delivered', () => {
    for (const status of repairStatuses) {
      const step = nextRepairStatus(status);
      if (step && 'to' in step) expect(step.to).not.toBe('delivered');
    }
  });

  it.each<[RepairStatus, boolean, boolean]>([
    ['ready', false, true],
    ['returned_unrepaired', false, true],
    ['returned_unrepaired', true, false],
    ['in_repair', false, false],
    ['delivered', true, false],
  ])('delivery of a %s ticket (delivered %s) allowed: %s', (status, delivered, allowed) => {
    expect(canDeliver(status, delivered)).toBe(allowed);
  });
});
