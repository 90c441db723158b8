/**
 * What one write changed in the live state, so that a refused write can undo
 * exactly that and nothing else. A write does not own the state while it runs:
 * the print-counter socket marks its counter online or offline, and a platform
 * administrator's reads add to the audit log, at any moment (while the write
 * waits on something). Putting back a copy taken before the write would wipe
 * those too; undoing the write's own changes leaves them standing.
 *
 * The write sees the state through views (proxies) that log each change it
 * makes, in order, and undoing takes them back from the last:
 *  - a field set or deleted is put back only while it still holds what the
 *    write left there: a field that someone set or removed after the write
 *    keeps what he did;
 *  - an element the write put into a list (push, unshift, a splice that
 *    inserts, a set one past the end) is taken out again, found by identity,
 *    wherever others' additions have moved it;
 *  - an element the write took out (pop, shift, a splice that removes) goes
 *    back after the element that preceded it, or before the one that
 *    followed it, when these are still there;
 *  - a list the write sorted or reversed gets its elements of that moment back
 *    in their earlier order, in the places they hold now: what others added or
 *    removed meanwhile stays so;
 *  - an element the write replaced by setting its index gets the old one back
 *    while its place still holds the new one.
 * A change that cannot be undone so (a list shortened through its length,
 * an index deleted, copyWithin, fill, a hole past the end) is refused: the
 * write throws, and its answer is an error. Records stay the same objects, so
 * nothing that holds one (a request still reading, the socket) is left with a
 * stale copy.
 *
 * A view kept past its write shows the state as it is, but any change made
 * through it throws: nothing may change the state unnoted. `structuredClone`
 * takes views as the objects they show.
 *
 * Savepoints nest: a part of a write (a sign-in's own transaction) can be
 * undone alone, and when it succeeds its log joins the enclosing one's.
 */

const ABSENT = Symbol('absent');

type Change =
  | { kind: 'field'; target: object; key: PropertyKey; was: unknown; now: unknown }
  | { kind: 'insert'; list: unknown[]; value: unknown; index: number }
  | { kind: 'remove'; list: unknown[]; value: unknown; index: number; before: unknown; after: unknown }
  | { kind: 'slot'; list: unknown[]; index: number; was: unknown; now: unknown }
  | { kind: 'order'; list: unknown[]; was: unknown[] };

/** The target of every view, whichever journal made it. */
const targets = new WeakMap<object, object>();

/** The state is JSON: only plain objects and arrays are seen through views. */
function isPlain(value: unknown): value is object {
  if (typeof value !== 'object' || value === null) return false;
  if (Array.isArray(value)) return true;
  const prototype: unknown = Object.getPrototypeOf(value);
  return prototype === Object.prototype || prototype === null;
}

/** The object a view shows, or the value itself. */
export function targetOf<T>(value: T): T {
  return ((typeof value === 'object' && value !== null && targets.get(value)) || value) as T;
}

/**
 * The value as the live state must hold it: views replaced by their targets,
 * also inside new objects and lists that the write built from what it read.
 */
export function unwrap<T>(value: T, seen = new Set<object>()): T {
  if (typeof value !== 'object' || value === null) return value;
  const target = targets.get(value);
  if (target) return target as T;
  if (!isPlain(value) || seen.has(value) || Object.isFrozen(value)) return value;
  seen.add(value);
  const record = value as Record<string, unknown>;
  for (const key of Object.keys(record)) {
    const inner = record[key];
    const raw = unwrap(inner, seen);
    if (raw !== inner) record[key] = raw;
  }
  return value;
}

/** The refusal of a change the journal could not undo exactly. */
function refuse(what: string): never {
  throw new Error(`the write journal cannot undo ${what} exactly; the write is refused`);
}

const isIndex = (key: PropertyKey): key is string => typeof key === 'string' && /^(0|[1-9]\d*)$/.test(key);

/** Where a list's `start` argument points (as splice reads it). */
function at(length: number, start: unknown): number {
  const n = Math.trunc(Number(start)) || 0;
  return n < 0 ? Math.max(length + n, 0) : Math.min(n, length);
}

export class Journal {
  private readonly frames: Change[][] = [[]];
  private readonly views = new WeakMap<object, object>();
  private open = true;
  private readonly handler: ProxyHandler<object> = {
    get: (target, key) => {
      if (Array.isArray(target) && typeof key === 'string' && Object.hasOwn(LIST_CHANGES, key)) {
        return LIST_CHANGES[key]!(this, target);
      }
      return this.view(Reflect.get(target, key) as unknown);
    },
    set: (target, key, value) => {
      const raw = unwrap(value);
      this.change(target, key, raw, true);
      return Reflect.set(target, key, raw);
    },
    deleteProperty: (target, key) => {
      this.change(target, key, undefined, false);
      return Reflect.deleteProperty(target, key);
    },
    defineProperty: (target, key, descriptor) => {
      const raw = 'value' in descriptor ? { ...descriptor, value: unwrap(descriptor.value) } : descriptor;
      this.change(target, key, raw.value, true);
      return Reflect.defineProperty(target, key, raw);
    },
  };

