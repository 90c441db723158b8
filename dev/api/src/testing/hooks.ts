import { Hono, type MiddlewareHandler } from 'hono';
import { z } from 'zod';
import type { Store } from '../store/store.ts';
import type { State } from '../store/types.ts';
import { errorBody } from '../http/errors.ts';
import { inviteBody } from '../http/listener.ts';

/**
 * Hooks that only tests use, under /__test: restore the demo data, make the
 * next request(s) of a path slow, failing or dropped (for the client's 15 s
 * time-out and offline paths) or handled with the answer lost on the way
 * back, pin the clock, and read the last password reset code (no e-mail is
 * sent).
 */

type Action =
  | { kind: 'delay'; ms: number }
  | { kind: 'fail'; status: number; code: string; details?: unknown }
  | { kind: 'drop' }
  | { kind: 'loseAnswer' };

interface Rule {
  method: string | null;
  pattern: RegExp;
  remaining: number;
  action: Action;
}

/** "/v1/shops/*\/repairs" style patterns: "*" and ":name" stand for one path segment, "**" for any rest. */
export function pathPattern(path: string): RegExp {
  const escaped = path
    .split('/')
    .map((segment) => {
      if (segment === '**') return '.*';
      if (segment === '*' || segment.startsWith(':')) return '[^/]+';
      return segment.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    })
    .join('/');
  return new RegExp(`^${escaped}$`);
}

export class TestHooks {
  private rules: Rule[] = [];

  add(rule: Rule) {
    this.rules.push(rule);
  }

  clear() {
    this.rules = [];
  }

  /** The action for this request, counted as used; null when no rule matches. */
  take(method: string, path: string): Action | null {
    const index = this.rules.findIndex((r) => (r.method === null || r.method === method) && r.pattern.test(path));
    if (index < 0) return null;
    const rule = this.rules[index]!;
    rule.remaining -= 1;
    if (rule.remaining <= 0) this.rules.splice(index, 1);
    return rule.action;
  }

  pending() {
    return this.rules.map((r) => ({
      method: r.method,
      pattern: r.pattern.source,
      remaining: r.remaining,
      action: r.action,
    }));
  }
}

/** Applies the hooks' rules before anything else answers a request. */
export function hookInterceptor(hooks: TestHooks): MiddlewareHandler {
  return async (c, next) => {
    if (c.req.method === 'OPTIONS') return next();
    const path = new URL(c.req.url).pathname;
    if (path.startsWith('/__test/')) return next();
    const action = hooks.take(c.req.method, path);
    if (!action) return next();
    if (action.kind === 'delay') {
      await new Promise((resolve) => setTimeout(resolve, action.ms));
      return next();
    }
    if (action.kind === 'fail') {
      return c.json(errorBody(action.code, action.details), action.status as 500);
    }
    // A dropped request: the connection is cut without an answer, as when the network goes away.
    const incoming = (c.env as { incoming?: { socket?: { destroy(): void } } } | undefined)?.incoming;
    if (action.kind === 'drop') {
      incoming?.socket?.destroy();
      return new Response(null, { status: 599 });
    }
    // The request is handled and booked; the network then goes away before its answer arrives.
    await next();
    incoming?.socket?.destroy();
    c.res = new Response(null, { status: 599 });
  };
}

const ruleInput = z.object({
  method: z.enum(['GET', 'POST', 'PUT', 'PATCH', 'DELETE']).optional(),
  path: z.string().startsWith('/'),
  times: z.number().int().min(1).max(1000).default(1),
});

/** The Istanbul (UTC+3) day and hour of an instant, "2026-12-14T10". */
export function istanbulHour(at: Date): string {
  return new Date(at.getTime() + 3 * 3_600_000).toISOString().slice(0, 13);
}

/**
 * The demo data as a reset gives it. Building it runs five months of the
 * shop's business, which is most of what a component test waits for and,
 * on a busy machine, seconds; so the state built at the first reset of an
 * Istanbul hour is kept and every later reset of that hour gets a deep copy
 * of it. The demo is built around its instant (today's counter hours before
 * it, steps of recent tickets that fall after it left out), so a copy is the
 * demo of that first reset: at most an hour older, and always of the same
 * day, as what a new build would give.
 */
export function demoSnapshots(store: Store, build: () => State): () => State {
  let kept: { hour: string; state: State } | null = null;
  return () => {
    const hour = istanbulHour(store.now());
    if (kept?.hour !== hour) kept = { hour, state: build() };
    return structuredClone(kept.state);
  };
}

/**
 * `forgetCounts` clears what the stand-in counts outside its state (the
 * reset-code checks), so that a reset leaves no refusal of the last test behind.
 */
export function testRoutes(store: Store, hooks: TestHooks, resetState: () => State, forgetCounts: () => void) {
  const app = new Hono();
  const demo = demoSnapshots(store, resetState);
  // The hooks read every body they are sent.
  app.use('*', async (c, next) => {
    inviteBody(c);
    await next();
  });

  app.post('/reset', (c) => {
    hooks.clear();
    forgetCounts();
    store.setNow(null);
    store.replace(demo());
    return c.json({ ok: true });
  });

  app.post('/delay-next', async (c) => {
    const input = ruleInput.extend({ ms: z.number().int().min(0).max(120_000) }).safeParse(await c.req.json());
    if (!input.success) return c.json(errorBody('validation_failed', { issues: input.error.issues }), 400);
    hooks.add({
      method: input.data.method ?? null,
      pattern: pathPattern(input.data.path),
      remaining: input.data.times,
      action: { kind: 'delay', ms: input.data.ms },
    });
    return c.json({ ok: true });
  });

  app.post('/fail-next', async (c) => {
    const input = ruleInput
      .extend({
        status: z.number().int().min(400).max(599).default(500),
        code: z.string().min(1).default('internal'),
        details: z.unknown().optional(),
        drop: z.boolean().default(false),
        loseAnswer: z.boolean().default(false),
      })
      .safeParse(await c.req.json());
    if (!input.success) return c.json(errorBody('validation_failed', { issues: input.error.issues }), 400);
    const { method, path, times, status, code, details, drop, loseAnswer } = input.data;
    hooks.add({
      method: method ?? null,
      pattern: pathPattern(path),
      remaining: times,
      action: loseAnswer
        ? { kind: 'loseAnswer' }
        : drop
          ? { kind: 'drop' }
          : { kind: 'fail', status, code, ...(details === undefined ? {} : { details }) },
    });
    return c.json({ ok: true });
  });

  app.get('/hooks', (c) => c.json({ rules: hooks.pending() }));

  app.delete('/hooks', (c) => {
    hooks.clear();
    return c.json({ ok: true });
  });

  app.post('/clock', async (c) => {
    const input = z.object({ now: z.iso.datetime({ offset: true }).nullable() }).safeParse(await c.req.json());
    if (!input.success) return c.json(errorBody('validation_failed', { issues: input.error.issues }), 400);
    store.setNow(input.data.now === null ? null : new Date(input.data.now));
    return c.json({ now: store.nowIso() });
  });

  app.get('/reset-code', (c) => {
    const email = c.req.query('email')?.trim().toLowerCase();
    const codes = store.state.resetCodes.filter((r) => !r.usedAt && (!email || r.email === email));
    const last = codes.sort((a, b) => a.sentAt.localeCompare(b.sentAt)).at(-1);
    if (!last) return c.json(errorBody('not_found'), 404);
    return c.json({ email: last.email, code: last.code, expiresAt: last.expiresAt });
  });

  return app;
}
