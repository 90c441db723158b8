import { describe, expect, it } from 'vitest';
import { apiRoutes, checkRequest, fillPath } from './routes';
import { ID_A } from './testing';

/**
 * The writes that carry an idempotency key: each books money or a record
 * (a ticket, a contact, a stock movement, a code, a model...), so a retry
 * after a lost answer, or the browser's own resend of a POST, must find the
 * first booking instead of making a second one.
 */
const KEYED = [
  // money
  'addAccountPayment',
  'addRepairPayment',
  'createMoneyEntry',
  'createProductPurchase',
  'createPurchase',
  'createSale',
  'deliverRepair',
  'addFinanceEntry',
  // records
  'acceptInvitation',
  'addRepairPart',
  'adjustStock',
  'changeRepairStatus',
  'createBranch',
  'createContact',
  'createInvitation',
  'createModel',
  'createPrintJob',
  'createProduct',
  'createRepair',
  'createShop',
  'recordImeiCheck',
] as const;

/** Every other POST, and why sending it twice books nothing twice. */
const UNKEYED_POSTS: Record<string, string> = {
  closeBranch: 'sets the named branch closed; a repeat leaves it closed',
  reopenBranch: 'sets the named branch open; a repeat leaves it open',
  undoRepairStatus: 'undoes the named status event, which can be undone once',
  renewTrackCode: "replaces the ticket's one tracking code; a repeat leaves one code, the newest",
  voidPayment: 'voids the named payment, which can be voided once',
  voidMoneyEntry: 'voids the named entry, which can be voided once',
  voidSale: 'voids the named sale, which can be voided once',
  voidPurchase: 'voids the named purchase, which can be voided once',
  archiveProduct: 'sets the named product archived; a repeat leaves it so',
  unarchiveProduct: 'sets the named product back in use; a repeat leaves it so',
  takePrintCounter: "sets who holds the branch's print counter; a repeat leaves the same holder",
  releasePrintCounter: "clears the print counter's holder; a repeat leaves it clear",
  claimPrintJob: 'hands out a waiting job; one left claimed by a lost answer goes back to waiting on its own',
  finishPrintJob: "sets the named job's outcome; a repeat sets the same outcome",
  deleteAdminShop: 'closes the named shop, which can be closed once',
  deleteAdminUser: 'closes the named account, which can be closed once',
};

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

  it('keys exactly the writes that book something, and names why each other POST needs no key', () => {
    const keyed = routes.filter(([, route]) => route.idempotent).map(([name]) => name);
    expect(keyed.sort()).toEqual([...KEYED].sort());
    for (const [name, route] of routes) {
      if (route.idempotent) expect(route.method, name).toBe('POST');
      if (route.method !== 'POST') continue;
      // A POST is either keyed or exempted with its reason, never both and never neither.
      expect(KEYED.includes(name as never) !== Object.hasOwn(UNKEYED_POSTS, name), name).toBe(true);
    }
    for (const name of Object.keys(UNKEYED_POSTS))
      expect(apiRoutes[name as keyof typeof apiRoutes]?.method).toBe('POST');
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
