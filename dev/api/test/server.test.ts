import type { ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEMO_PUBLISHABLE_KEY } from '../src/options.ts';
import { readStateFile } from '../src/store/store.ts';
import { DEMO_ACCOUNTS } from './helpers.ts';
import { START_MS, startListener } from './listener.ts';

/** The real listener, started the way `npm run start` starts it, with its data in a file. */
let child: ChildProcess;
let base = '';
let dir = '';
let output = () => '';

beforeAll(async () => {
  dir = mkdtempSync(join(tmpdir(), 'ulmora-api-server-'));
  ({ base, child, output } = await startListener({
    ULMORA_API_DATA: join(dir, 'data.json'),
    ULMORA_API_RESET_INTERVAL: '0',
  }));
}, START_MS + 10_000);

afterAll(() => {
  if (child.exitCode === null) child.kill('SIGKILL');
  rmSync(dir, { recursive: true, force: true });
});

describe('the listening stand-in', () => {
  it('listens on loopback only', () => {
    expect(output()).toContain(`listening on ${base}`);
  });

  it('answers a preflight from the desktop scheme and then a sign-in over the network', async () => {
    const preflight = await fetch(`${base}/auth/v1/token?grant_type=password`, {
      method: 'OPTIONS',
      headers: {
        origin: 'ulmora://localhost',
        'access-control-request-method': 'POST',
        'access-control-request-headers': 'apikey,content-type,x-client-info,x-supabase-api-version',
      },
    });
    expect(preflight.headers.get('access-control-allow-origin')).toBe('ulmora://localhost');
    const signIn = await fetch(`${base}/auth/v1/token?grant_type=password`, {
      method: 'POST',
      headers: { origin: 'ulmora://localhost', apikey: DEMO_PUBLISHABLE_KEY, 'content-type': 'application/json' },
      body: JSON.stringify({ email: DEMO_ACCOUNTS.manager.email, password: DEMO_ACCOUNTS.manager.password }),
    });
    expect(signIn.status).toBe(200);
    expect(signIn.headers.get('access-control-allow-origin')).toBe('ulmora://localhost');
  });

  it('a dropped request reaches the client as a network failure', async () => {
    await fetch(`${base}/__test/fail-next`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ path: '/v1/me', drop: true }),
    });
    await expect(fetch(`${base}/v1/me`)).rejects.toThrow();
    expect((await fetch(`${base}/v1/me`)).status).toBe(401);
  });

  it('keeps its data in the file when stopped', async () => {
    const stopped = new Promise((resolve) => child.once('exit', resolve));
    child.kill('SIGTERM');
    await stopped;
    const kept = readStateFile(join(dir, 'data.json'));
    expect(kept?.authSessions.length).toBeGreaterThan(0);
  }, 10_000);
});
