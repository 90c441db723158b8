import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApp } from '../src/app.ts';
import { readStateFile } from '../src/store/store.ts';
import { as, NOW, read, SHOP, standIn } from './helpers.ts';

const post = async (app: ReturnType<typeof standIn>['app'], path: string, body: unknown) =>
  read(
    await app.request(path, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify(body),
    }),
  );

describe('test hooks', () => {
  it('fail-next answers the given error for the next matching requests only', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    await post(s.app, '/__test/fail-next', {
      method: 'GET',
      path: '/v1/shops/*/summary',
      status: 503,
      code: 'internal',
      times: 2,
    });
    expect((await api.get(`/v1/shops/${SHOP}/repairs`)).status).toBe(200);
    expect((await api.get(`/v1/shops/${SHOP}/summary`)).body).toEqual({ error: { code: 'internal' } });
    expect((await api.get(`/v1/shops/${SHOP}/summary`)).status).toBe(503);
    expect((await api.get(`/v1/shops/${SHOP}/summary`)).status).toBe(200);
  });

  it('delay-next holds the next request of a path for the given time', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    await post(s.app, '/__test/delay-next', { path: '/v1/me', ms: 300 });
    // The hold is read on a clock of the test's own, so a busy machine can neither shorten nor stretch it.
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    try {
      let answered = false;
      const held = api.get('/v1/me').then((answer) => ((answered = true), answer));
      while (vi.getTimerCount() === 0) await new Promise((resolve) => setImmediate(resolve));
      await vi.advanceTimersByTimeAsync(299);
      expect(vi.getTimerCount()).toBe(1);
      expect(answered).toBe(false);
      await vi.advanceTimersByTimeAsync(1);
      expect(vi.getTimerCount()).toBe(0);
      expect((await held).status).toBe(200);
      // The rule was for one request: the next one is answered while the clock stands still.
      expect((await api.get('/v1/me')).status).toBe(200);
      expect(vi.getTimerCount()).toBe(0);
    } finally {
      vi.useRealTimers();
    }
  });

  it('reset brings the demo back and clears pending rules', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const created = await api.post(`/v1/shops/${SHOP}/contacts`, { name: 'Geçici Kişi' });
    await post(s.app, '/__test/fail-next', { path: '/v1/me' });
    expect((await post(s.app, '/__test/reset', {})).status).toBe(200);
    const again = await as(s, 'owner');
    expect((await again.get('/v1/me')).status).toBe(200);
    expect((await again.get(`/v1/shops/${SHOP}/contacts/${created.body.contact.id}`)).status).toBe(404);
  });

  it('the clock can be pinned, and is read by the rules that depend on the day', async () => {
    const s = standIn();
    const api = await as(s, 'owner');
    const entry = {
      branchId: '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e82',
      kind: 'expense',
      category: 'food',
      amount: 1000,
      method: 'cash',
      occurredOn: '2026-12-14',
    };
    expect((await api.post(`/v1/shops/${SHOP}/money-entries`, entry)).body.error.details.issues[0].message).toBe(
      'future day',
    );
    await post(s.app, '/__test/clock', { now: '2026-12-14T08:00:00+03:00' });
    // The old token expired with the day; a new sign-in is made on the pinned clock.
    expect((await api.get('/v1/me')).status).toBe(401);
    const saved = await (await as(s, 'owner')).post(`/v1/shops/${SHOP}/money-entries`, entry);
    expect(saved.body.entry.occurredOn).toBe('2026-12-14');
  });

  it('are not mounted when switched off', async () => {
    const s = standIn({ testHooks: false });
    expect((await post(s.app, '/__test/reset', {})).status).toBe(404);
  });
});

describe('the data file', () => {
  let dir = '';
  afterEach(() => rmSync(dir, { recursive: true, force: true }));

  it('keeps what the user did across a restart', async () => {
    dir = mkdtempSync(join(tmpdir(), 'ulmora-api-'));
    const file = join(dir, 'data.json');
    const first = standIn({ dataFile: file });
    const api = await as(first, 'owner');
    const created = await api.post(`/v1/shops/${SHOP}/contacts`, { name: 'Kalıcı Kişi', phone: '0537 123 45 67' });
    first.store.flush();

    const kept = readStateFile(file);
    expect(kept?.contacts.some((c) => c.id === created.body.contact.id)).toBe(true);
    const second = createApp({ state: kept!, dataFile: file, now: () => new Date(NOW), log: () => {} });
    const again = await as(second, 'owner');
    expect((await again.get(`/v1/shops/${SHOP}/contacts/${created.body.contact.id}`)).body.contact.name).toBe(
      'Kalıcı Kişi',
    );
  });

  it('a refused write leaves the file as it was', async () => {
    dir = mkdtempSync(join(tmpdir(), 'ulmora-api-'));
    const file = join(dir, 'data.json');
    const s = standIn({ dataFile: file });
    s.store.flush();
    const before = readFileSync(file, 'utf8');
    const api = await as(s, 'staff');
    await api.delete(`/v1/shops/${SHOP}/contacts/${s.store.state.contacts[0]!.id}`);
    s.store.flush();
    const after = JSON.parse(readFileSync(file, 'utf8'));
    expect(after.contacts).toEqual(JSON.parse(before).contacts);
  });

  it('a file of something else is refused at start rather than overwritten', () => {
    dir = mkdtempSync(join(tmpdir(), 'ulmora-api-'));
    const file = join(dir, 'data.json');
    writeFileSync(file, '{"hello": 1}');
    expect(() => readStateFile(file)).toThrow(/not a data file/);
  });
});