  /** Whether the write is still running: a finished journal notes nothing and shows the state as it is. */
  get running(): boolean {
    return this.open;
  }

  /** The value as the write sees it: a view that logs changes, for the state's objects and lists. */
  view<T>(value: T): T {
    // A frozen object cannot change, and a proxy may not stand in for its members.
    if (!isPlain(value) || targets.has(value) || Object.isFrozen(value)) return value;
    let view = this.views.get(value);
    if (!view) {
      view = new Proxy(value, this.handler);
      this.views.set(value, view);
      targets.set(view, value);
    }
    return view as T;
  }

  /** Logs a change the write makes; throws when the write has ended. */
  log(change: Change): void {
    if (!this.open) throw new Error('a view kept past its write cannot change the state');
    this.frames.at(-1)!.push(change);
  }

  /** Logs that `target[key]` is about to be set to `value` (or deleted, when `set` is false). */
  change(target: object, key: PropertyKey, value: unknown, set: boolean): void {
    if (!this.open) throw new Error('a view kept past its write cannot change the state');
    if (Array.isArray(target) && (key === 'length' || isIndex(key))) {
      const length = target.length;
      if (key === 'length') {
        if (set && Number(value) === length) return;
        refuse('a list shortened or lengthened through its length');
      }
      const index = Number(key);
      if (!set) refuse('an element deleted from a list');
      if (index === length) return this.log({ kind: 'insert', list: target, value, index });
      if (index > length) refuse('a hole past the end of a list');
      return this.log({ kind: 'slot', list: target, index, was: target[index], now: value });
    }
    const was = Object.hasOwn(target, key) ? (Reflect.get(target, key) as unknown) : ABSENT;
    this.log({ kind: 'field', target, key, was, now: set ? value : ABSENT });
  }

  /** Notes that `target[key]` is about to become `value` (a field of an object the views do not reach). */
  note(target: object, key: PropertyKey, value: unknown): void {
    if (this.open) this.change(target, key, value, true);
  }

  /** Starts a part of the write that can be undone alone. */
  savepoint(): void {
    this.frames.push([]);
  }

  /** Keeps what was done since the last savepoint; its log joins the enclosing part's. */
  release(): void {
    const frame = this.frames.pop()!;
    this.frames.at(-1)!.push(...frame);
  }

  /** Undoes what was done since the last savepoint. */
  rollback(): void {
    undo(this.frames.pop()!);
  }

  /** Ends the write: kept, or undone whole. */
  finish(keep: boolean): void {
    while (this.frames.length > 1) this.release();
    const frame = this.frames.pop()!;
    this.open = false;
    if (!keep) {
      undo(frame);
      return;
    }
    // A view stored into an object that the write built after it was
    // attached passed no trap: the live state keeps targets only.
    const seen = new Set<object>();
    for (const change of frame) {
      if (change.kind === 'field') {
        // The store's own fields hold whole states, which no view reached.
        if (isPlain(change.target)) unwrap(Reflect.get(change.target, change.key), seen);
      } else if (change.kind === 'insert' || change.kind === 'slot')
        unwrap(change.kind === 'insert' ? change.value : change.now, seen);
    }
  }
}

type ListChange = (journal: Journal, list: unknown[]) => (...args: unknown[]) => unknown;

/** Takes `count` elements out of the list at `start`, logging each with its neighbours. */
function takeOut(journal: Journal, list: unknown[], start: number, count: number): unknown[] {
  for (let i = start; i < start + count; i++) {
    journal.log({
      kind: 'remove',
      list,
      value: list[i],
      index: i,
      before: i > 0 ? list[i - 1] : ABSENT,
      after: i + 1 < list.length ? list[i + 1] : ABSENT,
    });
  }
  return list.splice(start, count);
}

function putIn(journal: Journal, list: unknown[], start: number, items: unknown[]): void {
  const raw = items.map((item) => unwrap(item));
  raw.forEach((value, i) => journal.log({ kind: 'insert', list, value, index: start + i }));
  list.splice(start, 0, ...raw);
}

