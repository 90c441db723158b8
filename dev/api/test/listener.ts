import { spawn, type ChildProcess } from 'node:child_process';
import { createServer, type AddressInfo } from 'node:net';
import { join } from 'node:path';

/** How long the listener may take to start (as long as the front-end's tests give it). */
export const START_MS = 150_000;

/**
 * How long a test waits for what it does not control: `ULMORA_PATIENCE`
 * seconds, 300 unless told, as the suites' scripts and the front-end's tests
 * read it. A wait ends the moment its event comes; the bound only tells a
 * hung test from a slow one.
 */
const told = Number(process.env.ULMORA_PATIENCE);
export const PATIENCE_MS = (Number.isFinite(told) && told > 0 ? told : 300) * 1000;

/**
 * How long a test waits for what a stand-in in its own process does over
 * loopback: a minute at most (a test is taken for hung after 90 s), never
 * more than the patience.
 */
export const IN_PROCESS_MS = Math.min(60_000, PATIENCE_MS);

export interface Listener {
  base: string;
  child: ChildProcess;
  /** Everything the process has written so far, both streams. */
  output: () => string;
}

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const address = probe.address() as AddressInfo;
      probe.close(() => resolve(address.port));
    });
  });
}

/**
 * The real listener, started the way `npm run start` starts it, on a free
 * loopback port, with `env` beside the port. A start takes a second on an
 * idle machine and far longer when every core is taken: the wait tells a
 * hung start from a slow one, never more.
 */
export async function startListener(env: Record<string, string>): Promise<Listener> {
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  let output = '';
  const child = spawn(process.execPath, ['--import', 'tsx', 'src/main.ts'], {
    cwd: join(import.meta.dirname, '..'),
    env: { ...process.env, ULMORA_API_PORT: String(port), ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  child.stdout!.on('data', (chunk) => (output += chunk));
  child.stderr!.on('data', (chunk) => (output += chunk));
  const deadline = Date.now() + START_MS;
  while (!output.includes('listening on')) {
    if (Date.now() > deadline || child.exitCode !== null) {
      if (child.exitCode === null) child.kill('SIGKILL');
      throw new Error(`the stand-in did not start:\n${output}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return { base, child, output: () => output };
}
