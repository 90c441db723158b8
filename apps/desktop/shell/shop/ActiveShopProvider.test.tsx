// @vitest-environment jsdom
import { QueryClientProvider, useQuery, type QueryClient } from '@tanstack/react-query';
import { act, cleanup, render, renderHook, screen, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient, callApi } from '../api/api';
import { createQueryClient } from '../app/queryClient';
import {
  ActiveShopProvider,
  useActiveShop,
  useBlocked,
  usePickShop,
  useWriteGuard,
  type ActiveShopState,
} from './ActiveShopProvider';
import type { SummaryLine } from '../ui';
import { branchStepSummary, useFormBranch, type FormBranch } from './formBranch';
import { ReadOnlyBanner } from './ReadOnlyBanner';

type Json = Record<string, unknown>;

/** Every API call the program made, answered or not, so a test can wait until all of them have settled. */
const calls = vi.hoisted(() => [] as Array<Promise<unknown>>);
vi.mock('../api/api', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../api/api')>();
  const callApi: typeof actual.callApi = (request) => {
    const answer = actual.callApi(request);
    calls.push(answer);
    return answer;
  };
  return { ...actual, callApi };
});

/**
 * Waits for the settled state: every call made so far has its answer, the
 * answers are shown, and what their effects sent (a reset's refetch) has
 * settled too. Whatever a late answer would change has changed by then.
 */
async function settled() {
  for (let seen = -1; seen !== calls.length;) {
    seen = calls.length;
    await act(async () => {
      await Promise.allSettled(calls);
      // The query cache tells its observers on a zero-delay timer, queued before this one: order, not time.
      await new Promise((next) => setTimeout(next, 0));
    });
  }
}

const A = '0a000000-0000-4000-8000-00000000000a';
const B = '0b000000-0000-4000-8000-00000000000b';
const merkez = { id: 'b1', name: 'Merkez', phone: null, address: null, closed: false };
const besiktas = { id: 'b2', name: 'Beşiktaş', phone: null, address: null, closed: false };
const kapali = { id: 'b3', name: 'Kadıköy', phone: null, address: null, closed: true };

const user = {
  id: 'u1',
  email: 'sahip@ulmora.test',
  name: 'Murat',
  phone: null,
  isPlatformAdmin: false,
  isPlatformSales: false,
};
const shopAnswer = (id: string, name: string, branches: Json[], extra: Json = {}) => ({
  shop: { id, name, modules: ['repairs'], repairWarrantyDays: null, pickupDays: null },
  branches,
  branchCount: branches.filter((b) => !b.closed).length,
  viewOnly: false,
  ...extra,
});

/** The API as this test wants it to answer, with every request recorded. */
let answers: Record<string, () => Response>;
let requests: Array<{ path: string; headers: Record<string, string> }>;

const ok = (body: unknown) =>
  new Response(JSON.stringify(body), { status: 200, headers: { 'content-type': 'application/json' } });

