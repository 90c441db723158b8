import type { MemberRole } from '../domain';

/** The settings sections, in display order; each is also its route value. */
export const settingsSections = ['shop', 'branches', 'team', 'profile', 'computer'] as const;
export type SettingsSection = (typeof settingsSections)[number];

/** The sections each role sees, in order; the first is the default. */
export const sectionsByRole: Readonly<Record<MemberRole, readonly SettingsSection[]>> = {
  owner: ['shop', 'branches', 'team', 'profile', 'computer'],
  manager: ['team', 'profile', 'computer'],
  staff: ['profile', 'computer'],
};

/**
 * The section shown for a route value: the value itself when the role may see
 * it, else the role's first section (the address stays as typed).
 */
export function shownSection(role: MemberRole, routeId: string | undefined): SettingsSection {
  const sections = sectionsByRole[role];
  return sections.find((section) => section === routeId) ?? sections[0]!;
}
