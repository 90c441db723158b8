import { describe, expect, it } from 'vitest';
import { z } from 'zod';
import { contactListQuerySchema } from './contacts';
import { searchLimit } from './fields';
import { adminShopListQuerySchema, adminUserListQuerySchema } from './platform';
import { modelSearchQuerySchema, ownModelListQuerySchema, repairListQuerySchema } from './repairs';
import { dealListQuerySchema, productListQuerySchema, stockListQuerySchema } from './trade';
import { issuesOf } from './testing';

const required: Record<string, unknown> = { kind: 'sale' };

describe('the search limit of a list query', () => {
  it.each([
    ['contacts', contactListQuerySchema, 60],
    ['repairs', repairListQuerySchema, 60],
    ['products', productListQuerySchema, 60],
    ['stock', stockListQuerySchema, 60],
    ['deals', dealListQuerySchema, 80],
    ['models', modelSearchQuerySchema, 60],
    ['own models', ownModelListQuerySchema, 60],
    ['platform shops', adminShopListQuerySchema, 80],
    ['platform users', adminUserListQuerySchema, 80],
  ] as const)('%s: is what the query type itself accepts, and one more is refused', (_name, schema, limit) => {
    const query = schema as unknown as z.ZodObject<{ q: z.ZodType }>;
    expect(searchLimit(query)).toBe(limit);
    const extra = 'kind' in query.shape ? required : {};
    expect(issuesOf(query, { ...extra, q: 'x'.repeat(limit) })).toEqual([]);
    expect(issuesOf(query, { ...extra, q: 'x'.repeat(limit + 1) })).toEqual(['q: too long']);
  });

  it('is refused for a query without a search text', () => {
    expect(() => searchLimit(z.object({ q: z.string() }))).toThrow('the query has no search text');
  });
});