/** The changing methods of a list seen through a view: each logs what it does, as undoing needs it. */
const LIST_CHANGES: Record<string, ListChange> = {
  push:
    (journal, list) =>
    (...items) => {
      putIn(journal, list, list.length, items);
      return list.length;
    },
  unshift:
    (journal, list) =>
    (...items) => {
      putIn(journal, list, 0, items);
      return list.length;
    },
  pop: (journal, list) => () => (list.length ? journal.view(takeOut(journal, list, list.length - 1, 1)[0]) : undefined),
  shift: (journal, list) => () => (list.length ? journal.view(takeOut(journal, list, 0, 1)[0]) : undefined),
  splice:
    (journal, list) =>
    (...args) => {
      const [start, count, ...items] = args;
      const from = at(list.length, start);
      const taken =
        args.length < 2
          ? list.length - from
          : Math.min(Math.max(Math.trunc(Number(count)) || 0, 0), list.length - from);
      const removed = takeOut(journal, list, from, taken);
      putIn(journal, list, from, items);
      return removed.map((value) => journal.view(value));
    },
  sort: (journal, list) => (compare) => {
    journal.log({ kind: 'order', list, was: list.slice() });
    const views = list.map((value) => journal.view(value));
    views.sort(compare as ((a: unknown, b: unknown) => number) | undefined);
    views.forEach((value, i) => (list[i] = targetOf(value)));
    return journal.view(list);
  },
  reverse: (journal, list) => () => {
    journal.log({ kind: 'order', list, was: list.slice() });
    list.reverse();
    return journal.view(list);
  },
  copyWithin: () => () => refuse('copyWithin on a list'),
  fill: () => () => refuse('fill on a list'),
};

/** Where `value` is in the list: at `index` when it is still there, else its first place; -1 when gone. */
function find(list: unknown[], value: unknown, index: number): number {
  return list[index] === value ? index : list.indexOf(value);
}

function undo(frame: Change[]): void {
  for (let i = frame.length - 1; i >= 0; i--) {
    const change = frame[i]!;
    switch (change.kind) {
      case 'field': {
        const now = Object.hasOwn(change.target, change.key)
          ? (Reflect.get(change.target, change.key) as unknown)
          : ABSENT;
        // Someone changed it after the write: his change stands.
        if (now !== change.now) break;
        if (change.was === ABSENT) Reflect.deleteProperty(change.target, change.key);
        else Reflect.set(change.target, change.key, change.was);
        break;
      }
      case 'insert': {
        const place = find(change.list, change.value, change.index);
        if (place >= 0) change.list.splice(place, 1);
        break;
      }
      case 'remove': {
        const { list, value, before, after } = change;
        const previous = before === ABSENT ? -1 : list.indexOf(before);
        const next = after === ABSENT ? -1 : list.indexOf(after);
        const place =
          before === ABSENT ? 0 : previous >= 0 ? previous + 1 : next >= 0 ? next : Math.min(change.index, list.length);
        list.splice(place, 0, value);
        break;
      }
      case 'slot': {
        const place = find(change.list, change.now, change.index);
        if (place >= 0) change.list[place] = change.was;
        break;
      }
      case 'order': {
        // The elements of that moment that are still there, back in their order, in the places they hold now.
        const left = new Map<unknown, number>();
        for (const value of change.list) left.set(value, (left.get(value) ?? 0) + 1);
        const kept = change.was.filter((value) => {
          const count = left.get(value) ?? 0;
          if (count === 0) return false;
          left.set(value, count - 1);
          return true;
        });
        const owned = new Map<unknown, number>();
        for (const value of kept) owned.set(value, (owned.get(value) ?? 0) + 1);
        let next = 0;
        change.list.forEach((value, place) => {
          const count = owned.get(value) ?? 0;
          if (count === 0) return;
          owned.set(value, count - 1);
          change.list[place] = kept[next++];
        });
        break;
      }
    }
  }
}

/**
 * `structuredClone` cannot copy a proxy: a value that holds views is copied
 * as the objects they show.
 */
const cloneOriginal = globalThis.structuredClone;
function showing(value: unknown, seen: Map<object, unknown>): unknown {
  if (typeof value !== 'object' || value === null) return value;
  const target = targets.get(value);
  if (target) return target;
  if (!isPlain(value)) return value;
  if (seen.has(value)) return seen.get(value);
  const copy: Record<string, unknown> | unknown[] = Array.isArray(value) ? [] : {};
  seen.set(value, copy);
  for (const key of Object.keys(value))
    (copy as Record<string, unknown>)[key] = showing((value as Record<string, unknown>)[key], seen);
  return copy;
}
globalThis.structuredClone = ((value: unknown, options?: Parameters<typeof structuredClone>[1]) => {
  try {
    return cloneOriginal(value, options);
  } catch (error) {
    if (!(error instanceof DOMException && error.name === 'DataCloneError')) throw error;
    return cloneOriginal(showing(value, new Map()), options);
  }
}) as typeof structuredClone;
