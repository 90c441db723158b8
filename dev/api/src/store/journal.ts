/**
 * What one write changed in the live state, so that a refused write can undo
 * exactly that and nothing else. A write does not own the state while it runs:
 * the print-counter socket marks its counter online or offline, and a platform
 * administrator's reads add to the audit log, at any moment (while the write
 * waits on something). Putting back a copy taken before the write would wipe
 * those too; undoing the write's own changes leaves them standing.
 *
 * While a write runs, every change to the state passes through one door:
 * views (proxies) of its objects and lists, the write's own inside the write
 * and the store's outside one for everyone else, so the door knows whose each
 * change is (the write's running in that context, or another request's).
 * Code outside a write therefore takes what it changes from the store when it
 * changes it, never keeps a record across a wait. The write's changes are
 * logged in order, and undoing takes them back from the last:
 *  - a field set or deleted is put back only while nobody has changed it
 *    since: a field another request set or deleted after the write keeps
 *    what he did, even when he left the same value there;
 *  - a list keeps its places while a write has changed it: an element the
 *    write put in (push, unshift, a splice that inserts, a set one past the
 *    end) is taken out of its own place, found by that place and not by its
 *    value, wherever others' additions have moved it;
 *  - an element the write took out (pop, shift, a splice that removes) leaves
 *    an empty place behind, and goes back into it: a run taken out goes back
 *    as the run it was, beside its own neighbours;
 *  - another request's element put in at the front or the end of a list goes
 *    before or after those empty places too, and one put in in the middle
 *    goes right before the element it was put in front of;
 *  - an element the write replaced by setting its index gets the old one back
 *    while nobody has changed its place since (an element another request
 *    put there stays, and a place he took out stays out);
 *  - a list the write sorted or reversed gets its elements of that moment back
 *    in their earlier order, in the places they hold now, and the empty places
 *    of what it had taken out with them: what others added or removed
 *    meanwhile stays so.
 * Through a view, each list method does and answers what it does on a plain
 * list (`splice()` with no arguments takes nothing out), and a field defined
 * with no value keeps the one it has, as on a plain object.
 * A change that cannot be undone so (a list shortened through its length,
 * an index deleted, a list's element defined as a property, copyWithin,
 * fill, a hole past the end, a prototype changed through `__proto__` or
 * setPrototypeOf, a field defined other than as a plain one: a getter or
 * setter, read-only, hidden from keys or fixed; a record or list closed by
 * preventExtensions, seal or freeze) is refused whoever makes it: it
 * throws, and a write's answer is then an error. Records stay the same
 * objects, so nothing that holds one (a request still reading, the socket)
 * is left with a stale copy.
 *
 * What the undo does not follow: a list or record that the write put in a
 * field's place (a list replaced by a filtered copy) goes, when the write is
 * undone, with whatever another request changed inside it itself (his
 * changes to the records it shares with the old one stand: they are the same
 * objects). No other request changes such a list today: the socket sets fields
 * of counter records, and the audited reads add to the audit log, which no
 * write replaces.
 *
 * A view kept past its write shows the state as it is, but any change made
 * through it throws: nothing may change the state unnoted. `structuredClone`
 * cannot copy a proxy: `copyOf` copies a value that may hold views (the global
 * `structuredClone` is left as it is).
 *
 * Savepoints nest: a part of a write (a sign-in's own transaction) can be
 * undone alone, and when it succeeds its log joins the enclosing one's.
 */

const ABSENT = Symbol('absent');

/** A place in a list while a write has changed the list: an element, or the empty place of one the write took out. */
interface Slot {
  /** An element is there; otherwise the write `takenBy` took it out, or (takenBy null) another request did and the place is gone. */
  live: boolean;
  takenBy: Journal | null;
  /** Set anew by every change of the element in this place, whoever makes it. */
  stamp: number;
}

/** A list's places, empty ones included, kept while a write that changed the list runs. */
interface Places {
  slots: Slot[];
  /** How many of them hold an element: always the list's length. */
  live: number;
  /** The running writes that changed the list. */
  writes: number;
}

type Change =
  | { kind: 'field'; target: object; key: PropertyKey; was: unknown; now: unknown; wasStamp: number; stamp: number }
  | { kind: 'insert'; list: unknown[]; slot: Slot; value: unknown }
  | { kind: 'remove'; list: unknown[]; slot: Slot; value: unknown }
  | { kind: 'replace'; list: unknown[]; slot: Slot; was: unknown; now: unknown; wasStamp: number; stamp: number }
  | { kind: 'order'; list: unknown[]; was: Slot[] };

