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
import { keyedWrites, useKeyedWrite, type SentRoute, type WriteRule } from './keyedWrites';

/** What the fake client was asked to send: the route's path, its body and its key. */
const wire = vi.hoisted(() => ({
  sent: [] as Array<{ path: string; json: unknown; key: string | undefined }>,
  /** The outcome of the next request: an answer, or an error to throw. */
  next: [] as Array<{ answer: unknown } | { error: unknown }>,
}));

vi.mock('./api', () => ({
  apiClient: (route: { path: string }, options: { json?: unknown; idempotencyKey?: string }) => ({
    path: route.path,
    json: options.json,
    key: options.idempotencyKey,
  }),
  callApi: (request: { path: string; json: unknown; key: string | undefined }) => {
    wire.sent.push(request);
    const outcome = wire.next.shift() ?? { answer: {} };
    return 'error' in outcome ? Promise.reject(outcome.error) : Promise.resolve(outcome.answer);
  },
}));

afterEach(() => {
  cleanup();
  wire.sent.length = 0;
  wire.next.length = 0;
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
        for (const name of contractKeyed)
          if (new RegExp(`apiRoutes\\.${name}\\b`).test(text)) found.push(`${file}: sends ${name} itself`);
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

/** A keyed write of `route` whose request carries its body as it is. */
function renderWrite<Body>(route: SentRoute, shows?: (body: Body) => boolean, onBooked?: () => void) {
  client = new QueryClient({ defaultOptions: { mutations: { retry: false } } });
  refreshAfterLostAnswers(client);
  return renderHook(
    () =>
      useKeyedWrite(route, {
        request: (body: Body) => ({ json: body }) as never,
        ...(shows ? { shows } : {}),
        ...(onBooked ? { onBooked } : {}),
      }),
    { wrapper },
  );
}

/** Presses once and waits for the write to settle, whatever its outcome. */
async function press<Body>(
  write: { current: ReturnType<typeof useKeyedWrite<SentRoute, Body>> },
  body: Body,
  entry?: unknown,
) {
  const before = wire.sent.length;
  await act(async () => {
    await write.current.mutateAsync(body, entry === undefined ? {} : { entry }).catch(() => undefined);
  });
  expect(wire.sent).toHaveLength(before + 1);
  return wire.sent.at(-1)!;
}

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
