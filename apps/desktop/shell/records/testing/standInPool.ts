/**
 * Test equipment, Vitest's global setup: the run's stand-in processes, one
 * for each worker slot, started when a file of that slot first asks and
 * kept for the files that follow it there. Vitest runs one file at a time
 * in a slot (VITEST_POOL_ID), so a file has its stand-in to itself; it
 * starts from the demo data because `startStandIn` resets it.
 *
 * Files reach the pool through a small loopback server whose address is
 * provided to them as `standInPool`: POST /slots/<id> answers {url}.
 */
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { TestProject } from 'vitest/node';
import { launchStandIn, type StandInProcess } from './standInProcess';

declare module 'vitest' {
  export interface ProvidedContext {
    /** The address of the run's stand-in pool. */
    standInPool: string;
  }
}

export default async function setup(project: TestProject) {
  const slots = new Map<string, Promise<StandInProcess>>();

  const standInFor = (slot: string): Promise<StandInProcess> => {
    const known = slots.get(slot);
    const fresh = () => {
      const starting = launchStandIn();
      slots.set(slot, starting);
      // A start that failed is tried again by the next file of the slot.
      starting.catch(() => slots.get(slot) === starting && slots.delete(slot));
      return starting;
    };
    if (!known) return fresh();
    // One that died since (it should not) is replaced.
    return known.then((running) => (running.alive() ? running : fresh()));
  };

  const answer = (res: ServerResponse, status: number, body: unknown) => {
    res.writeHead(status, { 'content-type': 'application/json' });
    res.end(JSON.stringify(body));
  };

  const server = createServer((req: IncomingMessage, res: ServerResponse) => {
    const slot = /^\/slots\/([0-9]+)$/.exec(req.url ?? '')?.[1];
    if (req.method !== 'POST' || !slot) return answer(res, 404, { error: 'not_found' });
    standInFor(slot).then(
      (running) => answer(res, 200, { url: running.url }),
      (error: unknown) => answer(res, 500, { error: error instanceof Error ? error.message : String(error) }),
    );
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  project.provide('standInPool', `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`);

  return async () => {
    await new Promise<void>((resolve) => {
      server.close(() => resolve());
      server.closeAllConnections();
    });
    const running = await Promise.allSettled(slots.values());
    await Promise.all(running.map((r) => (r.status === 'fulfilled' ? r.value.stop() : undefined)));
  };
}
