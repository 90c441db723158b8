// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import * as accountKeys from '../accounts/keys';
import * as printingKeys from '../printing/counters';
import * as adminKeys from '../settings/admin/queries';
import * as teamKeys from '../settings/team/queries';
import * as shellKeys from '../shell/api/queries';
import * as recordKeys from '../shell/records/keys';

type Factory = { all(): readonly unknown[] } & Record<string, unknown>;

/** Every key factory that a module exports: the objects named "…Keys". */
function factoriesOf(module: Record<string, unknown>): Array<[string, Factory]> {
  return Object.entries(module).filter((entry): entry is [string, Factory] => /Keys$/.test(entry[0]));
}

// A factory that a module passes on (the summary's) is counted once.
const factories = [
  ...new Map(
    [shellKeys, recordKeys, accountKeys, teamKeys, adminKeys, printingKeys]
      .flatMap((module) => factoriesOf(module as Record<string, unknown>))
      .map(([name, factory]) => [factory, name] as const),
  ),
].map(([factory, name]): [string, Factory] => [name, factory]);

// Every query of the program lives under one of these factories, so a
// refresh by a family's root reaches every key the family makes.
describe('the key factories of every feature', () => {
  it('are all found', () => {
    expect(factories.length).toBeGreaterThanOrEqual(30);
  });

  it.each(factories)('%s has one root, and every key it makes begins with it', (_name, factory) => {
    const root = factory.all();
    expect(root).toHaveLength(1);
    expect(typeof root[0]).toBe('string');
    for (const make of Object.values(factory)) {
      const key = (make as (...args: unknown[]) => readonly unknown[])('a', 'b', 'c', 'd', 'e', 'f');
      expect(key[0]).toBe(root[0]);
    }
  });

  it('give each family a root of its own, the ledger living under its contact', () => {
    const owners = new Map<unknown, string[]>();
    for (const [name, factory] of factories) {
      const root = factory.all()[0];
      owners.set(root, [...(owners.get(root) ?? []), name]);
    }
    const shared = [...owners.values()].filter((names) => names.length > 1);
    expect(shared).toEqual([['contactKeys', 'ledgerKeys']]);
  });
});
