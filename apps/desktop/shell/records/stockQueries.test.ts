import { QueryClient } from '@tanstack/react-query';
import { describe, expect, it } from 'vitest';
import { invalidateStockQueries } from './stockQueries';

describe('invalidateStockQueries', () => {
  it('marks stale exactly the queries whose key begins with a stock-related root', async () => {
    const client = new QueryClient();
    const keys = [
      ['products', 's', ''],
      ['product', 's', 'p'],
      ['movements', 's', 'p'],
      ['deal', 's', 'list', 'sale', '', 'newest'],
      ['stock', 's', '', null, 'stock', null, 'newest'],
      ['item', 's', 'i'],
      ['summary', 's'],
      ['contact', 's', 'c'],
      ['contacts', 's', '', 'pages', null],
      ['me'],
      ['shop', 's'],
      ['repairs', 's'],
      ['models', 's', '', 'all'],
      ['stocks'],
    ];
    for (const key of keys) client.setQueryData(key, 1);
    await invalidateStockQueries(client);
    const stale = client
      .getQueryCache()
      .getAll()
      .filter((query) => query.state.isInvalidated)
      .map((query) => query.queryKey[0]);
    expect(stale).toEqual([
      'products',
      'product',
      'movements',
      'deal',
      'stock',
      'item',
      'summary',
      'contact',
      'contacts',
    ]);
  });
});
