// @vitest-environment jsdom
import { QueryClient } from '@tanstack/react-query';
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { Repair } from '../../domain';
import type { RepairFilters } from './keys';
import {
  invalidateModelQueries,
  storeRepairAnswer,
  useRepair,
  useRepairs,
  useVoidPayment,
  type PaymentVoid,
} from './repairQueries';
import { sent } from './testing/api';
import { renderInShop } from './testing/render';
import { DEMO_SHOP, standInForEachTest } from './testing/standIn';
import { inProcess } from '../testing/patience';

vi.mock('../api/api', () => import('./testing/api'));

const api = standInForEachTest();

const listRequests = () =>
  sent.filter((r) => r.method === 'GET' && r.url.pathname === `/v1/shops/${DEMO_SHOP}/repairs`);

function ListHarness({ shopId, filters }: { shopId: string; filters: RepairFilters }) {
  const list = useRepairs(shopId, filters);
  const rows = list.data?.pages.flatMap((page) => page.repairs) ?? [];
  return (
    <div>
      <p>{`rows ${rows.length}`}</p>
      {list.hasNextPage ? (
        <button type="button" onClick={() => void list.fetchNextPage()}>
          more
        </button>
      ) : null}
    </div>
  );
}

describe('useRepairs', () => {
  it('sends only the filters that are set, the offset as text, and pages on with the answer’s next', async () => {
    renderInShop((shopId) => <ListHarness shopId={shopId} filters={{ status: 'closed', sort: 'oldest', q: '' }} />);
    await screen.findByRole('button', { name: 'more' });
    const first = listRequests()[0]!.url.searchParams;
    expect([...first.keys()].sort()).toEqual(['offset', 'sort', 'status']);
    expect(first.get('offset')).toBe('0');
    const shown = Number((await screen.findByText(/^rows /)).textContent!.slice(5));

    fireEvent.click(screen.getByRole('button', { name: 'more' }));
    await waitFor(() => expect(listRequests()).toHaveLength(2));
    expect(listRequests()[1]!.url.searchParams.get('offset')).toBe(String(shown));
    await waitFor(() => expect(Number(screen.getByText(/^rows /).textContent!.slice(5))).toBeGreaterThan(shown));
  });
});

function VoidHarness({
  shopId,
  repairId,
  target,
}: {
  shopId: string;
  repairId: string;
  target: (paymentId: string) => PaymentVoid;
}) {
  const repair = useRepair(shopId, repairId);
  const voidPayment = useVoidPayment(shopId);
  const payment = repair.data?.repair.payments.find((p) => p.direction === 'in');
  if (!payment) return <p>loading</p>;
  return (
    <div>
      <p>{payment.voidedAt ? 'voided' : 'live'}</p>
      <button type="button" onClick={() => voidPayment.mutate(target(payment.id))}>
        void
      </button>
    </div>
  );
}

/** An open demo ticket with a live deposit. */
async function ticketWithDeposit(): Promise<Repair> {
  const list = await api.call('GET', `/v1/shops/${DEMO_SHOP}/repairs?status=open`);
  for (const row of list.body.repairs as Array<{ id: string }>) {
    const { body } = await api.call('GET', `/v1/shops/${DEMO_SHOP}/repairs/${row.id}`);
    const repair = body.repair as Repair;
    if (repair.payments.some((p) => p.direction === 'in' && !p.voidedAt)) return repair;
  }
  throw new Error('the demo has no open ticket with a deposit');
}

describe('useVoidPayment', () => {
  it.each<[string, (paymentId: string) => PaymentVoid, object]>([
    ['a payment id alone sends an empty body', (id) => id, {}],
    ['a blank reason is left out', (id) => ({ paymentId: id, reason: '   ' }), {}],
    ['a reason is sent trimmed', (id) => ({ paymentId: id, reason: ' Yanlış tutar ' }), { reason: 'Yanlış tutar' }],
  ])('%s, and the ticket is fetched again', async (_name, target, body) => {
    const repair = await ticketWithDeposit();
    renderInShop((shopId) => <VoidHarness shopId={shopId} repairId={repair.id} target={target} />);
    expect(await screen.findByText('live')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'void' }));
    expect(await screen.findByText('voided')).toBeTruthy();
    const voids = sent.filter((r) => r.method === 'POST' && r.url.pathname.endsWith('/void'));
    expect(voids.map((r) => r.body)).toEqual([body]);
  });
});

describe('invalidateModelQueries', () => {
  it('marks stale every record that shows a model’s name, and nothing else', async () => {
    const queryClient = new QueryClient();
    const stale = [
      'models',
      'shop-models',
      'model-categories',
      'repair',
      'repairs',
      'contact',
      'contacts',
      'stock',
      'item',
      // The deal lists and details both live under "deal".
      'deal',
      'summary',
    ];
    // "deals" is the first element of no key at all.
    const kept = ['me', 'shop', 'products', 'movements', 'money-entries', 'deals'];
    for (const root of [...stale, ...kept]) queryClient.setQueryData([root, DEMO_SHOP], { some: 'data' });
    await invalidateModelQueries(queryClient);
    const invalidated = queryClient
      .getQueryCache()
      .getAll()
      .filter((q) => q.state.isInvalidated)
      .map((q) => q.queryKey[0]);
    expect(invalidated.sort()).toEqual([...stale].sort());
  });
});

describe('storeRepairAnswer', () => {
  it('keeps the stored answer when a read of the ticket begun before the write comes back after it', async () => {
    const queryClient = new QueryClient();
    const key = ['repair', DEMO_SHOP, 'r1'];
    const before = { id: 'r1', paid: 0 } as Repair;
    const after = { id: 'r1', paid: 20_000 } as Repair;
    let answerRead!: (value: { repair: Repair }) => void;
    // A refresh after a lost answer, say, still under way when the clerk's retry is answered.
    const read = queryClient.fetchQuery({
      queryKey: key,
      queryFn: () => new Promise<{ repair: Repair }>((resolve) => (answerRead = resolve)),
    });
    await vi.waitFor(() => expect(answerRead).toBeDefined(), inProcess);
    await storeRepairAnswer(queryClient, DEMO_SHOP, after);
    answerRead({ repair: before });
    await read.catch(() => undefined);
    expect(queryClient.getQueryData(key)).toEqual({ repair: after });
  });
});
