import { describe, expect, it } from 'vitest';
import { verifyPassword } from '../src/auth/passwords.ts';
import { demoState } from '../src/store/demo.ts';
import type { State } from '../src/store/types.ts';
import { istanbulHour } from '../src/testing/hooks.ts';
import { as, DEMO_ACCOUNTS, MERKEZ, read, SHOP, standIn } from './helpers.ts';

/**
 * A reset restores a copy of the demo built at the first reset of the
 * Istanbul hour: the same state a new build at that instant gives, whatever
 * was written or reset since.
 */

/** A stand-in whose clock the test moves. */
function standInAt(start: string) {
  const clock = { now: new Date(start) };
  const s = standIn({ now: () => new Date(clock.now) });
  const reset = async () => {
    const answer = await read(await s.app.request('/__test/reset', { method: 'POST', body: '{}' }));
    expect(answer.status).toBe(200);
  };
  return { s, clock, reset };
}

/**
 * The state with what a build draws at random set aside: each password hash
 * (salted anew) is replaced by the password it checks, each ticket's tracking
 * code by its form. Two builds of one instant differ only there.
 */
function comparable(state: State) {
  const copy = structuredClone(state);
  for (const user of copy.users) {
    const account = Object.values(DEMO_ACCOUNTS).find((a) => a.email === user.email)!;
    expect(verifyPassword(account.password, user.passwordHash), user.email).toBe(true);
    user.passwordHash = `checks ${account.password}`;
  }
  for (const repair of copy.repairs) {
    expect(repair.trackCode).toMatch(/^[\w-]{11}$/);
    repair.trackCode = 'drawn';
  }
  return copy;
}

describe('the reset', () => {
  it('gives what a new build of its instant gives, and again the same after writes within the hour', async () => {
    // 10:05 in Istanbul.
    const { s, clock, reset } = standInAt('2026-12-14T07:05:00Z');
    await reset();
    const restored = structuredClone(s.store.state);
    expect(comparable(restored)).toEqual(comparable(demoState(clock.now)));

    // Writes through the API, and one straight into the state the store holds.
    const api = await as(s, 'owner');
    const made = await api.post(`/v1/shops/${SHOP}/contacts`, { name: 'Geçici Kişi' });
    expect(made.status).toBeLessThan(300);
    const owing = (await api.get(`/v1/shops/${SHOP}/contacts?q=Yedek`)).body.contacts[0];
    const paid = await api.post(`/v1/shops/${SHOP}/contacts/${owing.id}/payments`, {
      amount: 10_000,
      method: 'cash',
      direction: 'out',
      branchId: MERKEZ,
    });
    expect(paid.status).toBeLessThan(300);
    s.store.state.contacts[0]!.name = 'Değişti';

    clock.now = new Date('2026-12-14T07:55:00Z');
    await reset();
    expect(s.store.state).toEqual(restored);
    expect(s.store.state).not.toBe(restored);
  });

  it('builds anew in the next hour, so the demo is never more than an hour behind a new build', async () => {
    const { s, clock, reset } = standInAt('2026-12-14T20:40:00Z');
    await reset();
    const before = structuredClone(s.store.state);
    // Midnight in Istanbul: the demo's today moves with it.
    clock.now = new Date('2026-12-14T21:00:00Z');
    await reset();
    expect(s.store.state).not.toEqual(before);
    expect(comparable(s.store.state)).toEqual(comparable(demoState(clock.now)));
  });

  it.each([
    ['2026-12-14T07:05:00Z', '2026-12-14T10'],
    ['2026-12-14T20:59:59.999Z', '2026-12-14T23'],
    ['2026-12-14T21:00:00Z', '2026-12-15T00'],
    ['2026-12-31T22:30:00Z', '2027-01-01T01'],
  ])('takes %s as the Istanbul hour %s', (instant, hour) => {
    expect(istanbulHour(new Date(instant))).toBe(hour);
  });
});
