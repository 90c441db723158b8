/**
 * The rules of every write that carries an idempotency key, in one place:
 * what each keyed route may change (read again when its answer is lost),
 * how its key is drawn and renewed, and what a retry sends. A screen names
 * its route and, with every press, what the clerk entered; it draws no key
 * and names no family of its own, so it cannot forget one of them.
 */
import type { MutateOptions } from '@tanstack/react-query';
import { useCallback, useEffect, useRef, useState, type SetStateAction } from 'react';
import { apiRoutes, newIdempotencyKey, type AnswerOf } from '../../domain';
import {
  MONEY_FAMILIES,
  NEW_MODEL_FAMILIES,
  NEW_TICKET_FAMILIES,
  PAYMENT_FAMILIES,
  STOCK_WRITE_FAMILIES,
  TICKET_FAMILIES,
  adminFinanceKeys,
  contactListKeys,
  invitationKeys,
  type KeyFamily,
} from '../records/keys';
import { mayHaveBeenBooked } from '../app/queryClient';
import { apiClient, callApi, placement as apiPlacement } from './api';
import { isApiError } from './apiError';
import type { Placement, RequestOptions } from './createApi';
import { meKeys, shopKeys } from './keys';
import { useWriteMutation } from './useWriteMutation';

type Routes = typeof apiRoutes;

/** The routes whose writes carry an idempotency key. */
export type KeyedRoute = { [N in keyof Routes]: Routes[N] extends { idempotent: true } ? N : never }[keyof Routes];

/**
 * When a write's key is renewed besides after a success, which always
 * draws a new one:
 * - `opening`: one key for the dialog or wizard that sends it, for as long
 *   as it is open. After a lost answer a changed submit goes with the same
 *   key, and the API refuses it rather than booking the money a second
 *   time; closing and opening the form again is the clerk's decision.
 * - `change`: the form stays on the screen after the write (the ticket's
 *   status card, the branch list's add form), so there is nothing to close:
 *   after a lost answer a change other than the lost one draws its own key.
 */
export type KeyPolicy = 'opening' | 'change';

export interface WriteRule {
  /** The query families that a booking of the write changes, read again when its answer is lost. */
  mayChange: readonly KeyFamily[];
  key: KeyPolicy;
}

/** A keyed route that no screen of this program sends, and who does. */
export interface NotSent {
  sentBy: string;
}

/** Every keyed route with its rule: a route added to the contract does not compile until it is here. */
export const keyedWrites = {
  // money
  addAccountPayment: { mayChange: PAYMENT_FAMILIES, key: 'opening' },
  addRepairPayment: { mayChange: TICKET_FAMILIES, key: 'opening' },
  deliverRepair: { mayChange: TICKET_FAMILIES, key: 'opening' },
  createMoneyEntry: { mayChange: MONEY_FAMILIES, key: 'opening' },
  createSale: { mayChange: STOCK_WRITE_FAMILIES, key: 'opening' },
  createPurchase: { mayChange: STOCK_WRITE_FAMILIES, key: 'opening' },
  createProductPurchase: { mayChange: STOCK_WRITE_FAMILIES, key: 'opening' },
  addFinanceEntry: { mayChange: [adminFinanceKeys], key: 'opening' },
  // records
  createRepair: { mayChange: NEW_TICKET_FAMILIES, key: 'opening' },
  changeRepairStatus: { mayChange: TICKET_FAMILIES, key: 'change' },
  addRepairPart: { mayChange: TICKET_FAMILIES, key: 'opening' },
  createContact: { mayChange: [contactListKeys], key: 'opening' },
  createModel: { mayChange: NEW_MODEL_FAMILIES, key: 'opening' },
  createProduct: { mayChange: STOCK_WRITE_FAMILIES, key: 'opening' },
  adjustStock: { mayChange: STOCK_WRITE_FAMILIES, key: 'opening' },
  // The check's record is read by no screen; the key keeps a resent request from storing it twice.
  recordImeiCheck: { mayChange: [], key: 'change' },
  // account and shop
  createShop: { mayChange: [meKeys], key: 'opening' },
  acceptInvitation: { mayChange: [meKeys, shopKeys], key: 'opening' },
  createBranch: { mayChange: [shopKeys], key: 'change' },
  createInvitation: { mayChange: [invitationKeys], key: 'change' },
  createPrintJob: { sentBy: "the phone app's print button; the program only claims and finishes jobs" },
} as const satisfies { readonly [N in KeyedRoute]: WriteRule | NotSent };

