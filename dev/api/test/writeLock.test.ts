import { serve, type ServerType } from '@hono/node-server';
import { request, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DEMO_PUBLISHABLE_KEY } from '../src/options.ts';
import { as, client, DEMO_ACCOUNTS, holdWriteOf, SHOP, signIn, standIn, VERSION } from './helpers.ts';

/** Writes take turns; what a turn holds, and what a refused write leaves standing. */

const shop = (path: string) => `/v1/shops/${SHOP}${path}`;

let server: ServerType | null = null;
afterEach(async () => {
  vi.restoreAllMocks();
  // A request left half sent must not keep the listener open.
  (server as Server | null)?.closeAllConnections();
  await new Promise<void>((resolve) => (server ? server.close(() => resolve()) : resolve()));
  server = null;
});

describe('the turn of a write', () => {
  it('is not held by a body still on its way: a write is answered while a sign-in body has not ended', async () => {
    const s = standIn();
    const owner = await signIn(s, 'owner');
    let arrive!: () => void;
    const arrived = new Promise<void>((resolve) => (arrive = resolve));
    server = serve({
      fetch: (incoming, env) => {
        if (new URL(incoming.url).pathname === '/auth/v1/token') arrive();
        return s.app.fetch(incoming, env);
      },
      port: 0,
      hostname: '127.0.0.1',
    });
    await new Promise<void>((resolve) => (server as Server).once('listening', resolve));
    const base = `http://127.0.0.1:${((server as Server).address() as AddressInfo).port}`;

    const { email, password } = DEMO_ACCOUNTS.staff;
    const body = JSON.stringify({ email, password });
    const slow = request(`${base}/auth/v1/token?grant_type=password`, {
      method: 'POST',
      headers: { apikey: DEMO_PUBLISHABLE_KEY, 'content-type': 'application/json', 'content-length': body.length },
    });
    const signedIn = new Promise<number>((resolve, reject) => {
      slow.on('response', (response) => {
        response.resume();
        resolve(response.statusCode!);
      });
      slow.on('error', reject);
    });
    slow.write(body.slice(0, 12));
    // The server has the sign-in's head and waits for the rest of its body.
    await arrived;

    const other = await fetch(`${base}${shop('/contacts')}`, {
      method: 'POST',
      headers: {
        authorization: `Bearer ${owner.access_token}`,
        'content-type': 'application/json',
        'x-desktop-version': VERSION,
      },
      body: JSON.stringify({ name: 'Beklemeyen Kişi' }),
    });
    expect(other.status).toBe(200);
    slow.end(body.slice(12));
    expect(await signedIn).toBe(200);
  });

  it('when refused, leaves an audited read made meanwhile in the audit log', async () => {
    const s = standIn();
    const admin = await as(s, 'admin');
    const writer = await signIn(s, 'staff');
    const contact = s.store.state.contacts.find((c) => c.shopId === SHOP && c.nationalId)!;
    const audited = () => s.store.state.audit.filter((a) => a.kind === 'shop.admin_view').length;
    const before = audited();

    const held = holdWriteOf(s, writer.access_token);
    const refused = client(s, writer.access_token).post(shop('/contacts'), { name: '' });
    await held.reached;
    expect((await admin.get(shop(`/contacts/${contact.id}/national-id`))).status).toBe(200);
    expect(audited()).toBe(before + 1);
    held.release();
    expect((await refused).body.error.code).toBe('validation_failed');
    expect(audited()).toBe(before + 1);
  });
});
