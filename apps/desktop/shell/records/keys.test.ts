// @vitest-environment jsdom
import { QueryClient, hashKey, type QueryKey } from '@tanstack/react-query';
import { describe, expect, it } from 'vitest';
import {
  NEW_MODEL_FAMILIES,
  PAYMENT_VOID_FAMILIES,
  REPAIR_WRITE_FAMILIES,
  contactKeys,
  contactListKeys,
  dealKeys,
  itemKeys,
  modelCategoryKeys,
  modelKeys,
  movementKeys,
  productKeys,
  productListKeys,
  refreshFamilies,
  repairKeys,
  repairListKeys,
  shopModelKeys,
  stockKeys,
  summaryKeys,
  type KeyFamily,
} from './keys';
import { invalidateModelQueries } from './repairQueries';
import { invalidateStockQueries } from './stockQueries';

const S = 'shop-1';

/** One key of every kind that the shared families make, as the screens ask for them. */
const keysByName: Record<string, QueryKey> = {
  contact: contactKeys.detail(S, 'c1'),
  contactLedger: [...contactKeys.detail(S, 'c1'), 'ledger'],
  contactList: contactListKeys.list(S, 'ay', null),
  models: modelKeys.search(S, 'iphone', null),
  shopModels: shopModelKeys.list(S, ''),
  modelCategories: modelCategoryKeys.shop(S),
  repair: repairKeys.detail(S, 'r1'),
  repairList: repairListKeys.list(S, { status: 'open' }),
  stock: stockKeys.list(S, '', null, 'stock', null, 'newest'),
  item: itemKeys.detail(S, 'i1'),
  productList: productListKeys.list(S, '', {
    category: null,
    archived: false,
    sort: null,
    inStock: false,
    branchId: null,
  }),
  product: productKeys.detail(S, 'p1'),
  movements: movementKeys.list(S, 'p1'),
  dealList: dealKeys.list(S, 'sale', '', 'newest'),
  deal: dealKeys.detail(S, 'purchase', 'd1'),
  summary: summaryKeys.shop(S),
  // Families that no shared refresh names.
  me: ['me'],
  shop: ['shop', S],
  moneyEntries: ['money-entries', S, 'list', {}],
};

/** The names of the cached keys that the refresh marked stale. */
async function staleAfter(refresh: (client: QueryClient) => Promise<void>): Promise<string[]> {
  const client = new QueryClient();
  for (const key of Object.values(keysByName)) client.setQueryData(key, { some: 'data' });
  await refresh(client);
  const stale = new Set(
    client
      .getQueryCache()
      .getAll()
      .filter((query) => query.state.isInvalidated)
      .map((query) => query.queryHash),
  );
  return Object.entries(keysByName)
    .filter(([, key]) => stale.has(hashKey(key)))
    .map(([name]) => name)
    .sort();
}

describe('shared key families', () => {
  const families: Record<string, KeyFamily & Record<string, unknown>> = {
    contactKeys,
    contactListKeys,
    modelKeys,
    shopModelKeys,
    modelCategoryKeys,
    repairKeys,
    repairListKeys,
    stockKeys,
    itemKeys,
    productListKeys,
    productKeys,
    movementKeys,
    dealKeys,
    summaryKeys,
  };

  it.each(Object.entries(families))('every key of %s begins with its root', (_name, family) => {
    const [root] = family.all();
    for (const make of Object.values(family)) {
      const key = (make as (...args: unknown[]) => readonly unknown[])('a', 'b', 'c', 'd', 'e', 'f');
      expect(key[0]).toBe(root);
    }
  });

  it('gives each family a root of its own', () => {
    const roots = Object.values(families).map((family) => family.all()[0]);
    expect(new Set(roots).size).toBe(roots.length);
  });
});

describe('cross-feature refreshes', () => {
  const families = (list: readonly KeyFamily[]) => (client: QueryClient) => refreshFamilies(client, list);

  // A device model change refreshes every record that shows its name, the deals list included; a trade write
  // the stock, products, deals, summary and contacts. Both through the calls the screens make.
  it.each([
    ['a new device model', families(NEW_MODEL_FAMILIES), ['models', 'shopModels', 'modelCategories']],
    ['a ticket write', families(REPAIR_WRITE_FAMILIES), ['repairList', 'summary', 'contact', 'contactLedger']],
    [
      'a payment void',
      families(PAYMENT_VOID_FAMILIES),
      ['repair', 'repairList', 'contact', 'contactLedger', 'contactList', 'summary'],
    ],
    [
      'a model change',
      invalidateModelQueries,
      [
        'contact',
        'contactLedger',
        'contactList',
        'models',
        'shopModels',
        'modelCategories',
        'repair',
        'repairList',
        'stock',
        'item',
        'dealList',
        'deal',
        'summary',
      ],
    ],
    [
      'a trade write',
      invalidateStockQueries,
      [
        'productList',
        'product',
        'movements',
        'dealList',
        'deal',
        'stock',
        'item',
        'summary',
        'contact',
        'contactLedger',
        'contactList',
      ],
    ],
  ] as const)('%s refreshes exactly its families', async (_name, refresh, names) => {
    expect(await staleAfter(refresh)).toEqual([...names].sort());
  });

  // The compiler, which checks the tests too, holds this one: a root that no
  // factory produces cannot be named, since a refresh takes factories only.
  it('takes key families only, never a key text', () => {
    const misuses = (client: QueryClient) => {
      // @ts-expect-error a key text is no key family
      void refreshFamilies(client, ['deals']);
      // @ts-expect-error a family's root is a single first element
      void refreshFamilies(client, [{ all: () => ['deal', 'list'] as const }]);
    };
    expect(() => misuses(new QueryClient())).toThrow(TypeError);
  });
});
