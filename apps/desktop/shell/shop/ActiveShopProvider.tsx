import { useQueryClient, type Query, type UseQueryResult } from '@tanstack/react-query';
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { apiRoutes, appTexts, type Branch, type Membership, type MemberRole, type PlatformRole } from '../../domain';
import { activeMembership, enabledModules, selectedBranch, type EnabledModules } from '../api/choices';
import { apiClient, callApi, setBranchHeader } from '../api/api';
import { isApiError } from '../api/apiError';
import { REQUEST_TIMEOUT_MS } from '../api/createApi';
import { meKeys, shopKeys, shopQuery, useMe, useShop } from '../api/queries';
import { readLocal, writeLocal } from '../storage';
import { ACTIVE_SHOP_KEY, ALL_BRANCHES, activeBranchKey } from './keys';
import { readView, writeView, type StoredView } from './viewing';

export interface ReadyShop {
  status: 'ready';
  shopId: string;
  shopName: string;
  role: MemberRole;
  modules: EnabledModules;
  viewOnly: boolean;
  email: string;
  /** The branches this member may use, closed ones included. */
  branches: readonly Branch[];
  /** The shop's number of open branches. */
  branchCount: number;
  /** The selected branch, or null for all branches. */
  branch: Branch | null;
  shops: readonly Membership[];
  platform: PlatformRole | null;
  /** The shop a platform user is viewing, or null. */
  viewing: string | null;
  viewShop(shopId: string | null): Promise<void>;
  pickShop(shopId: string): Promise<void>;
  pickBranch(branchId: string | null): void;
}

export type ActiveShopState =
  | { status: 'loading' }
  | { status: 'none' }
  // `retrying` while the query that failed is tried again: the failure stays up until it is answered.
  | { status: 'error'; error: unknown; retrying: boolean; retry(): void }
  | ReadyShop;

export interface BlockState {
  blocked: boolean;
  message: string;
}

const StateContext = createContext<ActiveShopState | null>(null);
const PickContext = createContext<((shopId: string) => Promise<void>) | null>(null);

/** Keys of these families survive a change of shop or branch. */
const KEPT_ON_SWITCH = new Set<unknown>([meKeys.all()[0], shopKeys.all()[0]]);

/**
 * Decides which shop and branch the signed-in program works on, remembers
 * both on this computer, tells the API client which branch to send and drops
 * cached answers when either changes.
 */
