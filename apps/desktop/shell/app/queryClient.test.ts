import { describe, expect, it } from 'vitest';
import { ApiError } from '../api/apiError';
import { createQueryClient, retryOnce } from './queryClient';

describe('the query cache', () => {
  it.each([
    ['no answer', new ApiError(0, 'network'), true],
    ['a server failure', new ApiError(500, 'internal'), true],
    ['a refusal of the request', new ApiError(400, 'validation_failed'), false],
    ['a refusal of access', new ApiError(403, 'forbidden'), false],
    ['a record that is not there', new ApiError(404, 'not_found'), false],
    ['a failure outside the API client', new TypeError('Failed to fetch'), true],
  ])('after %s tries once more, and only once', (_what, error, again) => {
    expect(retryOnce(0, error)).toBe(again);
    expect(retryOnce(1, error)).toBe(false);
  });

  it('sends a refused query once, a failed one twice', async () => {
    const client = createQueryClient();
    client.setDefaultOptions({ queries: { ...client.getDefaultOptions().queries, retryDelay: 0 } });
    for (const [error, calls] of [
      [new ApiError(400, 'validation_failed'), 1],
      [new ApiError(503, 'internal'), 2],
    ] as const) {
      let sent = 0;
      await expect(
        client.fetchQuery({
          queryKey: ['contacts', error.code],
          queryFn: () => {
            sent += 1;
            return Promise.reject(error);
          },
          retry: client.getDefaultOptions().queries?.retry,
        }),
      ).rejects.toBe(error);
      expect(sent).toBe(calls);
    }
  });

  it('loads the shop again when a write is refused for a closed branch', async () => {
    const client = createQueryClient();
    client.setQueryData(['shop', 's1'], { branches: [] });
    client.setQueryData(['contacts', 's1'], { contacts: [] });
    const refused = client.getMutationCache().build(client, {
      mutationFn: () => Promise.reject(new ApiError(409, 'branch_closed')),
    });
    await expect(refused.execute(undefined)).rejects.toMatchObject({ code: 'branch_closed' });
    expect(client.getQueryState(['shop', 's1'])?.isInvalidated).toBe(true);
    expect(client.getQueryState(['contacts', 's1'])?.isInvalidated).toBe(false);
  });
});
