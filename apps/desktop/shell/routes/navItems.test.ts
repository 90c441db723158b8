import { describe, expect, it } from 'vitest';
import { enabledModules } from '../api/choices';
import { navItems } from './navItems';

const paths = (...args: Parameters<typeof navItems>) => navItems(...args).map((item) => item.path);

describe('navItems', () => {
  it('gives an owner of a shop with every module every section but the back-office, in order', () => {
    expect(navItems(enabledModules([]), 'owner', null)).toEqual([
      { path: '/', label: 'Özet' },
      { path: '/repairs', label: 'Servis' },
      { path: '/stock', label: 'Stok' },
      { path: '/contacts', label: 'Kişiler' },
      { path: '/money', label: 'Gelir / gider' },
      { path: '/deals', label: 'Alış-satış kayıtları' },
      { path: '/models', label: 'Cihaz modelleri' },
      { path: '/analytics', label: 'Analiz' },
      { path: '/settings', label: 'Ayarlar' },
    ]);
  });

  it.each([
    [
      'products only: stock and deals, no repairs nor models',
      ['products'],
      'owner',
      null,
      ['/', '/stock', '/contacts', '/money', '/deals', '/analytics', '/settings'],
    ],
    [
      'repairs only: repairs and models, no trade',
      ['repairs'],
      'manager',
      null,
      ['/', '/repairs', '/contacts', '/money', '/models', '/analytics', '/settings'],
    ],
    [
      'devices only: trade and models',
      ['devices'],
      'owner',
      null,
      ['/', '/stock', '/contacts', '/money', '/deals', '/models', '/analytics', '/settings'],
    ],
    [
      'staff: no analytics',
      [],
      'staff',
      null,
      ['/', '/repairs', '/stock', '/contacts', '/money', '/deals', '/models', '/settings'],
    ],
    [
      'a platform administrator: the back-office last',
      ['repairs'],
      'staff',
      'admin',
      ['/', '/repairs', '/contacts', '/money', '/models', '/settings', '/admin'],
    ],
    [
      'the sales team: the back-office too',
      ['repairs'],
      'owner',
      'sales',
      ['/', '/repairs', '/contacts', '/money', '/models', '/analytics', '/settings', '/admin'],
    ],
  ] as const)('%s', (_name, modules, role, platform, expected) => {
    expect(paths(enabledModules(modules), role, platform)).toEqual(expected);
  });
});
