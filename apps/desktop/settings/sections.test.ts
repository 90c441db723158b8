import { describe, expect, it } from 'vitest';
import type { MemberRole } from '../domain';
import { sectionsByRole, shownSection } from './sections';

describe('settings sections by role', () => {
  it.each<[MemberRole, string[]]>([
    ['owner', ['shop', 'branches', 'team', 'profile', 'computer']],
    ['manager', ['team', 'profile', 'computer']],
    ['staff', ['profile', 'computer']],
  ])('%s sees %j, the first by default', (role, sections) => {
    expect(sectionsByRole[role]).toEqual(sections);
    expect(shownSection(role, undefined)).toBe(sections[0]);
  });

  it.each<[MemberRole, string | undefined, string]>([
    ['manager', 'shop', 'team'],
    ['manager', 'branches', 'team'],
    ['manager', 'computer', 'computer'],
    ['staff', 'team', 'profile'],
    ['staff', 'computer', 'computer'],
    ['owner', 'branches', 'branches'],
    ['owner', 'nonsense', 'shop'],
    ['owner', '', 'shop'],
  ])('%s opening /settings/%s sees %s', (role, id, shown) => {
    expect(shownSection(role, id)).toBe(shown);
  });
});