/** The target of every view, whichever journal made it. */
const targets = new WeakMap<object, object>();
/** The last change of each field that a write changed, by anyone: a number that only grows. */
const fieldStamps = new WeakMap<object, Map<PropertyKey, number>>();
const placesOf = new WeakMap<unknown[], Places>();
let lastStamp = 0;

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

/** A copy of a value that may hold views, as the objects they show (`structuredClone` cannot copy a proxy). */
export function copyOf<T>(value: T): T {
  return globalThis.structuredClone(showing(value, new Map()) as T);
}

function showing(value: unknown, seen: Map<object, unknown>): unknown {
  if (typeof value !== 'object' || value === null) return value;
  const target = targets.get(value);
  if (target) return target;
  if (!isPlain(value)) return value;
  if (seen.has(value)) return seen.get(value);
  const copy: Record<string, unknown> | unknown[] = Array.isArray(value) ? [] : {};
  seen.set(value, copy);
  // Defined, not set: a field named `__proto__` stays a field of the copy.
  for (const key of Object.keys(value)) {
    const field = showing((value as Record<string, unknown>)[key], seen);
    Object.defineProperty(copy, key, { value: field, writable: true, enumerable: true, configurable: true });
  }
  return copy;
}

/** The refusal of a change the journal could not undo exactly. */
function refuse(what: string): never {
  throw new Error(`the write journal cannot undo ${what} exactly; the write is refused`);
}

const isIndex = (key: PropertyKey): key is string => typeof key === 'string' && /^(0|[1-9]\d*)$/.test(key);

/** A number argument as a list method reads it (NaN as 0, fractions cut; a symbol or a bigint throws as there). */
function integer(value: unknown): number {
  const n = +(value as number);
  return Number.isNaN(n) ? 0 : Math.trunc(n);
}

/** Where a list's `start` argument points (as splice reads it). */
function at(length: number, start: unknown): number {
  const n = integer(start);
  return n < 0 ? Math.max(length + n, 0) : Math.min(n, length);
}

/* The door: every change to the state, made through any view, is one of these. `by` is the running write whose change it is, null for another request's. */

/** The list's places; made when a write first changes the list. Null while no write has changed it. */
function placesFor(list: unknown[], by: Journal | null): Places | null {
  let places = placesOf.get(list) ?? null;
  if (places && places.live !== list.length)
    throw new Error('a list of the state was changed without passing through a view');
  if (!by) return places;
  if (!places) {
    places = { slots: list.map(newSlot), live: list.length, writes: 0 };
    placesOf.set(list, places);
  }
  if (!by.lists.has(list)) {
    by.lists.add(list);
    places.writes += 1;
  }
  return places;
}

function newSlot(): Slot {
  return { live: true, takenBy: null, stamp: 0 };
}

/** The places (indexes into `slots`) of the elements now at `start` … `start + count - 1`. */
function positions(places: Places, start: number, count: number): number[] {
  const found: number[] = [];
  let index = 0;
  for (let place = 0; place < places.slots.length && found.length < count; place++) {
    if (!places.slots[place]!.live) continue;
    if (index >= start) found.push(place);
    index += 1;
  }
  return found;
}

/** The list index of a live slot. */
function indexOf(places: Places, slot: Slot): number {
  let index = 0;
  for (const other of places.slots) {
    if (other === slot) return index;
    if (other.live) index += 1;
  }
  return -1;
}

/**
 * Where elements put in at `index` go among the places: in front of all (at
 * 0, or `atEnd` false by unshift), after all (at the end, or by push), or
 * right before the element there.
 */
function placeFor(places: Places, index: number, atEnd: boolean | null): number {
  if (atEnd === false || (atEnd === null && index === 0)) return 0;
  if (atEnd || index >= places.live) return places.slots.length;
  return positions(places, index, 1)[0]!;
}

/** Notes that `target[key]` is about to become `value` (ABSENT: deleted). */
function noteField(by: Journal | null, target: object, key: PropertyKey, value: unknown): void {
  if (by) {
    let stamps = fieldStamps.get(target);
    if (!stamps) fieldStamps.set(target, (stamps = new Map()));
    const was = Object.hasOwn(target, key) ? (Reflect.get(target, key) as unknown) : ABSENT;
    const stamp = ++lastStamp;
    by.log({ kind: 'field', target, key, was, now: value, wasStamp: stamps.get(key) ?? 0, stamp });
    stamps.set(key, stamp);
  } else fieldStamps.get(target)?.set(key, ++lastStamp);
}

