import { adminScreenTexts, appTexts, type MemberRole, type PlatformRole } from '../../domain';
import type { EnabledModules } from '../api/choices';

/** The sections of the signed-in program, each the root path of one feature screen. */
export const sectionPaths = [
  '/',
  '/repairs',
  '/stock',
  '/contacts',
  '/money',
  '/deals',
  '/models',
  '/analytics',
  '/settings',
  '/admin',
] as const;
export type SectionPath = (typeof sectionPaths)[number];

export interface NavItem {
  path: SectionPath;
  label: string;
}

/** The sections a shop's modules, the user's role and platform access allow, in sidebar order. */
export function navItems(modules: EnabledModules, role: MemberRole, platform: PlatformRole | null): NavItem[] {
  const rules: Array<[SectionPath, string, boolean]> = [
    ['/', appTexts.nav.summary, true],
    ['/repairs', appTexts.nav.repairs, modules.repairs],
    ['/stock', appTexts.nav.stock, modules.devices || modules.products],
    ['/contacts', appTexts.nav.contacts, true],
    ['/money', appTexts.nav.money, true],
    ['/deals', appTexts.nav.deals, modules.devices || modules.products],
    ['/models', appTexts.nav.models, modules.repairs || modules.devices],
    ['/analytics', appTexts.nav.analytics, role !== 'staff'],
    ['/settings', appTexts.nav.settings, true],
    ['/admin', adminScreenTexts.nav, platform !== null],
  ];
  return rules.filter(([, , shown]) => shown).map(([path, label]) => ({ path, label }));
}
