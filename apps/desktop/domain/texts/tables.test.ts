import { describe, expect, it } from 'vitest';
import { deliveryOutcomes } from '../contract';
import {
  adminShopSorts,
  adminUserFilters,
  adminUserSorts,
  analyticsRanges,
  contactSorts,
  dealSorts,
  deviceConditions,
  itemOwnerships,
  moneyEntryKinds,
  moneyEntrySorts,
  moduleDescriptions,
  moduleLabels,
  passcodeKinds,
  platformRoles,
  productSorts,
  repairSorts,
  repairStatuses,
  stockFilters,
  stockSorts,
} from '../enums';
import { apiErrorMessages, authErrorMessages, signUpMessages } from '../errors';
import { ledgerTexts } from '../money';
import { trackingLinkTexts } from '../repairs';
import * as texts from './index';
import type { TextTable } from './types';

const {
  appTexts,
  repairActionTexts,
  newRepairTexts,
  printTexts,
  modelTexts,
  deviceTexts,
  productTexts,
  stockTexts,
  dealWizardTexts,
  contactTexts,
  summaryTexts,
  analyticsTexts,
  moneyTexts,
  exportTexts,
  deleteAccountTexts,
  teamTexts,
  branchTexts,
  moduleTexts,
  profileTexts,
  serviceSettingsTexts,
  inviteTexts,
  platformAdminTexts,
  auditLogTexts,
  operatorFinanceTexts,
  adminScreenTexts,
} = texts;

// Entries are texts, functions, lists and references to label tables; a
// group is not an entry itself, its members are.
function countEntries(table: TextTable, references: readonly string[] = []): number {
  let count = 0;
  for (const [key, value] of Object.entries(table)) {
    if (references.includes(key) || typeof value !== 'object' || Array.isArray(value)) count += 1;
    else count += Object.keys(value).length;
  }
  return count;
}

const tables: ReadonlyArray<[name: string, table: TextTable, entries: number, references?: readonly string[]]> = [
  ['appTexts', appTexts, 95],
  ['repairActionTexts', repairActionTexts, 64],
  ['newRepairTexts', newRepairTexts, 96],
  ['printTexts', printTexts, 60],
  ['modelTexts', modelTexts, 17],
  ['deviceTexts', deviceTexts, 139],
  ['productTexts', productTexts, 95],
  ['stockTexts', stockTexts, 34],
  ['dealWizardTexts', dealWizardTexts, 40],
  ['contactTexts', contactTexts, 45],
  ['summaryTexts', summaryTexts, 22],
  ['analyticsTexts', analyticsTexts, 70],
  ['moneyTexts', moneyTexts, 42],
  ['exportTexts', exportTexts, 16],
  ['deleteAccountTexts', deleteAccountTexts, 6],
  ['teamTexts', teamTexts, 21],
  ['branchTexts', branchTexts, 21],
  ['moduleTexts', moduleTexts, 8, ['labels', 'subs']],
  ['profileTexts', profileTexts, 7],
  ['serviceSettingsTexts', serviceSettingsTexts, 9],
  ['inviteTexts', inviteTexts, 15],
  ['platformAdminTexts', platformAdminTexts, 46],
  ['auditLogTexts', auditLogTexts, 4],
  ['operatorFinanceTexts', operatorFinanceTexts, 29],
  ['adminScreenTexts', adminScreenTexts, 22],
];

/** Every fixed text of a table, with where it stands. */
function fixedTexts(table: TextTable): Array<[path: string, text: string]> {
  const found: Array<[string, string]> = [];
  const visit = (path: string, value: unknown) => {
    if (typeof value === 'string') found.push([path, value]);
    else if (Array.isArray(value)) value.forEach((item, i) => visit(`${path}[${i}]`, item));
    else if (value !== null && typeof value === 'object')
      for (const [key, member] of Object.entries(value)) visit(`${path}.${key}`, member);
  };
  visit('', table);
  return found;
}

const sortedKeys = (group: object) => Object.keys(group).sort();
const sorted = (values: readonly (string | number)[]) => values.map(String).sort();

