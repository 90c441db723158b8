import { Hono } from 'hono';
import { authRoutes, serviceKeyRefusal, serviceTooLarge } from './auth/routes.ts';
import { TokenSigner } from './auth/tokens.ts';
import { Bus } from './bus.ts';
import { errorBody, errorHandler } from './http/errors.ts';
import {
  BODY_LIMIT,
  corsMiddleware,
  desktopVersionCheck,
  outdatedRefusal,
  tooLargeBody,
  writeTransaction,
  type Door,
} from './http/middleware.ts';
import { defaultOptions, type AppOptions } from './options.ts';
import { demoState } from './store/demo.ts';
import { Store } from './store/store.ts';
import type { State } from './store/types.ts';
import { PrintCounterSockets } from './sockets/printCounters.ts';
import { hookInterceptor, TestHooks, testRoutes } from './testing/hooks.ts';
import { signedInUser, v1Routes } from './v1/router.ts';

export interface CreateAppInput extends Partial<AppOptions> {
  /** The state to start from; the demo shop when not given. */
  state?: State;
  /** A file that keeps the state across restarts (demo use). */
  dataFile?: string | null;
  /** The clock; tests pass a fixed one. */
  now?: () => Date;
}

export interface StandIn {
  app: Hono;
  store: Store;
  hooks: TestHooks;
  bus: Bus;
  /** The print-counter socket; a listening server hands it its "upgrade" requests. */
  sockets: PrintCounterSockets;
  options: AppOptions;
}

/**
 * The local stand-in of the maker's API and of the hosted sign-in service, in
 * one Hono app: /auth/v1 (sign-in service), /v1 (the API), /__test (hooks for
 * tests, when enabled). It keeps its data in memory; `dataFile` keeps a copy.
 */
export function createApp(input: CreateAppInput = {}): StandIn {
  const { state, dataFile = null, now, ...overrides } = input;
  const options: AppOptions = { ...defaultOptions(), ...overrides };
  const clock = now ?? (() => new Date());
  const store = new Store(state ?? demoState(clock()), dataFile, clock);
  const signer = new TokenSigner(options.jwtSecret, options.accessTokenSeconds);
  const hooks = new TestHooks();
  const bus = new Bus();
  const sockets = new PrintCounterSockets(store, signer, bus);
  const codeChecks = new Map<string, number[]>();
  const app = new Hono();

  app.onError(errorHandler(options.log));
  app.notFound((c) => c.json(errorBody('not_found'), 404));

  if (options.logRequests) {
    app.use('*', async (c, next) => {
      const started = performance.now();
      await next();
      options.log(`${c.req.method} ${c.req.path} ${c.res.status} ${Math.round(performance.now() - started)} ms`);
    });
  }
  app.use('*', corsMiddleware);
  if (options.testHooks) {
    app.use('*', hookInterceptor(hooks));
    app.route(
      '/__test',
      testRoutes(
        store,
        hooks,
        () => demoState(store.now()),
        () => codeChecks.clear(),
      ),
    );
  }
  // What a write must pass before its body is read, in the order the routes below check it.
  const under = (route: string, prefix: string) => route.startsWith(`${prefix}/`);
  const door: Door = {
    limit: BODY_LIMIT,
    admit: async (c, route) => {
      if (under(route, '/auth/v1')) return serviceKeyRefusal(c, store, signer, options.publishableKey);
      if (!under(route, '/v1')) return null;
      const outdated = outdatedRefusal(c, options.minDesktopVersion);
      if (outdated) return outdated;
      await signedInUser(store, signer, c);
      return null;
    },
    tooLarge: (c, route) =>
      under(route, '/auth/v1') ? serviceTooLarge(c, BODY_LIMIT) : c.json(tooLargeBody(BODY_LIMIT), 413),
  };
  // A committed write may have ended someone's access: the print-counter socket checks its connections again.
  app.use(
    '*',
    writeTransaction(store, () => bus.emit('committed'), door),
  );

  app.get('/', (c) => c.json({ name: 'ulmora dev api', auth: '/auth/v1', api: '/v1' }));
  app.route(
    '/auth/v1',
    authRoutes(store, signer, bus, {
      publishableKey: options.publishableKey,
      resetCodeIntervalSeconds: options.resetCodeIntervalSeconds,
      resetCodeTtlSeconds: options.resetCodeTtlSeconds,
      minPasswordLength: 8,
      log: options.log,
      codeChecks,
    }),
  );

  app.use(
    '/v1/*',
    desktopVersionCheck(() => options.minDesktopVersion),
  );
  app.route('/v1', v1Routes(store, signer, bus, options));

  return { app, store, hooks, bus, sockets, options };
}
