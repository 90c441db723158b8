// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';

type Factory = { all(): readonly unknown[] } & Record<string, unknown>;

// Every module of the program, as text to find the factories it declares and as a module to load them from.
// (The bundler reads the globs as they stand, so the list is written twice.)
const texts = import.meta.glob<string>(
  ['../**/*.{ts,tsx}', '!../**/*.test.{ts,tsx}', '!../e2e/**', '!../native/**', '!../**/node_modules/**'],
  { query: '?raw', import: 'default', eager: true },
);
const modules = import.meta.glob<Record<string, unknown>>([
  '../**/*.{ts,tsx}',
  '!../**/*.test.{ts,tsx}',
  '!../e2e/**',
  '!../native/**',
  '!../**/node_modules/**',
]);

/** The factories a module's text declares: the exported constants named "…Keys". */
const DECLARED = /^export const (\w+Keys)\b/gm;
const declared = Object.entries(texts).flatMap(([file, text]) =>
  [...text.matchAll(DECLARED)].map((match) => ({ file, name: match[1]! })),
);

// Each declared factory as its module exports it at run time.
const factories = await Promise.all(
  declared.map(async ({ file, name }): Promise<[string, Factory]> => [name, (await modules[file]!())[name] as Factory]),
);

// Every query of the program lives under one of these factories, so a
// refresh by a family's root reaches every key the family makes.
describe('the key factories of every feature', () => {
  it('are found in the modules that declare them, each an object that makes keys', () => {
    // A glob that matched nothing would leave the table below empty.
    expect(declared).not.toEqual([]);
    for (const [name, factory] of factories) expect(typeof factory?.all, name).toBe('function');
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
    const shared = [...owners.values()].filter((names) => names.length > 1).map((names) => names.sort());
    expect(shared).toEqual([['contactKeys', 'ledgerKeys']]);
  });
});
