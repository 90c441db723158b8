import { describe, expect, it } from 'vitest';
import { apiRoutes, checkRequest, fillPath } from './routes';
import { ID_A } from './testing';

describe('route table', () => {
  const routes = Object.entries(apiRoutes);

  it('names each method and path once', () => {
    const keys = routes.map(([, route]) => `${route.method} ${route.path}`);
    expect(new Set(keys).size).toBe(keys.length);
  });

  it('keeps every path under /v1 and sends no body with GET or DELETE', () => {
    for (const [name, route] of routes) {
      expect(route.path, name).toMatch(/^\/v1\//);
      if (route.method === 'GET' || route.method === 'DELETE') expect(route.body, name).toBeUndefined();
    }
  });

  it('marks exactly the writes that move money or open a ticket as carrying an idempotency key', () => {
    const keyed = routes.filter(([, route]) => route.idempotent).map(([name]) => name);
    expect(keyed.sort()).toEqual(
      [
        'addAccountPayment',
        'addRepairPayment',
        'createMoneyEntry',
        'createRepair',
        'createProductPurchase',
        'createPurchase',
        'createSale',
        'deliverRepair',
      ].sort(),
    );
  });
});

describe('fillPath', () => {
  it('fills each parameter', () => {
    expect(fillPath(apiRoutes.removeRepairPart.path, { shopId: 's1', repairId: 'r2', partId: 'p3' })).toBe(
      '/v1/shops/s1/repairs/r2/parts/p3',
    );
  });

  it('percent-encodes a value so that it stays one segment', () => {
    expect(fillPath(apiRoutes.findProductByBarcode.path, { shopId: ID_A, code: '../../me?x=1#y' })).toBe(
      `/v1/shops/${ID_A}/products/by-barcode/..%2F..%2Fme%3Fx%3D1%23y`,
    );
  });

  it('refuses a missing or empty parameter instead of sending a broken path', () => {
    expect(() => fillPath('/v1/shops/:shopId', { shopId: '' })).toThrow(/shopId/);
    expect(() => fillPath('/v1/shops/:shopId' as string, {})).toThrow(/shopId/);
  });
});

describe('checkRequest', () => {
  it('answers the cleaned value or the issues by path', () => {
    expect(checkRequest(apiRoutes.createRepair.body, { branchId: 'x' })).toMatchObject({
      ok: false,
      issues: expect.arrayContaining([{ path: ['branchId'], message: 'invalid uuid' }]),
    });
    expect(checkRequest(apiRoutes.listRepairs.query, { offset: '20', extra: 'x' })).toEqual({
      ok: true,
      value: { offset: 20 },
    });
  });
});