beforeEach(() => {
  window.localStorage.clear();
  window.sessionStorage.clear();
  requests = [];
  calls.length = 0;
  answers = {
    '/v1/me': () =>
      ok({
        user,
        memberships: [
          { shopId: A, shopName: 'Tekno GSM', role: 'owner' },
          { shopId: B, shopName: 'Bilgisayar Dünyası', role: 'manager' },
        ],
      }),
    [`/v1/shops/${A}`]: () => ok(shopAnswer(A, 'Tekno GSM', [merkez, besiktas, kapali])),
    [`/v1/shops/${B}`]: () => ok(shopAnswer(B, 'Bilgisayar Dünyası', [merkez])),
    [`/v1/shops/${A}/repairs`]: () => ok({ repairs: [] }),
  };
  vi.stubGlobal('fetch', (input: RequestInfo | URL, init?: RequestInit) => {
    const path = new URL(String(input)).pathname;
    requests.push({ path, headers: { ...(init?.headers as Record<string, string>) } });
    const answer = answers[path];
    return Promise.resolve(answer ? answer() : new Response('{"error":{"code":"not_found"}}', { status: 404 }));
  });
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

let client: QueryClient;
function wrapper({ children }: { children: ReactNode }) {
  return (
    <QueryClientProvider client={client}>
      <ActiveShopProvider>{children}</ActiveShopProvider>
    </QueryClientProvider>
  );
}

function renderShop<T>(hook: () => T) {
  client = createQueryClient();
  client.setDefaultOptions({ queries: { retry: false } });
  return renderHook(hook, { wrapper });
}

async function ready(result: { current: ActiveShopState }) {
  await waitFor(() => expect(result.current.status).toBe('ready'));
  return result.current as Extract<ActiveShopState, { status: 'ready' }>;
}

const fetchesOf = (path: string) => requests.filter((r) => r.path === path);

describe('the active shop', () => {
  it('takes the remembered shop, else the first, with the role of the membership', async () => {
    window.localStorage.setItem('ulmora.activeShop', B);
    const remembered = renderShop(useActiveShop);
    expect((await ready(remembered.result)).shopName).toBe('Bilgisayar Dünyası');
    expect((await ready(remembered.result)).role).toBe('manager');
    remembered.unmount();

    window.localStorage.setItem('ulmora.activeShop', 'gone');
    const gone = renderShop(useActiveShop);
    const shop = await ready(gone.result);
    expect(shop.shopId).toBe(A);
    expect(shop).toMatchObject({
      email: 'sahip@ulmora.test',
      branchCount: 2,
      branch: null,
      platform: null,
      viewing: null,
    });
    expect(shop.branches).toHaveLength(3);
  });

  it('is "none" for a user with no shop', async () => {
    answers['/v1/me'] = () => ok({ user, memberships: [] });
    const { result } = renderShop(useActiveShop);
    await waitFor(() => expect(result.current.status).toBe('none'));
  });

  it('shows the failing query and retries that one', async () => {
    answers[`/v1/shops/${A}`] = () => new Response('{"error":{"code":"shop_deleted"}}', { status: 410 });
    const { result } = renderShop(useActiveShop);
    await waitFor(() => expect(result.current.status).toBe('error'));
    const before = fetchesOf(`/v1/shops/${A}`).length;
    const meBefore = fetchesOf('/v1/me').length;
    act(() => (result.current as Extract<ActiveShopState, { status: 'error' }>).retry());
    await waitFor(() => expect(fetchesOf(`/v1/shops/${A}`).length).toBe(before + 1));
    expect(fetchesOf('/v1/me').length).toBe(meBefore);
  });
});

describe('the branch', () => {
  function useShopWithList() {
    const shop = useActiveShop();
    const shopId = shop.status === 'ready' ? shop.shopId : A;
    const list = useQuery({
      queryKey: ['repairs', shopId],
      queryFn: () => callApi(apiClient('GET /v1/shops/:shopId/repairs', { param: { shopId } })),
      enabled: shop.status === 'ready',
    });
    return { shop, list };
  }

  it('a switch refetches the shown lists with the new header and keeps "me" and "shop"', async () => {
    const { result } = renderShop(useShopWithList);
    await waitFor(() => expect(result.current.list.isSuccess).toBe(true));
    expect(fetchesOf(`/v1/shops/${A}/repairs`)[0]?.headers).not.toHaveProperty('x-branch-id');
    const me = fetchesOf('/v1/me').length;
    const shop = fetchesOf(`/v1/shops/${A}`).length;

    act(() => (result.current.shop as Extract<ActiveShopState, { status: 'ready' }>).pickBranch('b2'));
    await waitFor(() => expect(fetchesOf(`/v1/shops/${A}/repairs`)).toHaveLength(2));
    expect(fetchesOf(`/v1/shops/${A}/repairs`)[1]?.headers['x-branch-id']).toBe('b2');
    expect(window.localStorage.getItem(`ulmora.activeBranch.${A}`)).toBe('b2');
    expect((result.current.shop as Extract<ActiveShopState, { status: 'ready' }>).branch?.name).toBe('Beşiktaş');
    expect(fetchesOf('/v1/me')).toHaveLength(me);
    expect(fetchesOf(`/v1/shops/${A}`)).toHaveLength(shop);

    act(() => (result.current.shop as Extract<ActiveShopState, { status: 'ready' }>).pickBranch(null));
    await waitFor(() => expect(fetchesOf(`/v1/shops/${A}/repairs`)).toHaveLength(3));
    expect(fetchesOf(`/v1/shops/${A}/repairs`)[2]?.headers).not.toHaveProperty('x-branch-id');
    expect(window.localStorage.getItem(`ulmora.activeBranch.${A}`)).toBe('all');
  });

  it('a remembered branch that no longer exists means all branches', async () => {
    window.localStorage.setItem(`ulmora.activeBranch.${A}`, 'b9');
    const { result } = renderShop(useActiveShop);
    expect((await ready(result)).branch).toBeNull();
  });

  it('a closed branch, stored or chosen before it was closed, means all branches and sends no header', async () => {
    window.localStorage.setItem(`ulmora.activeBranch.${A}`, 'b3');
    const { result } = renderShop(useShopWithList);
    await waitFor(() => expect(result.current.list.isSuccess).toBe(true));
    expect((result.current.shop as Extract<ActiveShopState, { status: 'ready' }>).branch).toBeNull();

    act(() => (result.current.shop as Extract<ActiveShopState, { status: 'ready' }>).pickBranch('b2'));
    await waitFor(() => expect(fetchesOf(`/v1/shops/${A}/repairs`)).toHaveLength(2));
    expect(fetchesOf(`/v1/shops/${A}/repairs`)[1]?.headers['x-branch-id']).toBe('b2');
    // Beşiktaş is closed (here, or on another computer) and the shop is loaded again.
    answers[`/v1/shops/${A}`] = () => ok(shopAnswer(A, 'Tekno GSM', [merkez, { ...besiktas, closed: true }, kapali]));
    await act(() => client.invalidateQueries({ queryKey: ['shop', A] }));
    await waitFor(() => expect(fetchesOf(`/v1/shops/${A}/repairs`)).toHaveLength(3));
    expect(fetchesOf(`/v1/shops/${A}/repairs`)[2]?.headers).not.toHaveProperty('x-branch-id');
    expect((result.current.shop as Extract<ActiveShopState, { status: 'ready' }>).branch).toBeNull();
  });

  it('a fallback nobody chose keeps the shown list while it is fetched again; a choice starts it afresh', async () => {
    const { result } = renderShop(useShopWithList);
    const ready = () => result.current.shop as Extract<ActiveShopState, { status: 'ready' }>;
    await waitFor(() => expect(result.current.list.isSuccess).toBe(true));
    /** Whether the list went without its answer while `change` was worked through. */
    const emptiedBy = async (change: () => unknown, fetches: number) => {
      let emptied = false;
      const unsubscribe = client.getQueryCache().subscribe(() => {
        if (client.getQueryData(['repairs', A]) === undefined) emptied = true;
      });
      await act(async () => void (await change()));
      await waitFor(() => expect(fetchesOf(`/v1/shops/${A}/repairs`)).toHaveLength(fetches));
      await waitFor(() => expect(result.current.list.isFetching).toBe(false));
      unsubscribe();
      return emptied;
    };

    // The clerk's own choice: nothing of the other branch is shown meanwhile.
    expect(await emptiedBy(() => ready().pickBranch('b2'), 2)).toBe(true);

    // The branch is closed elsewhere: a screen waiting on its list again would
    // have been taken down, and with it an open dialog.
    answers[`/v1/shops/${A}`] = () => ok(shopAnswer(A, 'Tekno GSM', [merkez, { ...besiktas, closed: true }]));
    expect(await emptiedBy(() => client.invalidateQueries({ queryKey: ['shop', A] }), 3)).toBe(false);
    expect(ready().branch).toBeNull();
    expect(fetchesOf(`/v1/shops/${A}/repairs`)[2]?.headers).not.toHaveProperty('x-branch-id');
  });
});

describe('picking a shop', () => {
  it('loads the shop and the user again, then makes it active and remembers it', async () => {
    const { result } = renderShop(() => ({ state: useActiveShop(), pick: usePickShop() }));
    await waitFor(() => expect(result.current.state.status).toBe('ready'));
    const me = fetchesOf('/v1/me').length;
    await act(() => result.current.pick(B));
    expect(fetchesOf('/v1/me')).toHaveLength(me + 1);
    expect(window.localStorage.getItem('ulmora.activeShop')).toBe(B);
    await waitFor(() => expect((result.current.state as { shopName?: string }).shopName).toBe('Bilgisayar Dünyası'));
  });

  it('drops the answers cached for the previous shop, but not "me" and "shop"', async () => {
    const { result } = renderShop(() => ({ state: useActiveShop(), pick: usePickShop() }));
    await waitFor(() => expect(result.current.state.status).toBe('ready'));
    client.setQueryData(['repairs', A], { repairs: ['from A'] });
    await act(() => result.current.pick(B));
    await waitFor(() => expect(client.getQueryData(['repairs', A])).toBeUndefined());
    expect(client.getQueryData(['shop', A])).toBeDefined();
    expect(client.getQueryData(['me'])).toBeDefined();
  });

  it('a failed pick rejects and leaves the previous shop active', async () => {
    answers[`/v1/shops/${B}`] = () => {
      throw new TypeError('Failed to fetch');
    };
    const { result } = renderShop(() => ({ state: useActiveShop(), pick: usePickShop() }));
    await waitFor(() => expect(result.current.state.status).toBe('ready'));
    await act(() => expect(result.current.pick(B)).rejects.toMatchObject({ code: 'network' }));
    expect((result.current.state as { shopId?: string }).shopId).toBe(A);
    expect(window.localStorage.getItem('ulmora.activeShop')).toBeNull();
  });
});

describe('the first shop of a user who had none', () => {
  it('stays "none" when the new shop fails to load, and is ready once a second pick loads it', async () => {
    const C = '0d000000-0000-4000-8000-00000000000d';
    answers['/v1/me'] = () => ok({ user, memberships: [] });
    const { result } = renderShop(() => ({ state: useActiveShop(), pick: usePickShop() }));
    await waitFor(() => expect(result.current.state.status).toBe('none'));

    // The shop was made; the user's answer lists it, but the shop itself does not load.
    answers['/v1/me'] = () => ok({ user, memberships: [{ shopId: C, shopName: 'Yeni Dükkân', role: 'owner' }] });
    answers[`/v1/shops/${C}`] = () => {
      throw new TypeError('Failed to fetch');
    };
    await act(() => expect(result.current.pick(C)).rejects.toMatchObject({ code: 'network' }));
    // The user's answer, asked for at the same time, may come after the failure.
    await settled();
    expect(fetchesOf('/v1/me')).toHaveLength(2);
    expect(result.current.state.status).toBe('none');

    answers[`/v1/shops/${C}`] = () => ok(shopAnswer(C, 'Yeni Dükkân', [merkez]));
    await act(() => result.current.pick(C));
    await waitFor(() => expect(result.current.state).toMatchObject({ status: 'ready', shopId: C }));
    expect(window.localStorage.getItem('ulmora.activeShop')).toBe(C);
  });
});

describe('viewing a shop as a platform user', () => {
  const V = '0c000000-0000-4000-8000-00000000000c';
  const message =
    'Platform yöneticisi olarak bu işletmeye bakıyorsunuz. Kayıtlar yalnızca görüntülenir; hiçbir şey değiştirilemez.';

  beforeEach(() => {
    answers['/v1/me'] = () =>
      ok({
        user: { ...user, isPlatformAdmin: true },
        memberships: [{ shopId: A, shopName: 'Tekno GSM', role: 'staff' }],
      });
    answers[`/v1/shops/${V}`] = () => ok(shopAnswer(V, 'Başka Dükkân', [merkez], { viewOnly: true }));
  });

  it('works on the viewed shop as its owner, view-only, and stops viewing back to the own shop', async () => {
    const { result } = renderShop(useActiveShop);
    const own = await ready(result);
    expect(own.platform).toBe('admin');
    await act(() => own.viewShop(V));
    expect(await ready(result)).toMatchObject({
      shopId: V,
      shopName: 'Başka Dükkân',
      role: 'owner',
      viewOnly: true,
      viewing: V,
    });
    await act(() => (result.current as Extract<ActiveShopState, { status: 'ready' }>).viewShop(null));
    expect(await ready(result)).toMatchObject({ shopId: A, viewing: null, role: 'staff', viewOnly: false });
  });

  it('keeps the view across a reload for the user who started it, and ends it with the sign-out', async () => {
    const first = renderShop(useActiveShop);
    const own = await ready(first.result);
    // Read before React renders the change: a reload may come that soon.
    let kept: string | null = null;
    await act(async () => {
      await own.viewShop(V);
      kept = window.sessionStorage.getItem('ulmora.viewing');
    });
    expect(kept).toContain(V);

    // A reload: the page goes without unmounting anything; the window's session storage stays.
    first.unmount();
    expect(window.sessionStorage.getItem('ulmora.viewing')).toBeNull();
    window.sessionStorage.setItem('ulmora.viewing', kept!);
    const reloaded = renderShop(useActiveShop);
    expect(await ready(reloaded.result)).toMatchObject({ shopId: V, viewing: V, viewOnly: true, role: 'owner' });
    expect(fetchesOf(`/v1/shops/${A}`)).toHaveLength(1);
    reloaded.unmount();

    // Another user signs in in the same window: the view was not his.
    window.sessionStorage.setItem('ulmora.viewing', kept!);
    answers['/v1/me'] = () =>
      ok({
        user: { ...user, id: 'u2', isPlatformAdmin: true },
        memberships: [{ shopId: A, shopName: 'Tekno GSM', role: 'staff' }],
      });
    const other = renderShop(useActiveShop);
    expect(await ready(other.result)).toMatchObject({ shopId: A, viewing: null });
    await waitFor(() => expect(window.sessionStorage.getItem('ulmora.viewing')).toBeNull());
  });

  it('leaves a kept view that the API now refuses for the own shop', async () => {
    window.sessionStorage.setItem('ulmora.viewing', JSON.stringify({ userId: user.id, shopId: V }));
    answers[`/v1/shops/${V}`] = () =>
      new Response('{"error":{"code":"shop_not_found"}}', {
        status: 404,
        headers: { 'content-type': 'application/json' },
      });
    const { result } = renderShop(useActiveShop);
    await waitFor(() => expect(result.current).toMatchObject({ status: 'ready', shopId: A, viewing: null }));
    expect(fetchesOf(`/v1/shops/${V}`)).toHaveLength(1);
  });

  it('disables every write control with the view-only text as its tooltip, under the banner', async () => {
    function Screen() {
      const state = useActiveShop();
      const guard = useWriteGuard();
      const { blocked } = useBlocked();
      if (state.status === 'ready' && state.viewing === null) void state.viewShop(V);
      return (
        <>
          <ReadOnlyBanner />
          <button type="button" {...guard}>
            Kaydet
          </button>
          <output>{String(blocked)}</output>
        </>
      );
    }
    renderWhenReady(<Screen />);
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe(message));
    const save = screen.getByRole('button', { name: 'Kaydet' }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    expect(save.title).toBe(message);
    expect(screen.getByRole('status').textContent).toBe('true');
  });
});

/** Renders the screen under a provider once its shop is ready, as the shell does. */
function renderWhenReady(ui: ReactNode) {
  client = createQueryClient();
  client.setDefaultOptions({ queries: { retry: false } });
  function WhenReady({ children }: { children: ReactNode }) {
    return useActiveShop().status === 'ready' ? <>{children}</> : null;
  }
  return render(
    <QueryClientProvider client={client}>
      <ActiveShopProvider>
        <WhenReady>{ui}</WhenReady>
      </ActiveShopProvider>
    </QueryClientProvider>,
  );
}

describe('the first queries of a screen', () => {
  // The screen mounts on the render on which the shop turns ready; nothing
  // the provider does afterwards may send its first queries again.
  function RepairsScreen() {
    const shop = useActiveShop();
    const shopId = shop.status === 'ready' ? shop.shopId : '';
    const list = useQuery({
      queryKey: ['repairs', shopId],
      queryFn: () => callApi(apiClient('GET /v1/shops/:shopId/repairs', { param: { shopId } })),
    });
    return <output>{list.isSuccess ? 'shown' : 'loading'}</output>;
  }

  const cases: Array<[string, string, Record<string, string>, string | undefined]> = [
    ['a shop with one branch, a branch remembered or not', B, { [`ulmora.activeBranch.${B}`]: 'b1' }, undefined],
    ['a shop with one branch, nothing remembered', B, {}, undefined],
    ['a shop with several branches and a remembered one', A, { [`ulmora.activeBranch.${A}`]: 'b2' }, 'b2'],
    ['a shop with several branches, all of them shown', A, {}, undefined],
  ];

  it.each(cases)(
    '%s: each first query goes out once, with the right branch header',
    async (_name, shopId, stored, header) => {
      window.localStorage.setItem('ulmora.activeShop', shopId);
      for (const [key, value] of Object.entries(stored)) window.localStorage.setItem(key, value);
      answers[`/v1/shops/${B}/repairs`] = () => ok({ repairs: [] });
      renderWhenReady(<RepairsScreen />);
      await waitFor(() => expect(screen.getByRole('status').textContent).toBe('shown'));
      // A reset that came late would have sent the list again by then.
      await settled();
      const lists = fetchesOf(`/v1/shops/${shopId}/repairs`);
      expect(lists).toHaveLength(1);
      expect(lists[0]?.headers['x-branch-id']).toBe(header);
      expect(fetchesOf('/v1/me')).toHaveLength(1);
      expect(fetchesOf(`/v1/shops/${shopId}`)).toHaveLength(1);
    },
  );
});

describe('the branch of a new record', () => {
  let form: { branch: FormBranch; summary: SummaryLine[] } | null = null;
  function FormProbe() {
    const branch = useFormBranch();
    form = { branch, summary: branchStepSummary(branch) };
    return null;
  }

  async function openForm(setup: () => void = () => undefined) {
    form = null;
    setup();
    renderWhenReady(<FormProbe />);
    await waitFor(() => expect(form).not.toBeNull());
    return form!;
  }

  it('with all branches selected and nothing stored, the step starts empty and "todo"; closed branches are not offered', async () => {
    const f = await openForm();
    expect(f.branch).toMatchObject({ branchId: null, needsPick: true });
    expect(f.branch.open.map((b) => b.name)).toEqual(['Merkez', 'Beşiktaş']);
    expect(f.summary).toEqual([{ id: 'step-branch', label: 'Şube', value: undefined, state: 'todo' }]);
  });

  it('proposes the last pick of this shop while it is offered, and remembers a new pick', async () => {
    const f = await openForm(() => window.localStorage.setItem(`ulmora.formBranch.${A}`, 'b2'));
    expect(f.branch.branchId).toBe('b2');
    act(() => f.branch.pick('b1'));
    expect(window.localStorage.getItem(`ulmora.formBranch.${A}`)).toBe('b1');
    await waitFor(() =>
      expect(form?.summary).toEqual([{ id: 'step-branch', label: 'Şube', value: 'Merkez', state: 'done' }]),
    );
  });

  it('does not propose a stored branch that is closed', async () => {
    const f = await openForm(() => window.localStorage.setItem(`ulmora.formBranch.${A}`, 'b3'));
    expect(f.branch.branchId).toBeNull();
  });

  it('proposes the branch selected in the sidebar', async () => {
    const f = await openForm(() => window.localStorage.setItem(`ulmora.activeBranch.${A}`, 'b2'));
    expect(f.branch.branchId).toBe('b2');
  });

  it('uses the only open branch without asking', async () => {
    const f = await openForm(() => window.localStorage.setItem('ulmora.activeShop', B));
    expect(f.branch).toMatchObject({ branchId: 'b1', needsPick: false });
    expect(f.summary).toEqual([]);
  });
});
