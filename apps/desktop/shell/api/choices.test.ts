import { describe, expect, it } from 'vitest';
import { activeMembership, enabledModules, selectedBranch } from './choices';

const m = (shopId: string) => ({ shopId, shopName: shopId, role: 'owner' as const });
const b = (id: string) => ({ id, name: id, closed: false });

describe('activeMembership', () => {
  it.each([
    ['the remembered shop', [m('a'), m('b')], 'b', 'b'],
    ['the first when the remembered one is gone', [m('a'), m('b')], 'x', 'a'],
    ['the first when nothing is remembered', [m('a'), m('b')], null, 'a'],
    ['none without memberships', [], 'a', undefined],
  ])('gives %s', (_name, memberships, remembered, expected) => {
    expect(activeMembership(memberships, remembered)?.shopId).toBe(expected);
  });
});

describe('selectedBranch', () => {
  it.each([
    ['the only branch whatever is remembered', [b('1')], 'x', '1'],
    ['the only branch when "all" is remembered', [b('1')], 'all', '1'],
    ['the remembered branch of several', [b('1'), b('2')], '2', '2'],
    ['all branches for a remembered "all"', [b('1'), b('2')], 'all', null],
    ['all branches when the remembered one is gone', [b('1'), b('2')], 'x', null],
    ['all branches when the remembered one is closed', [b('1'), { ...b('2'), closed: true }], '2', null],
    ['all branches when nothing is remembered', [b('1'), b('2')], null, null],
    ['nothing without branches', [], '1', null],
  ])('gives %s', (_name, branches, remembered, expected) => {
    expect(selectedBranch(branches, remembered)?.id ?? null).toBe(expected);
  });
});

describe('enabledModules', () => {
  it.each([
    [
      'an empty list as all three, with trade',
      [],
      ['repairs', 'devices', 'products'],
      { repairs: true, devices: true, products: true, trade: true },
    ],
    [
      'a missing list as all three',
      undefined,
      ['repairs', 'devices', 'products'],
      { repairs: true, devices: true, products: true, trade: true },
    ],
    [
      'repairs only, without trade',
      ['repairs'],
      ['repairs'],
      { repairs: true, devices: false, products: false, trade: false },
    ],
    [
      'products only, with trade',
      ['products'],
      ['products'],
      { repairs: false, devices: false, products: true, trade: true },
    ],
  ] as const)('reads %s', (_name, list, expectedList, flags) => {
    const modules = enabledModules(list);
    expect(modules.list).toEqual(expectedList);
    expect(modules).toMatchObject(flags);
  });
});