/** The keyed routes that this program sends. */
export type SentRoute = {
  [N in KeyedRoute]: (typeof keyedWrites)[N] extends WriteRule ? N : never;
}[KeyedRoute];

/** What a route's request needs besides its key: path parameters and body. */
export type KeyedRequest<N extends SentRoute> = Omit<
  RequestOptions<Routes[N]>,
  'idempotencyKey' | 'signal' | 'placement'
>;

/** Sends one keyed write with the given key, booked where `placement` says (by default where the page stands). */
function sendKeyed<N extends SentRoute>(
  route: N,
  request: KeyedRequest<N>,
  key: string,
  placement?: Placement,
): Promise<AnswerOf<Routes[N]>> {
  const options = { ...request, idempotencyKey: key, ...(placement ? { placement } : {}) };
  // The request's shape is checked by `KeyedRequest`; the client's overloads cannot follow a route chosen by a type parameter.
  return callApi(apiClient(apiRoutes[route] as never, options as never)) as Promise<AnswerOf<Routes[N]>>;
}

/**
 * A keyed write that no form sends (a finished background query, say): it
 * goes once, with a key of its own, so a request the network repeats is
 * stored once.
 */
export function sendKeyedOnce<N extends SentRoute>(route: N, request: KeyedRequest<N>): Promise<AnswerOf<Routes[N]>> {
  return sendKeyed(route, request, newIdempotencyKey());
}

/**
 * One attempt of a keyed write: the body, what the clerk had entered, and
 * the request exactly as it goes on the wire (path, body, key and where it
 * books), which a repeat of the attempt sends again unchanged.
 */
export interface Attempt<Body> {
  body: Body;
  entry: string;
  key: string;
  request: unknown;
  placement: Placement;
}

/**
 * The write's key, where that key books once it has been sent (null before),
 * and the attempts whose answers were lost since the last success.
 */
interface KeySlot<Body> {
  key: string;
  placement: Placement | null;
  lost: ReadonlyArray<Attempt<Body>>;
}

const freshSlot = <Body>(): KeySlot<Body> => ({ key: newIdempotencyKey(), placement: null, lost: [] });

/**
 * A text that is the same for two entries exactly when they hold the same
 * values, whatever the order their objects' members were set in. An entry
 * holds what a form's state holds: texts, numbers, flags, null, plain
 * objects and arrays. Anything else (a `Set`, a `Map`, a date, an instance
 * of a class, a function) has no text that says what it holds, so two that
 * differ could pass for the same entry: it is refused, loudly, rather than
 * compared wrong. A choice whose order means nothing is kept in one order
 * by its form.
 */
export function entryText(entry: Entry): string {
  return JSON.stringify(comparable(entry, 'entry'));
}

