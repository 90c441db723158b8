import { describe, expect, it } from 'vitest';
import type { MemberRole } from '../../domain';
import {
  canEditMember,
  canManageInvitation,
  invitationDaysLeft,
  memberBranchLine,
  memberUpdate,
  notEditableReason,
  type Viewer,
} from './teamRules';

const A = 'branch-a';
const B = 'branch-b';
const C = 'branch-c';
const owner: Viewer = { role: 'owner', userId: 'u-owner', branchIds: [A, B, C] };
const manager: Viewer = { role: 'manager', userId: 'u-manager', branchIds: [A, B] };
const staff: Viewer = { role: 'staff', userId: 'u-staff', branchIds: [A] };
const member = (userId: string, role: MemberRole, branchIds: string[]) => ({ userId, role, branchIds });

const OWNER_NOTE = 'İşletme sahibinin rolü ve şubeleri değiştirilemez.';
const SELF_NOTE = 'Kendi rolünüzü ve şubelerinizi değiştiremezsiniz.';
const MANAGER_NOTE = 'Müdürler yalnızca kendi şubelerindeki çalışanları düzenleyebilir.';

describe('who edits whom', () => {
  it.each<[string, Viewer, ReturnType<typeof member>, string | null]>([
    ['the owner, himself', owner, member('u-owner', 'owner', [A, B, C]), OWNER_NOTE],
    ['the owner, a manager', owner, member('u-m2', 'manager', [C]), null],
    ['the owner, staff anywhere', owner, member('u-s', 'staff', [C]), null],
    ['a manager, the owner', manager, member('u-owner', 'owner', [A, B, C]), OWNER_NOTE],
    ['a manager, himself', manager, member('u-manager', 'manager', [A, B]), SELF_NOTE],
    ['a manager, another manager of his branches', manager, member('u-m2', 'manager', [A]), MANAGER_NOTE],
    ['a manager, staff of A and B', manager, member('u-s', 'staff', [A, B]), null],
    ['a manager, staff of A', manager, member('u-s', 'staff', [A]), null],
    ['a manager, staff of A and C', manager, member('u-s', 'staff', [A, C]), MANAGER_NOTE],
    ['a manager, staff of C', manager, member('u-s', 'staff', [C]), MANAGER_NOTE],
    ['staff, other staff', staff, member('u-s2', 'staff', [A]), MANAGER_NOTE],
    ['staff, himself', staff, member('u-staff', 'staff', [A]), SELF_NOTE],
    // Before the user query answers nobody is "himself", and the owner row stays closed.
    ['an owner not yet known, the owner', { ...owner, userId: '' }, member('u-owner', 'owner', [A]), OWNER_NOTE],
  ])('%s: %s', (_, viewer, target, reason) => {
    expect(canEditMember(viewer, target)).toBe(reason === null);
    expect(notEditableReason(viewer, target)).toBe(reason);
  });
});

describe('where a member works', () => {
  const branches = [
    { id: A, name: 'Merkez' },
    { id: B, name: 'Beşiktaş' },
  ];
  it.each<[ReturnType<typeof member>, string]>([
    [member('x', 'owner', [A]), 'Tüm şubelerde'],
    [member('x', 'staff', [B, A]), 'Beşiktaş, Merkez'],
    [member('x', 'staff', [A, C]), 'Merkez · +1 diğer şube'],
    [member('x', 'staff', [C, 'd']), '+2 diğer şube'],
  ])('%j works in %j', (target, line) => {
    expect(memberBranchLine(target, branches)).toBe(line);
  });
});

describe('member update', () => {
  it('a manager keeps the branches he cannot see on the member', () => {
    expect(memberUpdate(manager, { role: 'staff', branchIds: [A, C] }, 'staff', [A, B], [C])).toEqual({
      branchIds: [A, B, C],
    });
  });

  it('an owner who leaves the role alone sends only the branches', () => {
    expect(memberUpdate(owner, { role: 'staff', branchIds: [A] }, 'staff', [A, B], [])).toEqual({ branchIds: [A, B] });
  });

  it('an owner who changes the role sends it with the branches', () => {
    expect(memberUpdate(owner, { role: 'staff', branchIds: [A] }, 'manager', [A], [])).toEqual({
      role: 'manager',
      branchIds: [A],
    });
  });

  it.each([
    [[A, B], null],
    [[B, A], null],
    [[A], { branchIds: [A] }],
    [[], { branchIds: [] }],
  ])('a selection of %j from [A, B] sends %j', (selection, update) => {
    expect(memberUpdate(owner, { role: 'staff', branchIds: [A, B] }, 'staff', selection, [])).toEqual(update);
  });
});

describe('days left of an invitation', () => {
  const loadedAt = Date.parse('2026-12-13T10:00:00Z');
  const after = (hours: number) => new Date(loadedAt + hours * 3_600_000).toISOString();
  it.each([
    [36, 2],
    [48, 2],
    [49, 3],
    [20, 1],
    [-5, 0],
    [7 * 24, 7],
  ])('expiring %s hours after the load leaves %s days', (hours, days) => {
    expect(invitationDaysLeft(after(hours), loadedAt)).toBe(days);
  });
});

describe('which invitations the viewer hands out and cancels', () => {
  it.each<[string, Viewer, 'manager' | 'staff', string[], boolean]>([
    ['the owner, a manager code', owner, 'manager', [C], true],
    ['the owner, a staff code', owner, 'staff', [A, C], true],
    ['a manager, a staff code of his branches', manager, 'staff', [A, B], true],
    ['a manager, a staff code partly elsewhere', manager, 'staff', [A, C], false],
    ['a manager, a manager code of his branch', manager, 'manager', [A], false],
    ['staff, a staff code of his branch', staff, 'staff', [A], false],
  ])('%s: %s', (_, viewer, role, branchIds, may) => {
    expect(canManageInvitation(viewer, { role, branchIds })).toBe(may);
  });
});
