/**
 * Test equipment: starts the stand-in API of dev/api as its own process on a
 * free loopback port, with its demo data and test hooks. Used by the run's
 * stand-in pool (`standInPool.ts`, in Vitest's main process) and by
 * `startStandIn` when a file runs without that pool. Node only: nothing of
 * the program is imported here.
 */
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { PATIENCE_MS } from '../../testing/patience';

const HERE = dirname(fileURLToPath(import.meta.url));
const ROOT = resolve(HERE, '../../../../..');
const TSX = join(ROOT, 'node_modules/tsx/dist/cli.mjs');
const ENTRY = join(HERE, 'standInMain.mjs');

/**
 * How long a start may take before it counts as failed: on an idle machine
 * about two seconds (tsx loads the stand-in's sources and builds the demo
 * data), but a run starts one per worker slot at once, beside the workers'
 * own start, and on a machine whose cores are all taken that can pass a minute.
 */
export const STAND_IN_START_MS = PATIENCE_MS;
/** Lines of the stand-in's output kept for the message of a failure. */
const KEPT_LINES = 200;

export interface StandInProcess {
  url: string;
  /** Whether the process is still there to answer. */
  alive(): boolean;
  /** The last lines the stand-in wrote. */
  output(): string;
  stop(): Promise<void>;
}

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const address = probe.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      probe.close(() => resolve(port));
    });
  });
}

/** One attempt: a process on a port that was free a moment ago. */
async function launchOnce(): Promise<StandInProcess> {
  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  const lines: string[] = [];
  let partial = '';
  const child = spawn(process.execPath, [TSX, ENTRY], {
    env: { ...process.env, ULMORA_API_PORT: String(port), ULMORA_API_TEST_HOOKS: '1', ULMORA_API_DATA: '' },
    // The stand-in ends itself when its stdin closes, so it never outlives the run that started it.
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()));
  let listening: () => void = () => undefined;
  const up = new Promise<void>((resolve) => (listening = resolve));
  const take = (chunk: Buffer) => {
    const text = partial + chunk.toString();
    const parts = text.split('\n');
    partial = parts.pop() ?? '';
    for (const line of parts) {
      if (line.includes(`listening on ${url}`)) listening();
      lines.push(line);
    }
    if (lines.length > KEPT_LINES) lines.splice(0, lines.length - KEPT_LINES);
  };
  child.stdout!.on('data', take);
  child.stderr!.on('data', take);
  const output = () => [...lines, partial].join('\n');
  const alive = () => child.exitCode === null && child.signalCode === null;

  const stop = async () => {
    if (!alive()) return;
    child.kill('SIGTERM');
    const killer = setTimeout(() => child.kill('SIGKILL'), 5_000);
    await exited;
    clearTimeout(killer);
  };

  let timer: ReturnType<typeof setTimeout> | undefined;
  const outcome = await Promise.race([
    up.then(() => 'up' as const),
    exited.then(() => 'exited' as const),
    new Promise<'late'>((resolve) => (timer = setTimeout(() => resolve('late'), STAND_IN_START_MS))),
  ]);
  clearTimeout(timer);
  if (outcome !== 'up') {
    await stop();
    throw new Error(
      outcome === 'exited'
        ? `the stand-in stopped at start:\n${output()}`
        : `the stand-in did not come up at ${url}:\n${output()}`,
    );
  }
  return { url, alive, output, stop };
}

/** Starts a stand-in; a port taken by someone else between the probe and the start is tried again. */
export async function launchStandIn(): Promise<StandInProcess> {
  let lastError: unknown;
  for (let attempt = 0; attempt < 3; attempt++) {
    try {
      return await launchOnce();
    } catch (error) {
      lastError = error;
      if (!String(error).includes('EADDRINUSE')) break;
    }
  }
  throw lastError;
}
