// @vitest-environment jsdom
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiRoutes } from '../../domain';
import { refreshAfterLostAnswers } from '../app/queryClient';
import { ApiError } from './apiError';
import { entryText, keyedWrites, useEntry, useKeyedWrite, type SentRoute, type WriteRule } from './keyedWrites';

/**
 * What the fake client was asked to send: the route's path, its parameters,
 * body and key, and the branch header it goes with.
 */
interface Sent {
  path: string;
  param: unknown;
  json: unknown;
  key: string | undefined;
  branchId: string | null;
}

const wire = vi.hoisted(() => ({
  sent: [] as Sent[],
  /** The outcome of the next request: an answer, or an error to throw. */
  next: [] as Array<{ answer: unknown } | { error: unknown }>,
  /** The sidebar's branch, which a request goes with unless it names its own placement. */
  branchId: null as string | null,
}));

vi.mock('./api', () => ({
  apiClient: (
    route: { path: string },
    options: { param?: unknown; json?: unknown; idempotencyKey?: string; placement?: { branchId: string | null } },
  ) => ({
    path: route.path,
    param: options.param,
    json: options.json,
    key: options.idempotencyKey,
    branchId: options.placement ? options.placement.branchId : wire.branchId,
  }),
  callApi: (request: Sent) => {
    wire.sent.push(request);
    const outcome = wire.next.shift() ?? { answer: {} };
    return 'error' in outcome ? Promise.reject(outcome.error) : Promise.resolve(outcome.answer);
  },
  placement: () => ({ branchId: wire.branchId }),
}));

afterEach(() => {
  cleanup();
  wire.sent.length = 0;
  wire.next.length = 0;
  wire.branchId = null;
});

const lost = () => ({ error: new ApiError(0, 'network') });
const refused = () => ({ error: new ApiError(400, 'validation_failed') });

const routeNames = Object.keys(apiRoutes) as Array<keyof typeof apiRoutes>;
const contractKeyed = routeNames.filter((name) => apiRoutes[name].idempotent);

