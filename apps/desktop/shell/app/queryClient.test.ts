import { QueryObserver } from '@tanstack/react-query';
import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../api/apiError';
import { createQueryClient, retryOnce } from './queryClient';
import { inProcess } from '../testing/patience';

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

  it.each([
    ['without an answer', new ApiError(0, 'network'), { ticket: true, other: false }],
    [
      'as a changed repeat of a booked attempt',
      new ApiError(409, 'idempotency_key_reused'),
      { ticket: true, other: false },
    ],
    ['as wrong input', new ApiError(400, 'validation_failed'), { ticket: false, other: false }],
    ['by the server', new ApiError(500, 'internal'), { ticket: false, other: false }],
  ])('a write that fails %s has what it names as its changes read again', async (_how, error, stale) => {
    const client = createQueryClient();
    client.setQueryData(['repair', 's1', 'r1'], { paid: 0 });
    client.setQueryData(['money-entries', 's1'], { entries: [] });
    const write = client.getMutationCache().build(client, {
      mutationFn: () => Promise.reject(error),
      meta: { mayChange: [{ all: () => ['repair'] as const }] },
    });
    await expect(write.execute(undefined)).rejects.toBe(error);
    await Promise.resolve();
    expect({
      ticket: client.getQueryState(['repair', 's1', 'r1'])?.isInvalidated,
      other: client.getQueryState(['money-entries', 's1'])?.isInvalidated,
    }).toEqual(stale);
  });

  it('a write that names no changes has nothing read again when its answer is lost', async () => {
    const client = createQueryClient();
    client.setQueryData(['repair', 's1', 'r1'], { paid: 0 });
    const write = client.getMutationCache().build(client, {
      mutationFn: () => Promise.reject(new ApiError(0, 'network')),
    });
    await expect(write.execute(undefined)).rejects.toMatchObject({ code: 'network' });
    await Promise.resolve();
    expect(client.getQueryState(['repair', 's1', 'r1'])?.isInvalidated).toBe(false);
  });

  it('fetches a shown query again when it was invalidated during its first fetch, which began before the write', async () => {
    const client = createQueryClient();
    let stored = 'before the payment';
    const gates: Array<() => void> = [];
    const queryFn = vi.fn(() => {
      // The server reads now; the answer reaches the page when the test lets it.
      const read = stored;
      return new Promise<string>((resolve) => gates.push(() => resolve(read)));
    });
    const shown = new QueryObserver(client, { queryKey: ['contact', 's1', 'c1', 'ledger'], queryFn });
    const stop = shown.subscribe(() => undefined);
    try {
      await vi.waitFor(() => expect(gates).toHaveLength(1), inProcess);
      stored = 'after the payment';
      const refreshed = client.invalidateQueries({ queryKey: ['contact'] });
      gates[0]!();
      await refreshed;
      await vi.waitFor(() => expect(gates).toHaveLength(2), inProcess);
      gates[1]!();
      await vi.waitFor(
        () => expect(client.getQueryData(['contact', 's1', 'c1', 'ledger'])).toBe('after the payment'),
        inProcess,
      );
      expect(queryFn).toHaveBeenCalledTimes(2);

      // A refresh of a query that has data restarts its fetch itself, with no third one after.
      const again = client.invalidateQueries({ queryKey: ['contact'] });
      await vi.waitFor(() => expect(gates).toHaveLength(3), inProcess);
      gates[2]!();
      await again;
      await Promise.resolve();
      expect(queryFn).toHaveBeenCalledTimes(3);
    } finally {
      stop();
    }
  });
});
