// @vitest-environment jsdom
import { act, renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { ImeiCheck, ImeiCheckInput } from '../../domain';
import type { EdevletFetcher } from './query';
import { useImeiChecks, type EdevletMark, type ImeiCheckDeps, type ImeiChecksOptions } from './useImeiChecks';

vi.mock('../../shell', () => ({
  apiClient: () => {
    throw new Error('the tests pass their own post');
  },
  callApi: () => Promise.reject(new Error('unused')),
  isDesktopShell: () => false,
}));

const A = '356938035643809';
const B = '490154203237518';
const STATUS: Record<string, string> = { [A]: 'IMEI NUMARASI KAYITLI', [B]: 'ÇALINTI IMEI' };

/** A portal that answers each IMEI at once with its status, holding replies while `hold` is set. */
function fakePortal() {
  let inFlight = 0;
  const state = { maxInFlight: 0, queried: [] as string[], hold: null as Promise<void> | null };
  const fetcher: EdevletFetcher = async (url) => {
    const imei = new URL(url).searchParams.get('txtImei')!;
    state.queried.push(imei);
    inFlight++;
    state.maxInFlight = Math.max(state.maxInFlight, inFlight);
    await new Promise((resolve) => setTimeout(resolve, 5));
    if (state.hold) await state.hold;
    inFlight--;
    const body = {
      TURKIYESESSIONID: 's1',
      return: true,
      login: 0,
      data: { asyncFinished: true, resultCode: 0, imei, durum: STATUS[imei] ?? 'BILINMEYEN' },
    };
    return { ok: true, status: 200, json: async () => body };
  };
  return { fetcher, state };
}

function classifyingApi() {
  const posted: ImeiCheckInput[] = [];
  const post = vi.fn(async (_shopId: string, body: ImeiCheckInput): Promise<ImeiCheck> => {
    posted.push(body);
    const result = body.statusText.includes('KAYITLI')
      ? 'registered'
      : body.statusText.includes('ÇALINTI')
        ? 'stolen'
        : null;
    return {
      result,
      statusText: body.statusText,
      model: null,
      checkedAt: '2026-12-13T09:00:00.000Z',
      queryId: `q-${body.imei}`,
    };
  });
  return { post, posted };
}

function setup(options: Partial<ImeiChecksOptions>, deps: Partial<ImeiCheckDeps>) {
  const marks: Array<[string, EdevletMark]> = [];
  const initialProps: ImeiChecksOptions = {
    shopId: 'shop',
    branchId: 'branch',
    imeis: [A, B],
    onResult: (imei, mark) => marks.push([imei, mark]),
    ...options,
  };
  const hook = renderHook((props: ImeiChecksOptions) => useImeiChecks(props, { isDesktop: () => true, ...deps }), {
    initialProps,
  });
  return { ...hook, marks, props: initialProps };
}

describe('useImeiChecks', () => {
  it('checks the IMEIs one after the other and hands over each stored result with its query id', async () => {
    const { fetcher, state } = fakePortal();
    const { post, posted } = classifyingApi();
    const { result, marks } = setup({}, { fetcher, post });
    expect(result.current.pending).toBe(true);
    // A mark reaches the callback in the same moment as the view that shows it, which React renders a
    // moment later: wait for the rendered state, not for the callback.
    await waitFor(() => expect(result.current.pending).toBe(false));
    expect(marks).toHaveLength(2);
    expect(state.maxInFlight).toBe(1);
    expect(state.queried).toEqual([A, B]);
    expect(posted).toEqual([
      { branchId: 'branch', imei: A, statusText: STATUS[A], model: null, source: null, providerDate: null },
      { branchId: 'branch', imei: B, statusText: STATUS[B], model: null, source: null, providerDate: null },
    ]);
    expect(marks).toEqual([
      [
        A,
        {
          imei: A,
          result: 'registered',
          queryId: `q-${A}`,
          checkedAt: '2026-12-13T09:00:00.000Z',
          statusText: STATUS[A],
        },
      ],
      [
        B,
        { imei: B, result: 'stolen', queryId: `q-${B}`, checkedAt: '2026-12-13T09:00:00.000Z', statusText: STATUS[B] },
      ],
    ]);
    expect(result.current.pending).toBe(false);
    expect(result.current.views[A]).toEqual({
      status: 'done',
      result: 'registered',
      statusText: STATUS[A],
      model: null,
      checkedAt: '2026-12-13T09:00:00.000Z',
    });
  });

  it('classifies the status itself when the store fails, and the mark has no query id', async () => {
    const { fetcher } = fakePortal();
    const now = new Date('2026-12-13T10:30:00.000Z');
    const { marks, result } = setup(
      { imeis: [A] },
      { fetcher, post: () => Promise.reject(new Error('network')), now: () => now },
    );
    await waitFor(() => expect(result.current.views[A]).toMatchObject({ status: 'done', result: 'registered' }));
    expect(marks).toEqual([
      [A, { imei: A, result: 'registered', checkedAt: now.toISOString(), statusText: STATUS[A] }],
    ]);
  });

  it('reports nothing for a status that matches no class, and the row stays done without a result', async () => {
    const { fetcher } = fakePortal();
    const { post } = classifyingApi();
    const { marks, result } = setup({ imeis: ['353918057285393'] }, { fetcher, post });
    await waitFor(() =>
      expect(result.current.views['353918057285393']).toMatchObject({ status: 'done', result: null }),
    );
    expect(marks).toEqual([]);
  });

  it('marks a failed query failed and goes on with the next IMEI', async () => {
    let calls = 0;
    const { fetcher: good } = fakePortal();
    const fetcher: EdevletFetcher = (url, init) =>
      calls++ === 0 ? Promise.reject(new Error('url_not_allowed')) : good(url, init);
    const { post } = classifyingApi();
    const { result, marks } = setup({}, { fetcher, post });
    await waitFor(() => expect(result.current.views[B]).toMatchObject({ status: 'done' }));
    expect(result.current.views[A]).toEqual({ status: 'failed' });
    expect(marks.map(([imei]) => imei)).toEqual([B]);
  });

  it('queries no IMEI that fails its check digit, and none before a branch is chosen', async () => {
    const { fetcher, state } = fakePortal();
    const { post } = classifyingApi();
    const { result, rerender, props, marks } = setup(
      { branchId: null, imeis: ['35693803564380', A] },
      { fetcher, post },
    );
    await new Promise((resolve) => setTimeout(resolve, 30));
    expect(state.queried).toEqual([]);
    expect(result.current.views).toEqual({});

    rerender({ ...props, branchId: 'branch' });
    await waitFor(() => expect(marks).toHaveLength(1));
    expect(state.queried).toEqual([A]);
  });

  it('in a plain browser turns every IMEI failed at once and sends nothing', () => {
    const fetcher = vi.fn<EdevletFetcher>();
    const { post } = classifyingApi();
    const { result } = setup({}, { fetcher, post, isDesktop: () => false });
    expect(result.current.views).toEqual({ [A]: { status: 'failed' }, [B]: { status: 'failed' } });
    expect(result.current.pending).toBe(false);
    expect(fetcher).not.toHaveBeenCalled();
    expect(post).not.toHaveBeenCalled();
  });

  it('checks again on recheck, and again when an IMEI that left the list comes back', async () => {
    const { fetcher, state } = fakePortal();
    const { post } = classifyingApi();
    const { result, rerender, props, marks } = setup({ imeis: [A] }, { fetcher, post });
    await waitFor(() => expect(marks).toHaveLength(1));

    act(() => result.current.recheck(A));
    expect(result.current.views[A]).toEqual({ status: 'pending' });
    await waitFor(() => expect(marks).toHaveLength(2));

    rerender({ ...props, imeis: [] });
    rerender({ ...props, imeis: [A] });
    await waitFor(() => expect(marks).toHaveLength(3));
    expect(state.queried).toEqual([A, A, A]);
  });

  it('lets a check of an IMEI that left the list finish unseen', async () => {
    const { fetcher, state } = fakePortal();
    let release!: () => void;
    state.hold = new Promise((resolve) => (release = resolve));
    const { post } = classifyingApi();
    const { result, rerender, props, marks } = setup({ imeis: [A] }, { fetcher, post });
    await waitFor(() => expect(state.queried).toEqual([A]));
    rerender({ ...props, imeis: [B] });
    expect(result.current.pending).toBe(true); // B waits for A's check to end
    state.hold = null;
    release();
    await waitFor(() => expect(marks).toHaveLength(1));
    expect(marks[0]![0]).toBe(B);
    expect(post.mock.calls.map(([, body]) => body.imei)).toEqual([B]);
  });
});
