import { describe, expect, it } from 'vitest';
import { apiRoutes } from '../../../apps/desktop/domain/contract/index.ts';
import { as, MERKEZ, SHOP, standIn } from './helpers.ts';

/** The stand-in answers the contract's operations and nothing else under /v1. */

describe('the operations under /v1', () => {
  it('are exactly those of the contract, each with its method and path', () => {
    const { app } = standIn();
    const mounted = app.routes
      .filter((r) => r.path.startsWith('/v1/') && !r.path.endsWith('*') && r.method !== 'ALL')
      .map((r) => `${r.method} ${r.path}`);
    const contract = Object.values(apiRoutes).map((r) => `${r.method} ${r.path}`);
    expect(new Set(mounted)).toEqual(new Set(contract));
    expect(mounted).toHaveLength(contract.length);
  });

  it('check a back-office caller before the request, as a shop route checks the member', async () => {
    const s = standIn();
    const staff = await as(s, 'staff');
    const sales = await as(s, 'sales');
    const refusals: [string, Awaited<ReturnType<typeof staff.get>>, number, string][] = [
      // Invalid requests from someone who may not call the route at all learn nothing of its type.
      ['staff, bad sort', await staff.get('/v1/admin/shops?sort=nope'), 403, 'forbidden'],
      ['staff, bad cursor', await staff.get('/v1/admin/audit?before=nope'), 403, 'forbidden'],
      ['staff, bad finance entry', await staff.post('/v1/admin/finance/entries', { amount: 0 }), 403, 'forbidden'],
      ['sales, summary', await sales.get('/v1/admin/summary'), 403, 'forbidden'],
      ['sales, bad sales switch', await sales.put(`/v1/admin/users/${MERKEZ}/sales`, {}), 403, 'forbidden'],
      // The sales team may read the lists, so its invalid query is refused for what it is.
      ['sales, bad sort', await sales.get('/v1/admin/users?sort=nope'), 400, 'validation_failed'],
    ];
    for (const [name, answer, status, code] of refusals)
      expect([name, answer.status, answer.body?.error?.code]).toEqual([name, status, code]);
  });

  it('clean the phone print queue and the own-models list with the contract types', async () => {
    const s = standIn();
    const owner = await as(s, 'owner');
    const device = { id: MERKEZ, name: '  Kasa  ', os: 'windows', printer: '  ', extra: 'dropped' };
    const taken = await owner.post(`/v1/shops/${SHOP}/print-counters/take`, { branchId: MERKEZ, device });
    expect(taken.body.counter).toMatchObject({ deviceId: MERKEZ, name: 'Kasa', os: 'windows', printer: null });
    const refused = await owner.post(`/v1/shops/${SHOP}/print-jobs/claim`, { branchId: MERKEZ, device: {} });
    expect(refused.body.error.details.issues.map((i: { path: string[] }) => i.path.join('.'))).toEqual([
      'device.id',
      'device.name',
      'device.os',
      'device.printer',
    ]);
    const models = await owner.get(`/v1/shops/${SHOP}/models/own?q=%20%20reeder%20&offset=0`);
    expect(models.body.models.map((m: { name: string }) => m.name)).toEqual(['P13 Blue Max']);
    expect((await owner.get(`/v1/shops/${SHOP}/models/own?offset=5001`)).body.error.code).toBe('validation_failed');
  });
});