function comparable(value: unknown, at: string): unknown {
  if (value === null || typeof value === 'string' || typeof value === 'boolean') return value;
  if (typeof value === 'number') {
    if (Number.isFinite(value)) return value;
    throw new TypeError(`${at} is ${value}, which an entry cannot compare`);
  }
  // A member left undefined is a member not set, as in the body it builds.
  if (value === undefined) return undefined;
  if (Array.isArray(value)) return value.map((item, index) => comparable(item, `${at}[${index}]`) ?? null);
  if (typeof value === 'object') {
    const prototype: unknown = Object.getPrototypeOf(value);
    if (prototype === Object.prototype || prototype === null)
      return Object.fromEntries(
        Object.keys(value)
          .sort()
          .map((name) => [name, comparable((value as Record<string, unknown>)[name], `${at}.${name}`)]),
      );
    const kind = (value as { constructor?: { name?: string } }).constructor?.name || 'an object of a class';
    throw new TypeError(`${at} is a ${kind}, which an entry cannot compare: keep plain objects and arrays`);
  }
  throw new TypeError(`${at} is a ${typeof value}, which an entry cannot compare`);
}

/**
 * The attempt that a press makes: the lost attempt itself when the clerk
 * entered the same, else a new body, with the key the policy gives it. One
 * key books in one place: a body that goes with a key already sent goes
 * where that key went, whatever the sidebar shows since.
 */
function nextAttempt<Body>(
  slot: KeySlot<Body>,
  policy: KeyPolicy,
  press: { body: Body; entry: string; request(): unknown },
): Attempt<Body> {
  // What the clerk entered is the write; what the refresh brought since never changes it.
  const retry = slot.lost.find((attempt) => attempt.entry === press.entry);
  if (retry) return retry;
  const ownKey = slot.lost.length > 0 && policy === 'change';
  const key = ownKey ? newIdempotencyKey() : slot.key;
  const placement = (ownKey ? null : slot.placement) ?? apiPlacement();
  return { body: press.body, entry: press.entry, key, request: press.request(), placement };
}

/**
 * What the clerk entered: the form's own state (the texts typed, the
 * choices made), never the records that a body is also built from. A press
 * whose entry equals a lost attempt's is a repeat of that attempt.
 */
export type Entry = NonNullable<unknown>;

/**
 * A keyed form's one state: what the form shows, what its body is built
 * from, and what a press passes as its `entry`, as it is. `member(name)`
 * sets one member, as `useState`'s own setter would, and is the same
 * function at every render; a form that keeps each value here cannot leave
 * one out of its entry.
 */
export function useEntry<T extends Entry & object>(initial: T | (() => T)) {
  const [entry, setEntry] = useState<T>(initial);
  const setters = useRef(new Map<keyof T, (next: never) => void>());
  const member = useCallback(<K extends keyof T>(name: K) => {
    let setter = setters.current.get(name) as ((next: SetStateAction<T[K]>) => void) | undefined;
    if (!setter) {
      setter = (next: SetStateAction<T[K]>) =>
        setEntry((current) => ({
          ...current,
          [name]: typeof next === 'function' ? (next as (previous: T[K]) => T[K])(current[name]) : next,
        }));
      setters.current.set(name, setter);
    }
    return setter;
  }, []);
  return { entry, setEntry, member };
}

/** What a press says besides its body: what the clerk entered, and the query library's callbacks. */
export type PressOptions<Answer, Body> = MutateOptions<Answer, Error, Attempt<Body>> & {
  /**
   * What the clerk entered. The body may be built from more (a ticket's
   * figures, the seller's stored number), which the refresh after a lost
   * answer replaces: a press with the same entry sends the lost attempt
   * again as it went, whatever the body is built to now.
   */
  entry: Entry;
};

export interface KeyedWriteOptions<N extends SentRoute, Body> {
  /** The request of a body: path parameters and the body sent. */
  request(body: Body): KeyedRequest<N>;
  onSuccess?(answer: AnswerOf<Routes[N]>, body: Body): unknown;
  onError?(error: Error, body: Body): unknown;
  /**
   * Whether what the screen now shows holds the write of `body` (the ticket
   * delivered, say). When it does after a lost answer the write went through:
   * `booked` turns true and `onBooked` runs once.
   */
  shows?(body: Body): boolean;
  onBooked?(): void;
}