function setField(by: Journal | null, target: object, key: PropertyKey, value: unknown): boolean {
  noteField(by, target, key, value);
  return value === ABSENT ? Reflect.deleteProperty(target, key) : Reflect.set(target, key, value);
}

/**
 * Defines a field as a plain object would: with the value given, else the
 * one the field holds (undefined for a new field). Only a plain field, one
 * that a set could have made, can be undone so: a getter or setter, or a
 * field left read-only, hidden from keys or fixed, is refused.
 */
function defineField(by: Journal | null, target: object, key: PropertyKey, descriptor: PropertyDescriptor): boolean {
  const own = Reflect.getOwnPropertyDescriptor(target, key);
  const attributes = ['writable', 'enumerable', 'configurable'] as const;
  const plain = attributes.every((attribute) => descriptor[attribute] ?? own?.[attribute]);
  if ('get' in descriptor || 'set' in descriptor || !plain) refuse('a field defined other than as a plain one');
  const value = 'value' in descriptor ? unwrap(descriptor.value) : own?.value;
  noteField(by, target, key, value);
  // Defined, not set: `__proto__` becomes a field of its own here, as on a plain object.
  return Reflect.defineProperty(target, key, { value, writable: true, enumerable: true, configurable: true });
}

/** What a plain object does when its prototype is set: nothing when it stays; a change is refused (the state's records and lists keep theirs). */
function setPrototype(target: object, prototype: unknown): boolean {
  if (prototype !== Reflect.getPrototypeOf(target)) refuse("a record's or list's prototype changed");
  return true;
}

/** Puts `values` in at `index`; `atEnd` tells push (true) and unshift (false) from a splice (null), in an empty list too. */
function insert(by: Journal | null, list: unknown[], index: number, values: unknown[], atEnd: boolean | null): void {
  if (values.length === 0) return;
  const places = placesFor(list, by);
  const place = places ? placeFor(places, index, atEnd) : 0;
  list.splice(index, 0, ...values);
  if (!places) return;
  const slots = values.map(newSlot);
  places.slots.splice(place, 0, ...slots);
  places.live += values.length;
  if (by) slots.forEach((slot, i) => by.log({ kind: 'insert', list, slot, value: values[i] }));
}

function remove(by: Journal | null, list: unknown[], start: number, count: number): unknown[] {
  if (count === 0) return [];
  const places = placesFor(list, by);
  const taken = places ? positions(places, start, count) : [];
  const removed = list.splice(start, count);
  if (!places) return removed;
  places.live -= count;
  taken.forEach((place, i) => {
    const slot = places.slots[place]!;
    slot.live = false;
    if (by) {
      slot.takenBy = by;
      by.log({ kind: 'remove', list, slot, value: removed[i] });
    }
  });
  // Another request's removal is not undone: its places go.
  if (!by) places.slots = places.slots.filter((slot) => slot.live || slot.takenBy);
  return removed;
}

function replace(by: Journal | null, list: unknown[], index: number, value: unknown): void {
  const places = placesFor(list, by);
  const was = list[index];
  list[index] = value;
  if (!places) return;
  const slot = places.slots[positions(places, index, 1)[0]!]!;
  const stamp = ++lastStamp;
  if (by) by.log({ kind: 'replace', list, slot, was, now: value, wasStamp: slot.stamp, stamp });
  slot.stamp = stamp;
}

/** Puts the list in a new order: `order[i]` is the index of the element that goes to `i`. */
function reorder(by: Journal | null, list: unknown[], order: number[]): void {
  const places = placesFor(list, by);
  const values = list.slice();
  order.forEach((from, to) => (list[to] = values[from]));
  if (!places) return;
  if (by) by.log({ kind: 'order', list, was: places.slots.slice() });
  // The elements move among the places that hold elements; the empty ones stay where they are.
  const live = positions(places, 0, places.live);
  const slots = live.map((place) => places.slots[place]!);
  live.forEach((place, to) => (places.slots[place] = slots[order[to]!]!));
}