export function ActiveShopProvider({ children }: { children: ReactNode }) {
  const queryClient = useQueryClient();
  const me = useMe();
  const [rememberedShop, setRememberedShop] = useState(() => readLocal(ACTIVE_SHOP_KEY));
  // The view of a platform user, with whose view it is: a view kept across a
  // reload counts only for the user who started it.
  const [view, setView] = useState<StoredView | null>(readView);
  // Branch choices made in this run, by shop; null stands for all branches.
  const [branchChoices, setBranchChoices] = useState<ReadonlyMap<string, string | null>>(new Map());

  const memberships = useMemo(() => me.data?.memberships ?? [], [me.data]);
  const own = activeMembership(memberships, rememberedShop);
  const user = me.data?.user;
  const platformUser = !!user && (user.isPlatformAdmin || user.isPlatformSales);
  const viewing = view !== null && platformUser && view.userId === user.id ? view.shopId : null;
  const working: Membership | undefined = viewing !== null ? { shopId: viewing, shopName: '', role: 'owner' } : own;
  const shopId = working?.shopId;
  const shop = useShop(shopId);

  const rememberedBranch =
    shopId === undefined
      ? null
      : branchChoices.has(shopId)
        ? (branchChoices.get(shopId) ?? ALL_BRANCHES)
        : readLocal(activeBranchKey(shopId));
  const branches = shop.data?.branches ?? [];
  const branch = selectedBranch(branches, rememberedBranch);
  // The branch the API is told about: only in a shop with several branches,
  // and only when one of them is chosen.
  const headerBranch = shop.data && branches.length > 1 && branch ? branch.id : null;

  // Read by the API client when a request's headers are built, so it is set
  // here, before any screen below starts its requests.
  setBranchHeader(headerBranch);

  // What the cached answers were asked for: the shop and the branch header.
  // It is known once the user is loaded and, for a shop, its answer is in;
  // until then there is nothing to compare, so the wait for the first answer
  // never counts as a switch. (The screens mount on the render on which the
  // shop turns ready; a reset then would send all their first queries twice.)
  const switchKey = !me.data
    ? null
    : shopId === undefined
      ? ''
      : shop.data
        ? `${shopId}:${headerBranch ?? ALL_BRANCHES}`
        : null;
  const lastSwitch = useRef({ key: switchKey, shopId, remembered: rememberedBranch });
  useEffect(() => {
    if (switchKey === null) return;
    const last = lastSwitch.current;
    lastSwitch.current = { key: switchKey, shopId, remembered: rememberedBranch };
    if (last.key === null || last.key === switchKey) return;
    const predicate = (query: Query) => !KEPT_ON_SWITCH.has(query.queryKey[0]);
    if (last.shopId === shopId && last.remembered === rememberedBranch) {
      // Nobody chose: the shop's answer moved the branch (the chosen one was
      // closed or removed elsewhere). The screen and whatever is open on it
      // stay, a dialog with the refusal that told of it included, while the
      // shown answers are fetched again for the new branch.
      void queryClient.invalidateQueries({ predicate });
    } else {
      void queryClient.resetQueries({ predicate });
    }
  }, [switchKey, shopId, rememberedBranch, queryClient]);

  const pickShop = useCallback(
    async (id: string) => {
      // Both at once, but the user's new list of shops goes into the cache
      // only with the shop's answer: a failed load then leaves everything as
      // it was (the onboarding form of a user who had no shop stays on screen
      // with its message, instead of turning into the failed shop's error).
      const [, me] = await Promise.all([queryClient.fetchQuery(shopQuery(id)), callApi(apiClient(apiRoutes.getMe))]);
      queryClient.setQueryData(meKeys.all(), me);
      setRememberedShop(id);
      writeLocal(ACTIVE_SHOP_KEY, id);
    },
    [queryClient],
  );

  const userId = user?.id;
  const viewShop = useCallback(
    async (id: string | null) => {
      const target = id ?? own?.shopId;
      if (target !== undefined) await queryClient.fetchQuery(shopQuery(target));
      const next = id === null || userId === undefined ? null : { userId, shopId: id };
      // Stored here and not only by the effect below: the caller navigates
      // at once, and a reload before the next render must find the view.
      writeView(next);
      setView(next);
    },
    [queryClient, own?.shopId, userId],
  );

  // Kept for a reload of this window; signing out (the provider goes) ends it.
  useEffect(() => writeView(view), [view]);
  useEffect(() => () => writeView(null), []);
  // A kept view of someone else, or of a shop that can no longer be viewed
  // (the API refuses it), gives way to the user's own shop rather than
  // leaving an error with nothing to go back to.
  const viewRefused = viewing !== null && shop.isError && isApiError(shop.error) && shop.error.status >= 400;
  useEffect(() => {
    if (me.data && view !== null && (viewing === null || viewRefused)) setView(null);
  }, [me.data, view, viewing, viewRefused]);

  const pickBranch = useCallback(
    (id: string | null) => {
      if (shopId === undefined) return;
      setBranchChoices((previous) => new Map(previous).set(shopId, id));
      writeLocal(activeBranchKey(shopId), id ?? ALL_BRANCHES);
    },
    [shopId],
  );

  const meFailure = useShownFailure(me, 'me');
  const shopFailure = useShownFailure(shop, shopId);
  const answer = shop.data;
  const state = useMemo<ActiveShopState>(() => {
    if (me.data && !working) return { status: 'none' };
    if (!me.data || !answer || !working) {
      // A retry already under way is waited for rather than thrown away and sent again.
      if (meFailure.error)
        return { status: 'error', ...meFailure, retry: () => void me.refetch({ cancelRefetch: false }) };
      if (shopFailure.error)
        return { status: 'error', ...shopFailure, retry: () => void shop.refetch({ cancelRefetch: false }) };
      return { status: 'loading' };
    }
    return {
      status: 'ready',
      shopId: working.shopId,
      shopName: working.shopName || answer.shop.name,
      role: working.role,
      modules: enabledModules(answer.shop.modules),
      viewOnly: answer.viewOnly,
      email: user?.email ?? '',
      branches: answer.branches,
      branchCount: answer.branchCount,
      branch,
      shops: memberships,
      platform: user?.isPlatformAdmin ? 'admin' : user?.isPlatformSales ? 'sales' : null,
      viewing,
      viewShop,
      pickShop,
      pickBranch,
    };
    // `me`, `shop` and `working` are new objects every render; their parts are listed instead.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [
    me.data,
    meFailure.error,
    meFailure.retrying,
    shopFailure.error,
    shopFailure.retrying,
    answer,
    working?.shopId,
    working?.shopName,
    working?.role,
    user,
    branch,
    memberships,
    viewing,
    viewShop,
    pickShop,
    pickBranch,
  ]);

  return (
    <PickContext.Provider value={pickShop}>
      <StateContext.Provider value={state}>{children}</StateContext.Provider>
    </PickContext.Provider>
  );
}

