/**
 * What one write changed in the live state, so that a refused write can undo
 * exactly that and nothing else. A write does not own the state while it runs:
 * the print-counter socket marks its counter online or offline, and a platform
 * administrator's reads add to the audit log, at any moment. Putting back a
 * copy taken before the write would wipe those too; undoing the write's own
 * changes leaves them standing.
 *
 * The write sees the state through views (proxies) that note the first value
 * of every property it sets or deletes and, for a list, its elements before
 * the first change and the elements the write put in. Undoing puts the noted
 * values back and each list's elements as they were, followed by what others
 * added to it meanwhile. Records stay the same objects, so nothing that holds
 * one (a request still reading, the socket) is left with a stale copy.
 *
 * Savepoints nest: a part of a write (a sign-in's own transaction) can be
 * undone alone, and when it succeeds its notes join the enclosing ones.
 */

interface Was {
  had: boolean;
  value: unknown;
}

interface ListNote {
  before: unknown[];
  added: Set<unknown>;
}

interface Frame {
  props: Map<object, Map<PropertyKey, Was>>;
  lists: Map<unknown[], ListNote>;
}

const newFrame = (): Frame => ({ props: new Map(), lists: new Map() });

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

export class Journal {
  private readonly frames: Frame[] = [newFrame()];
  private readonly views = new WeakMap<object, object>();
  private open = true;
  private readonly handler: ProxyHandler<object> = {
    get: (target, key) => this.view(Reflect.get(target, key) as unknown),
    set: (target, key, value) => {
      const raw = unwrap(value);
      this.note(target, key, raw);
      return Reflect.set(target, key, raw);
    },
    deleteProperty: (target, key) => {
      this.note(target, key);
      return Reflect.deleteProperty(target, key);
    },
    defineProperty: (target, key, descriptor) => {
      const raw = 'value' in descriptor ? { ...descriptor, value: unwrap(descriptor.value) } : descriptor;
      this.note(target, key, raw.value);
      return Reflect.defineProperty(target, key, raw);
    },
  };

  /** Whether the write is still running: a finished journal notes nothing and shows the state as it is. */
  get running(): boolean {
    return this.open;
  }

  /** The value as the write sees it: a view that notes changes, for the state's objects and lists. */
  view<T>(value: T): T {
    // A frozen object cannot change, and a proxy may not stand in for its members.
    if (!this.open || !isPlain(value) || targets.has(value) || Object.isFrozen(value)) return value;
    let view = this.views.get(value);
    if (!view) {
      view = new Proxy(value, this.handler);
      this.views.set(value, view);
      targets.set(view, value);
    }
    return view as T;
  }

  /** Notes that `target[key]` is about to change (to `value`, for a list's element). */
  note(target: object, key: PropertyKey, value?: unknown): void {
    if (!this.open) return;
    const frame = this.frames.at(-1)!;
    if (Array.isArray(target)) {
      let list = frame.lists.get(target);
      if (!list) frame.lists.set(target, (list = { before: target.slice(), added: new Set() }));
      if (key !== 'length' && value !== undefined) list.added.add(value);
      return;
    }
    let props = frame.props.get(target);
    if (!props) frame.props.set(target, (props = new Map()));
    if (!props.has(key)) props.set(key, { had: Object.hasOwn(target, key), value: Reflect.get(target, key) });
  }

  /** Starts a part of the write that can be undone alone. */
  savepoint(): void {
    this.frames.push(newFrame());
  }

  /** Keeps what was done since the last savepoint; its notes join the enclosing part's. */
  release(): void {
    const frame = this.frames.pop()!;
    const parent = this.frames.at(-1)!;
    for (const [target, props] of frame.props) {
      const into = parent.props.get(target);
      if (!into) parent.props.set(target, props);
      else for (const [key, was] of props) if (!into.has(key)) into.set(key, was);
    }
    for (const [target, list] of frame.lists) {
      const into = parent.lists.get(target);
      if (!into) parent.lists.set(target, list);
      else for (const value of list.added) into.added.add(value);
    }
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
    for (const [target, props] of frame.props) {
      // The store's own fields hold whole states, which no view reached.
      if (!isPlain(target)) continue;
      for (const key of props.keys()) unwrap(Reflect.get(target, key), seen);
    }
    for (const { added } of frame.lists.values()) for (const value of added) unwrap(value, seen);
  }
}

function undo(frame: Frame): void {
  for (const [target, props] of frame.props) {
    for (const [key, was] of props) {
      if (was.had) Reflect.set(target, key, was.value);
      else Reflect.deleteProperty(target, key);
    }
  }
  for (const [target, { before, added }] of frame.lists) {
    const had = new Set(before);
    const others = target.filter((value) => !had.has(value) && !added.has(value));
    target.length = 0;
    for (const value of before) target.push(value);
    for (const value of others) target.push(value);
  }
}