describe('the table of keyed writes', () => {
  it('holds exactly the keyed routes of the contract, each a rule or the name of who sends it', () => {
    expect(Object.keys(keyedWrites).sort()).toEqual([...contractKeyed].sort());
    for (const [name, rule] of Object.entries(keyedWrites)) {
      if ('sentBy' in rule) expect(rule.sentBy, name).not.toBe('');
      else expect(['opening', 'change'], name).toContain(rule.key);
    }
  });

  /** A keyed route written as text: its parameters as `:name` or as a template's `${…}`. */
  const textRoute = (name: keyof typeof apiRoutes) => {
    const { method, path: template } = apiRoutes[name];
    const pattern = template
      .split(/(:\w+)/)
      .map((part) => (part.startsWith(':') ? '(?::\\w+|\\$\\{[^}]*\\})' : part.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')))
      .join('');
    return new RegExp(`${method}\\s+${pattern}(?![\\w/:-])`);
  };

  // The program's own sources, tests and test equipment aside.
  const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
  const sources: Array<{ file: string; text: string }> = [];
  const walk = (dir: string) => {
    for (const entry of readdirSync(dir)) {
      const full = path.join(dir, entry);
      if (['node_modules', 'native', 'dist', 'testing'].includes(entry)) continue;
      if (statSync(full).isDirectory()) walk(full);
      else if (/\.tsx?$/.test(entry) && !/\.test\.tsx?$/.test(entry) && !full.includes(`${path.sep}e2e${path.sep}`))
        sources.push({ file: path.relative(root, full), text: readFileSync(full, 'utf8') });
    }
  };
  walk(root);
  const protocol = path.join('shell', 'api', 'keyedWrites.ts');

  it('is the one place that draws a key or sends a keyed route', () => {
    const strays = sources
      .filter(({ file }) => file !== protocol && !file.startsWith(`domain${path.sep}`))
      .filter(({ file }) => file !== path.join('shell', 'api', 'createApi.ts'))
      .flatMap(({ file, text }) => {
        const found: string[] = [];
        if (/newIdempotencyKey|idempotencyKey\s*:/.test(text)) found.push(`${file}: draws or passes a key`);
        for (const name of contractKeyed) {
          if (new RegExp(`apiRoutes\\.${name}\\b`).test(text)) found.push(`${file}: sends ${name} itself`);
          if (textRoute(name).test(text)) found.push(`${file}: sends ${name} itself, as a text route`);
        }
        return found;
      });
    expect(strays).toEqual([]);
  });

  it('has a rule for every keyed route the program sends, and every rule is sent', () => {
    const named = new Set<string>();
    for (const { file, text } of sources) {
      if (file === protocol) continue;
      for (const match of text.matchAll(/\b(?:useKeyedWrite|sendKeyedOnce|useDealWrite)\(\s*'(\w+)'/g))
        named.add(match[1]!);
    }
    const sent = Object.entries(keyedWrites)
      .filter(([, rule]) => 'mayChange' in rule)
      .map(([name]) => name);
    expect([...named].sort()).toEqual(sent.sort());
  });
});

function wrapper({ children }: { children: ReactNode }) {
  return <QueryClientProvider client={client}>{children}</QueryClientProvider>;
}
let client = new QueryClient();

/** The page the screen shows, whose id a request's path takes: it follows whatever the screen renders. */
const screenState = { pageId: 'p-1' };

/** A keyed write of `route` whose request carries its body as it is, on the page the screen shows. */
function renderWrite<Body>(route: SentRoute, shows?: (body: Body) => boolean, onBooked?: () => void) {
  client = new QueryClient({ defaultOptions: { mutations: { retry: false } } });
  refreshAfterLostAnswers(client);
  screenState.pageId = 'p-1';
  return renderHook(
    () =>
      useKeyedWrite(route, {
        request: (body: Body) => ({ param: { pageId: screenState.pageId }, json: body }) as never,
        ...(shows ? { shows } : {}),
        ...(onBooked ? { onBooked } : {}),
      }),
    { wrapper },
  );
}

/** Presses once, with what the clerk entered (the body itself unless told), and waits for the write to settle. */
async function press<Body>(
  write: { current: ReturnType<typeof useKeyedWrite<SentRoute, Body>> },
  body: Body,
  entry: NonNullable<unknown> = body as NonNullable<unknown>,
) {
  const before = wire.sent.length;
  await act(async () => {
    await write.current.mutateAsync(body, { entry }).catch(() => undefined);
  });
  expect(wire.sent).toHaveLength(before + 1);
  return wire.sent.at(-1)!;
}

describe('the comparison of two entries', () => {
  class Draft {
    constructor(readonly amount: string) {}
  }

  // Whether the two entries are one: the same values, in any order of their members.
  it.each([
    ['members set in another order: one', { a: '1', b: { c: 2, d: [3] } }, { b: { d: [3], c: 2 }, a: '1' }, true],
    ['a member undefined and one not set: one', { a: '1', b: undefined }, { a: '1' }, true],
    [
      'another nested value: two',
      { form: { amount: '200', m: 'cash' } },
      { form: { amount: '150', m: 'cash' } },
      false,
    ],
    ['a nested member more: two', { form: { amount: '200' } }, { form: { amount: '200', note: '' } }, false],
    ['a list in another order: two', { lines: ['a', 'b'] }, { lines: ['b', 'a'] }, false],
    ['a number and its text: two', { qty: 1 }, { qty: '1' }, false],
    ['null and an empty text: two', { day: null }, { day: '' }, false],
  ])('%s', (_name, one, other, same) => {
    expect(entryText(one) === entryText(other)).toBe(same);
  });

  it.each([
    ['a Set', { chosen: new Set(['b-1']) }, 'entry.chosen is a Set'],
    ['a Map', { lines: [new Map([['a', 1]])] }, 'entry.lines[0] is a Map'],
    ['a date', { day: new Date(0) }, 'entry.day is a Date'],
    ['an instance of a class', { draft: new Draft('200') }, 'entry.draft is a Draft'],
    ['a function', { onPick: () => undefined }, 'entry.onPick is a function'],
    ['a number that is none', { amount: Number.NaN }, 'entry.amount is NaN'],
  ])('refuses %s, which it cannot compare', (_name, entry, said) => {
    expect(() => entryText(entry)).toThrow(said);
  });

  it('refuses it at the press, before anything is sent', () => {
    const { result } = renderWrite<{ name: string }>('createBranch');
    expect(() => result.current.mutateAsync({ name: 'A' }, { entry: { chosen: new Set(['b-1']) } })).toThrow(
      'entry.chosen is a Set',
    );
    expect(wire.sent).toHaveLength(0);
  });
});

describe("a keyed form's one state", () => {
  it('sets one member at a time, by value or from the one before, with the same setter at every render', () => {
    const { result, rerender } = renderHook(() => useEntry({ amount: '200', lines: ['a'] }));
    const setLines = result.current.member('lines');
    act(() => result.current.member('amount')('150'));
    act(() => setLines((lines) => [...lines, 'b']));
    rerender();
    expect(result.current.entry).toEqual({ amount: '150', lines: ['a', 'b'] });
    expect(result.current.member('lines')).toBe(setLines);
  });
});

describe('the key of a keyed write', () => {
  // createMoneyEntry keeps its key for the opening; createBranch, a form that stays, follows what is entered.
  it.each([
    ['opening', 'createMoneyEntry', 'the same key, which the API refuses for the changed body'],
    ['change', 'createBranch', 'a key of its own'],
  ] as const)('%s (%s): after a lost answer a changed entry gets %s', async (policy, route, _gets) => {
    expect((keyedWrites[route] as WriteRule).key).toBe(policy);
    const { result } = renderWrite<{ name: string }>(route);
    wire.next.push(lost());
    const first = await press(result, { name: 'A' });
    wire.next.push(lost());
    const changed = await press(result, { name: 'B' });
    expect(changed.key === first.key).toBe(policy === 'opening');
    // The lost entry pressed again goes with its own first key, whatever came between.
    const again = await press(result, { name: 'A' });
    expect(again.key).toBe(first.key);
  });

  it.each(['createMoneyEntry', 'createBranch'] as const)(
    '%s: a retry of what the clerk entered sends the first body, whatever it is built from now',
    async (route) => {
      const { result } = renderWrite<{ price: number }>(route);
      wire.next.push(lost());
      const first = await press(result, { price: 100 }, { typed: '1' });
      // The refresh changed what the body is built from; the clerk changed nothing.
      const retry = await press(result, { price: 250 }, { typed: '1' });
      expect(retry).toEqual(first);
      // Something entered anew is a write of its own body.
      const corrected = await press(result, { price: 300 }, { typed: '3' });
      expect(corrected.json).toEqual({ price: 300 });
    },
  );

  it.each(['createMoneyEntry', 'createBranch'] as const)(
    '%s: a success draws a new key, a refusal keeps it',
    async (route) => {
      const { result } = renderWrite<{ name: string }>(route);
      wire.next.push(refused());
      const refusedAttempt = await press(result, { name: 'A' });
      const corrected = await press(result, { name: 'B' });
      expect(corrected.key).toBe(refusedAttempt.key);
      const next = await press(result, { name: 'B' });
      expect(next.key).not.toBe(corrected.key);
      expect(next.key).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    },
  );

  it.each([
    ['createMoneyEntry', true],
    ['createBranch', false],
  ] as const)('%s: a reset draws a new key: %s', async (route, renews) => {
    const { result } = renderWrite<{ name: string }>(route);
    wire.next.push(lost());
    const first = await press(result, { name: 'A' });
    act(() => result.current.reset());
    await waitFor(() => expect(result.current.error).toBeNull());
    const after = await press(result, { name: 'A' });
    expect(after.key !== first.key).toBe(renews);
  });

  it('a new mount, a new opening, draws a new key', async () => {
    const one = renderWrite<{ name: string }>('addRepairPayment');
    const first = await press(one.result, { name: 'A' });
    one.unmount();
    const two = renderWrite<{ name: string }>('addRepairPayment');
    expect((await press(two.result, { name: 'A' })).key).not.toBe(first.key);
  });
});

describe('a press that repeats a lost attempt', () => {
  // Where the sidebar stood at the first press, and where it stands at the repeat.
  const moves = [
    ['no branch', 'a branch', null, 'b-2'],
    ['a branch', 'no branch', 'b-1', null],
    ['a branch', 'another branch', 'b-1', 'b-2'],
  ] as const;
  const cases = (['createSale', 'createBranch'] as const).flatMap((route) =>
    moves.map(([fromName, toName, from, to]) => [route, fromName, toName, from, to] as const),
  );

  it.each(cases)(
    '%s: sent with %s, pressed again unchanged once the sidebar shows %s: goes as it went',
    async (route, _fromName, _toName, from, to) => {
      const policy = (keyedWrites[route] as WriteRule).key;
      const { result } = renderWrite<{ price: number }>(route);
      wire.branchId = from;
      wire.next.push(lost());
      const first = await press(result, { price: 100 }, { typed: '1' });
      expect(first.branchId).toBe(from);

      // Since then the sidebar moved, the screen shows another page and the
      // refresh changed what the body is built from; the clerk changed nothing.
      wire.branchId = to;
      screenState.pageId = 'p-2';
      wire.next.push(lost());
      const repeat = await press(result, { price: 250 }, { typed: '1' });
      expect(repeat).toEqual(first);

      // Something entered anew: with the lost attempt's key it goes where that key went; with a key of its own, where the page is now.
      wire.next.push(policy === 'opening' ? { error: new ApiError(409, 'idempotency_key_reused') } : { answer: {} });
      const changed = await press(result, { price: 300 }, { typed: '3' });
      expect(changed).toMatchObject({ json: { price: 300 }, param: { pageId: 'p-2' } });
      expect(changed.key === first.key).toBe(policy === 'opening');
      expect(changed.branchId).toBe(policy === 'opening' ? from : to);
    },
  );

  it('after a success, the next write goes where the page is then', async () => {
    const { result } = renderWrite<{ price: number }>('createSale');
    wire.branchId = 'b-1';
    await press(result, { price: 100 });
    wire.branchId = null;
    expect((await press(result, { price: 100 })).branchId).toBeNull();
  });
});

describe('a keyed write whose answer was lost', () => {
  it('reads again what the route may change, and says once that it went through when the screen shows it', async () => {
    const onBooked = vi.fn();
    let shown = false;
    const { result, rerender } = renderWrite<{ name: string }>('createBranch', () => shown, onBooked);
    const refresh = vi.spyOn(client, 'invalidateQueries');
    wire.next.push(lost());
    await press(result, { name: 'A' });
    await waitFor(() => expect(refresh).toHaveBeenCalled());
    expect(result.current.booked).toBe(false);
    shown = true;
    rerender();
    expect(result.current.booked).toBe(true);
    rerender();
    expect(onBooked).toHaveBeenCalledOnce();
  });
});