/**
 * The failure to show of a query that the page cannot start without: its
 * error once every attempt failed, or the first attempt's once the query
 * has been loading for as long as one request may take. A network that
 * takes requests and answers none would otherwise hold the loading view
 * through both attempts, twice that time; the retry goes on behind the
 * message, and the page moves on when it is answered. Once shown, the
 * failure stays while the query (of the same `key`) is tried again, by the
 * clerk or by the page itself, until an answer comes: a try that hid it
 * would leave the clerk, for as long as it waits, neither the reason nor a
 * way to sign out.
 */
function useShownFailure(
  query: UseQueryResult<unknown>,
  key: string | undefined,
): { error: unknown; retrying: boolean } {
  const waiting = query.data === undefined && query.fetchStatus === 'fetching';
  const [waitedOut, setWaitedOut] = useState(false);
  useEffect(() => {
    setWaitedOut(false);
    if (!waiting) return;
    const timer = setTimeout(() => setWaitedOut(true), REQUEST_TIMEOUT_MS);
    return () => clearTimeout(timer);
  }, [waiting]);
  const failure = query.isError
    ? query.error
    : waiting && waitedOut && query.failureCount > 0
      ? query.failureReason
      : null;
  // Paused too counts as trying: a try made while the computer reports no network waits for it.
  const trying = query.data === undefined && query.fetchStatus !== 'idle';
  const answered = query.data !== undefined;
  const [shown, setShown] = useState<{ key: string | undefined; error: unknown } | null>(null);
  useEffect(() => {
    if (failure !== null) setShown({ key, error: failure });
    else if (answered) setShown(null);
  }, [failure, key, answered]);
  if (failure !== null) return { error: failure, retrying: trying };
  if (trying && shown !== null && shown.key === key) return { error: shown.error, retrying: true };
  return { error: null, retrying: false };
}

/** The active shop in any status. */
export function useActiveShop(): ActiveShopState {
  const state = useContext(StateContext);
  if (!state) throw new Error('useActiveShop outside ActiveShopProvider');
  return state;
}

/** Makes a shop the active one; usable before any shop is ready. */
export function usePickShop(): (shopId: string) => Promise<void> {
  const pick = useContext(PickContext);
  if (!pick) throw new Error('usePickShop outside ActiveShopProvider');
  return pick;
}

/** The shop every feature screen works on. */
export function useReadyShop(): ReadyShop {
  const state = useContext(StateContext);
  if (state?.status !== 'ready') throw new Error('useReadyShop outside a ready shop');
  return state;
}

/** Writes are blocked while the shop is view-only. */
export function useBlocked(): BlockState {
  const { viewOnly } = useReadyShop();
  return { blocked: viewOnly, message: viewOnly ? appTexts.access.adminView : '' };
}

/**
 * Props for a write control: disabled while writes are blocked, with the
 * reason as its tooltip. Spread onto the button: `<Button {...useWriteGuard()}>`.
 */
export function useWriteGuard(): { disabled?: boolean; title?: string } {
  const { blocked, message } = useBlocked();
  return blocked ? { disabled: true, title: message } : {};
}