/** Views of the state: each change made through them passes the door as the change of `writer()`. */
abstract class Views {
  private readonly views = new WeakMap<object, object>();
  private readonly handler: ProxyHandler<object> = {
    get: (target, key) => {
      if (Array.isArray(target) && typeof key === 'string' && Object.hasOwn(LIST_CHANGES, key)) {
        return LIST_CHANGES[key]!(this, target);
      }
      return this.view(Reflect.get(target, key) as unknown);
    },
    set: (target, key, value) => this.assign(target, key, unwrap(value)),
    deleteProperty: (target, key) => {
      const by = this.writer();
      if (Array.isArray(target) && (key === 'length' || isIndex(key))) refuse('an element deleted from a list');
      return setField(by, target, key, ABSENT);
    },
    defineProperty: (target, key, descriptor) => {
      const by = this.writer();
      if (Array.isArray(target) && (key === 'length' || isIndex(key))) refuse("a list's element defined as a property");
      return defineField(by, target, key, descriptor);
    },
    setPrototypeOf: (target, prototype) => {
      this.writer();
      return setPrototype(target, prototype);
    },
    // Nothing opens a record or list again: Object.preventExtensions, seal and freeze.
    preventExtensions: () => {
      this.writer();
      refuse('a record or list closed to new fields');
    },
  };

  /**
   * The running write whose change a change made through these views is, or
   * null for another request's. The one check that a change may be made at
   * all: it throws for the views of a write that has ended.
   */
  abstract writer(): Journal | null;

  /** The value as the write sees it: a view that passes changes through the door, for the state's objects and lists. */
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

  /** Sets `target[key]` to `value` (a raw value) through the door. */
  assign(target: object, key: PropertyKey, value: unknown): boolean {
    const by = this.writer();
    // The `__proto__` that a record or list inherits is the setter of its prototype, not a field; it ignores what is not an object.
    if (key === '__proto__' && !Object.hasOwn(target, key) && key in target) {
      return typeof value === 'object' || typeof value === 'function' ? setPrototype(target, value) : true;
    }
    if (!Array.isArray(target)) return setField(by, target, key, value);
    if (key === 'length') {
      if (Number(value) !== target.length) refuse('a list shortened or lengthened through its length');
      return Reflect.set(target, key, value);
    }
    if (!isIndex(key)) return setField(by, target, key, value);
    const index = Number(key);
    if (index > target.length) refuse('a hole past the end of a list');
    if (index === target.length) insert(by, target, index, [value], true);
    else replace(by, target, index, value);
    return true;
  }
}

/**
 * The state as a request outside a write sees it (the socket, a read): its
 * changes are another's to every running write. One made where a write runs
 * (a view taken before the write began) is that write's.
 */
export class Outside extends Views {
  constructor(private readonly running: () => Journal | null) {
    super();
  }

  writer(): Journal | null {
    return this.running();
  }
}

export class Journal extends Views {
  private readonly frames: Change[][] = [[]];
  private open = true;
  /** The lists whose places this write keeps. */
  readonly lists = new Set<unknown[]>();

  /** Whether the write is still running: a finished journal notes nothing and shows the state as it is. */
  get running(): boolean {
    return this.open;
  }

  writer(): Journal {
    if (!this.open) throw new Error('a view kept past its write cannot change the state');
    return this;
  }

  /** Logs a change the write made. */
  log(change: Change): void {
    this.frames.at(-1)!.push(change);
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
    if (!keep) undo(frame);
    else {
      // A view stored into an object that the write built after it was
      // attached passed no trap: the live state keeps targets only.
      const seen = new Set<object>();
      for (const change of frame) {
        if (change.kind === 'field') {
          // The store's own fields hold whole states, which no view reached.
          if (isPlain(change.target)) unwrap(Reflect.get(change.target, change.key), seen);
        } else if (change.kind === 'insert') unwrap(change.value, seen);
        else if (change.kind === 'replace') unwrap(change.now, seen);
      }
    }
    for (const list of this.lists) {
      const places = placesOf.get(list)!;
      // The empty places of what a kept write took out are gone.
      if (keep) places.slots = places.slots.filter((slot) => slot.live || slot.takenBy !== this);
      places.writes -= 1;
      if (places.writes === 0) placesOf.delete(list);
    }
  }
}

type ListChange = (views: Views, list: unknown[]) => (...args: unknown[]) => unknown;