describe('text tables', () => {
  it.each(tables)('%s holds the stated number of entries', (_name, table, entries, references) => {
    expect(countEntries(table, references)).toBe(entries);
  });

  // Every table the screens read, also those kept beside their code.
  const everyTable: ReadonlyArray<[name: string, table: object]> = [
    ...tables.map(([name, table]): [string, object] => [name, table]),
    ['repairTexts', texts.repairTexts],
    ['ledgerTexts', ledgerTexts],
    ['trackingLinkTexts', trackingLinkTexts],
    ['signUpMessages', signUpMessages],
    ['apiErrorMessages', apiErrorMessages],
    ['authErrorMessages', authErrorMessages],
  ];

  it.each(everyTable)('%s is frozen, groups and lists included', (name, table) => {
    const visit = (path: string, value: object) => {
      expect(Object.isFrozen(value), path).toBe(true);
      for (const [key, member] of Object.entries(value))
        if (member !== null && typeof member === 'object') visit(`${path}.${key}`, member as object);
    };
    visit(name, table);
    expect(() => {
      (table as Record<string, unknown>).title = 'changed';
    }).toThrow(TypeError);
  });

  it.each(tables)('%s holds only non-empty texts, functions and lists, one level of groups deep', (_name, table) => {
    for (const [key, value] of Object.entries(table)) {
      expect(key).toMatch(/^[a-z][A-Za-z0-9]*$/);
      const members = typeof value === 'object' && !Array.isArray(value) ? Object.values(value) : [value];
      for (const member of members) {
        if (typeof member === 'string') expect(member.length).toBeGreaterThan(0);
        else if (Array.isArray(member))
          expect(member.every((piece) => typeof piece === 'string' && piece !== '')).toBe(true);
        else expect(typeof member).toBe('function');
      }
    }
  });

  // The typographic rules that every text follows.
  it.each(tables)('%s writes ellipses, separators and ranges the house way', (_name, table) => {
    for (const [path, text] of fixedTexts(table)) {
      const where = `${path}: ${text}`;
      expect(text, where).not.toContain('...');
      // The middle dot stands between spaces, as a separator.
      expect(/\S·|·\S/.test(text), where).toBe(false);
      // Ranges of numbers use the en dash.
      expect(/\d-\d/.test(text), where).toBe(false);
      expect(text, where).not.toMatch(/\s{2,}/);
    }
  });

  it('keeps the inner spaces of the privacy note, so its three pieces read as one sentence', () => {
    expect(appTexts.auth.privacyNote.join('')).toBe('Hesap oluşturarak gizlilik politikamızı kabul etmiş olursunuz.');
  });

  it('refers to the module labels and descriptions instead of copying them', () => {
    expect(moduleTexts.labels).toBe(moduleLabels);
    expect(moduleTexts.subs).toBe(moduleDescriptions);
  });
});

describe('groups that mirror an enumeration, a sort or a filter', () => {
  const nextSteps = repairStatuses.filter((status) => status !== 'awaiting_approval' && status !== 'delivered');
  const ageBuckets = ['0-30', '30-60', '60-90', '90+'];
  const labelModes = ['zpl', 'dialog'];

  it.each<[string, object, readonly (string | number)[]]>([
    ['repairActionTexts.next', repairActionTexts.next, nextSteps],
    ['repairActionTexts.outcome', repairActionTexts.outcome, deliveryOutcomes],
    ['newRepairTexts.lockHint', newRepairTexts.lockHint, passcodeKinds],
    ['printTexts.modes', printTexts.modes, labelModes],
    ['printTexts.modeHint', printTexts.modeHint, labelModes],
    [
      'printTexts.status',
      printTexts.status,
      ['noBranch', 'readOnly', 'no_printer', 'not_zpl', 'printer_offline', 'elsewhere', 'connecting'],
    ],
    ['deviceTexts.ownership', deviceTexts.ownership, itemOwnerships],
    ['deviceTexts.filters', deviceTexts.filters, stockFilters],
    ['deviceTexts.conditionHints', deviceTexts.conditionHints, deviceConditions],
    ['stockTexts.sort', stockTexts.sort, stockSorts],
    ['stockTexts.productSort', stockTexts.productSort, productSorts],
    ['contactTexts.sort', contactTexts.sort, contactSorts],
    ['analyticsTexts.ranges', analyticsTexts.ranges, analyticsRanges],
    ['analyticsTexts.rangeSub', analyticsTexts.rangeSub, analyticsRanges],
    ['analyticsTexts.sourcesSub', analyticsTexts.sourcesSub, analyticsRanges],
    ['analyticsTexts.previous', analyticsTexts.previous, analyticsRanges],
    ['analyticsTexts.ageLabel', analyticsTexts.ageLabel, ageBuckets],
    ['moneyTexts.filters', moneyTexts.filters, ['all', ...moneyEntryKinds]],
    ['operatorFinanceTexts.namePlaceholder', operatorFinanceTexts.namePlaceholder, moneyEntryKinds],
    ['adminScreenTexts.platformRole', adminScreenTexts.platformRole, platformRoles],
    ['adminScreenTexts.shopSort', adminScreenTexts.shopSort, adminShopSorts],
    ['adminScreenTexts.userSort', adminScreenTexts.userSort, adminUserSorts],
    ['adminScreenTexts.manage', adminScreenTexts.manage, ['summary', 'finance', 'audit']],
    ['platformAdminTexts.homeTabs', platformAdminTexts.homeTabs, ['shops', 'users', 'manage']],
    ['platformAdminTexts.userFilters', platformAdminTexts.userFilters, adminUserFilters],
  ])('%s has exactly one member per value', (_name, group, values) => {
    expect(sortedKeys(group)).toEqual(sorted(values));
  });

  it('names short pill faces only for values that some sort or filter offers', () => {
    const offered = new Set<string>([
      ...stockFilters,
      ...stockSorts,
      ...productSorts,
      ...contactSorts,
      ...dealSorts,
      ...moneyEntrySorts,
      ...repairSorts,
      ...adminShopSorts,
      ...adminUserSorts,
      ...adminUserFilters,
    ]);
    for (const value of Object.keys(appTexts.pillShort)) expect(offered, value).toContain(value);
  });
});