/**
 * A keyed write of `route`. The hook owns the key: drawn when the hook
 * mounts (the form opens), renewed after a success and as the route's
 * policy says after a lost answer or a `reset`. One press sends one request
 * (`useWriteMutation`); a press that repeats the lost attempt's entry sends
 * that attempt again as it went, so the API answers with what it booked.
 */
export function useKeyedWrite<N extends SentRoute, Body>(route: N, options: KeyedWriteOptions<N, Body>) {
  const rule = keyedWrites[route] as WriteRule;
  const latest = useRef(options);
  useEffect(() => {
    latest.current = options;
  });
  const [slot, setSlot] = useState<KeySlot<Body>>(freshSlot);
  // The slot as of the last press or settled attempt, for a press that comes before the next render.
  const current = useRef(slot);
  const store = useCallback((next: KeySlot<Body>) => {
    current.current = next;
    setSlot(next);
  }, []);

  const mutation = useWriteMutation({
    mutationFn: (attempt: Attempt<Body>) =>
      sendKeyed(route, attempt.request as KeyedRequest<N>, attempt.key, attempt.placement),
    onSuccess: (answer, attempt) => {
      store(freshSlot());
      return latest.current.onSuccess?.(answer, attempt.body);
    },
    onError: (error, attempt) => {
      // A refusal books nothing, so the key holds what it held; a lost answer may have booked this attempt.
      if (isApiError(error) && error.code === 'network') {
        const { lost } = current.current;
        store({
          key: attempt.key,
          placement: attempt.placement,
          lost: lost.includes(attempt) ? lost : [...lost, attempt],
        });
      }
      return latest.current.onError?.(error, attempt.body);
    },
    meta: { mayChange: rule.mayChange },
  });

  const { mutateAsync: sendAttempt, reset: resetMutation } = mutation;
  const mutateAsync = useCallback(
    (body: Body, press: PressOptions<AnswerOf<Routes[N]>, Body>) => {
      const { entry, ...callbacks } = press;
      const slotNow = current.current;
      const attempt = nextAttempt(slotNow, rule.key, {
        body,
        entry: entryText(entry),
        request: () => latest.current.request(body),
      });
      // The key is on its way: whatever goes with it later goes where it went.
      if (attempt.key === slotNow.key && slotNow.placement === null)
        store({ ...slotNow, placement: attempt.placement });
      return sendAttempt(attempt, callbacks);
    },
    [sendAttempt, store, rule.key],
  );
  const mutate = useCallback(
    (body: Body, press: PressOptions<AnswerOf<Routes[N]>, Body>) => {
      // A failure is the write's state (and the press's onError), as with the query library's own `mutate`.
      mutateAsync(body, press).catch(() => undefined);
    },
    [mutateAsync],
  );
  /**
   * Forgets the outcome shown. A form whose key lasts an opening was closed
   * (or starts afresh), so the next write is a new one with a new key; on a
   * form that stays, the key already follows what the clerk enters.
   */
  const reset = useCallback(() => {
    resetMutation();
    if (rule.key === 'opening') store(freshSlot());
  }, [resetMutation, store, rule.key]);

  const booked = useBookedAfterLoss(
    mutation.error,
    slot.lost.some((attempt) => options.shows?.(attempt.body) ?? false),
    () => latest.current.onBooked?.(),
  );

  return { ...mutation, mutate, mutateAsync, reset, booked };
}

/**
 * Whether, after a write's answer was lost, what the screen now shows holds
 * it (a void's record reads voided, say). `onBooked` runs once when it
 * does, so a dialog can close on the booked record instead of keeping the
 * network sentence.
 */
export function useBookedAfterLoss(error: unknown, shows: boolean, onBooked: () => void): boolean {
  const booked = error != null && mayHaveBeenBooked(error) && shows;
  const latest = useRef(onBooked);
  useEffect(() => {
    latest.current = onBooked;
  });
  useEffect(() => {
    if (booked) latest.current();
  }, [booked]);
  return booked;
}