/** The changing methods of a list seen through a view: each does what it does on a plain list, through the door. */
const LIST_CHANGES: Record<string, ListChange> = {
  push:
    (views, list) =>
    (...items) => {
      insert(
        views.writer(),
        list,
        list.length,
        items.map((item) => unwrap(item)),
        true,
      );
      return list.length;
    },
  unshift:
    (views, list) =>
    (...items) => {
      insert(
        views.writer(),
        list,
        0,
        items.map((item) => unwrap(item)),
        false,
      );
      return list.length;
    },
  pop: (views, list) => () => {
    const by = views.writer();
    return list.length ? views.view(remove(by, list, list.length - 1, 1)[0]) : undefined;
  },
  shift: (views, list) => () => {
    const by = views.writer();
    return list.length ? views.view(remove(by, list, 0, 1)[0]) : undefined;
  },
  splice:
    (views, list) =>
    (...args) => {
      const by = views.writer();
      const [start, count, ...items] = args;
      const from = at(list.length, start);
      const taken =
        args.length === 0
          ? 0
          : args.length === 1
            ? list.length - from
            : Math.min(Math.max(integer(count), 0), list.length - from);
      const removed = remove(by, list, from, taken);
      insert(
        by,
        list,
        from,
        items.map((item) => unwrap(item)),
        null,
      );
      return removed.map((value) => views.view(value));
    },
  sort: (views, list) => (compare) => {
    if (compare !== undefined && typeof compare !== 'function')
      throw new TypeError('The comparison function must be either a function or undefined');
    const by = views.writer();
    const seen = list.map((value) => views.view(value));
    const compared = (a: number, b: number): number => {
      if (compare) return (compare as (a: unknown, b: unknown) => number)(seen[a], seen[b]);
      const x = `${seen[a] as string}`;
      const y = `${seen[b] as string}`;
      return x < y ? -1 : x > y ? 1 : 0;
    };
    // As a plain list sorts: undefined last, uncompared; equal elements keep their order.
    const order = seen.flatMap((value, i) => (value === undefined ? [] : [i])).sort(compared);
    seen.forEach((value, i) => value === undefined && order.push(i));
    reorder(by, list, order);
    return views.view(list);
  },
  reverse: (views, list) => () => {
    reorder(
      views.writer(),
      list,
      list.map((_, i) => list.length - 1 - i),
    );
    return views.view(list);
  },
  copyWithin: () => () => refuse('copyWithin on a list'),
  fill: () => () => refuse('fill on a list'),
};

function undo(frame: Change[]): void {
  for (let i = frame.length - 1; i >= 0; i--) {
    const change = frame[i]!;
    if (change.kind === 'field') {
      const stamps = fieldStamps.get(change.target)!;
      // Someone changed it after the write: his change stands.
      if (stamps.get(change.key) !== change.stamp) continue;
      if (change.was === ABSENT) Reflect.deleteProperty(change.target, change.key);
      else Reflect.set(change.target, change.key, change.was);
      stamps.set(change.key, change.wasStamp);
      continue;
    }
    const { list, kind } = change;
    const places = placesOf.get(list)!;
    if (kind === 'insert') {
      // Gone already when another request took it out.
      if (!change.slot.live) continue;
      list.splice(indexOf(places, change.slot), 1);
      places.slots.splice(places.slots.indexOf(change.slot), 1);
      change.slot.live = false;
      places.live -= 1;
    } else if (kind === 'remove') {
      list.splice(indexOf(places, change.slot), 0, change.value);
      change.slot.live = true;
      change.slot.takenBy = null;
      places.live += 1;
    } else if (kind === 'replace') {
      if (!change.slot.live || change.slot.stamp !== change.stamp) continue;
      list[indexOf(places, change.slot)] = change.was;
      change.slot.stamp = change.wasStamp;
    } else {
      // The elements of that moment that are still there, back in their order, in the places they hold now;
      // so are the empty places of what the write took out (each goes back between its own neighbours).
      const present = new Set(places.slots);
      const back = change.was.filter((slot) => present.has(slot));
      const owned = new Set(back);
      const values = new Map<Slot, unknown>();
      let index = 0;
      for (const slot of places.slots) if (slot.live) values.set(slot, list[index++]);
      let next = 0;
      places.slots.forEach((slot, place) => {
        if (owned.has(slot)) places.slots[place] = back[next++]!;
      });
      index = 0;
      for (const slot of places.slots) if (slot.live) list[index++] = values.get(slot);
    }
  }
}
