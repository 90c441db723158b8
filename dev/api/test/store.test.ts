import { describe, expect, it } from 'vitest';
import { copyOf } from '../src/store/journal.ts';
import { Store } from '../src/store/store.ts';
import { emptyState, type PrintCounterRecord, type State, type UserRecord } from '../src/store/types.ts';

/**
 * A write and what happens beside it while it runs (the print-counter
 * socket, an audited read): a refused write leaves the state as the other
 * change alone would; a kept one as both.
 */

const user = (id: string, name: string) => ({ id, name, email: `${id}@ornek.test`, phone: null }) as UserRecord;
const counter = (branchId: string) =>
  ({ shopId: 's1', branchId, deviceId: 'd1', online: false, problem: null }) as PrintCounterRecord;
const entry = (id: string) => ({
  id,
  kind: 'shop.admin_view',
  changes: {},
  actorId: null,
  targetUserId: null,
  shopId: 's1',
  at: '',
});

function fixture(): State {
  return {
    ...emptyState(),
    users: [user('u1', 'Ayşe'), user('u2', 'Berk'), user('u3', 'Cem')],
    printCounters: [counter('b1'), counter('b2')],
    audit: [entry('a1')],
  };
}

type Change = (state: State) => void;
const named = (state: State, id: string) => state.users.find((u) => u.id === id)!;
const branch = (state: State, id: string) => state.printCounters.find((c) => c.branchId === id)!;

const cases: Array<[string, Change, Change]> = [
  [
    'fields of a record set, added and deleted',
    (state) => {
      const ayse = named(state, 'u1');
      ayse.name = 'Ayşe Yılmaz';
      ayse.lastActivity = '2026-12-13T09:30:00.000Z';
      delete (ayse as Partial<UserRecord>).phone;
    },
    (state) => void (named(state, 'u2').name = 'Berk Kaya'),
  ],
  [
    'a list both add to',
    (state) => void state.audit.push(entry('own')),
    (state) => void state.audit.push(entry('other')),
  ],
  [
    'a record taken out of the middle of a list',
    (state) => void state.users.splice(1, 1),
    (state) => void (named(state, 'u3').name = 'Cem Ak'),
  ],
  [
    'a list sorted in place',
    (state) => void state.users.sort((a, b) => b.name.localeCompare(a.name)),
    (state) => void state.users.push(user('u4', 'Deniz')),
  ],
  [
    'a list replaced by a filtered copy that shares its records',
    (state) => void (state.printCounters = state.printCounters.filter((c) => c.branchId !== 'b2')),
    (state) => void (branch(state, 'b1').online = true),
  ],
  [
    'new records built from records read, and one filled after it was added',
    (state) => {
      const copy = { ...named(state, 'u1'), id: 'u5' };
      state.users.push(copy);
      const later = { ...entry('own'), changes: {} as Record<string, unknown> };
      state.audit.push(later);
      later.changes.counter = branch(state, 'b2');
    },
    (state) => void (branch(state, 'b2').problem = 'printer_offline'),
  ],
  [
    'a field set by the write, then set again by the other',
    (state) => void (named(state, 'u1').name = 'Yazanın Adı'),
    (state) => void (named(state, 'u1').name = 'Diğerinin Adı'),
  ],
  [
    'a field set by the write, then removed by the other',
    (state) => void (named(state, 'u1').phone = '+905551112233'),
    (state) => void delete (named(state, 'u1') as Partial<UserRecord>).phone,
  ],
  [
    'records taken out by both, by splice',
    (state) => void state.users.splice(1, 1),
    (state) => void state.users.splice(state.users.indexOf(named(state, 'u3')), 1),
  ],
  [
    'a list shifted and popped while the other takes out and adds',
    (state) => {
      state.users.shift();
      state.printCounters.pop();
    },
    (state) => {
      state.users.splice(state.users.indexOf(named(state, 'u2')), 1);
      state.users.push(user('u4', 'Deniz'));
      state.printCounters.push(counter('b3'));
    },
  ],
  [
    'a list unshifted and spliced into while the other adds',
    (state) => {
      state.audit.unshift(entry('own-first'));
      state.users.splice(1, 0, user('u6', 'Ece'), user('u7', 'Fikret'));
    },
    (state) => {
      state.audit.push(entry('other'));
      state.users.push(user('u4', 'Deniz'));
    },
  ],
  [
    'a list sorted and reversed while the other takes out and adds',
    (state) => {
      state.users.sort((a, b) => b.name.localeCompare(a.name));
      state.printCounters.reverse();
    },
    (state) => {
      state.users.splice(state.users.indexOf(named(state, 'u1')), 1);
      state.users.push(user('u4', 'Deniz'));
    },
  ],
  [
    'an element replaced by its index',
    (state) => void (state.users[0] = user('u9', 'Yeni')),
    (state) => void state.users.push(user('u4', 'Deniz')),
  ],
];

/** Runs `own` as a write that waits, and `other` beside it, then lets the write end kept or refused. */
async function beside(store: Store, own: Change, other: Change, keep: boolean) {
  let go!: () => void;
  const gate = new Promise<void>((resolve) => (go = resolve));
  const written = store.write(async () => {
    own(store.state);
    await gate;
    return keep;
  });
  other(store.state);
  go();
  expect(await written).toBe(keep);
}

describe('a write beside other changes', () => {
  it.each(cases)('%s: refused, only its own changes are undone', async (_, own, other) => {
    const store = new Store(fixture());
    await beside(store, own, other, false);
    const expected = fixture();
    other(expected);
    expect(store.state).toEqual(expected);
  });

  it.each(cases)('%s: kept, both stand and the state holds plain records', async (_, own, other) => {
    const store = new Store(fixture());
    await beside(store, own, other, true);
    const expected = fixture();
    own(expected);
    other(expected);
    // A view left in the state could not be copied.
    expect(structuredClone(store.state)).toEqual(expected);
  });

  it('undoes a failed part of a write alone, and all of it when the write is then refused', async () => {
    const store = new Store(fixture());
    const parts: string[] = [];
    await store.write(async () => {
      store.transaction(() => void (named(store.state, 'u1').name = 'kept part'));
      expect(() =>
        store.transaction(() => {
          named(store.state, 'u1').name = 'failed part';
          store.state.audit.push(entry('failed'));
          throw new Error('refused');
        }),
      ).toThrow('refused');
      parts.push(named(store.state, 'u1').name, String(store.state.audit.length));
      return false;
    });
    expect(parts).toEqual(['kept part', '1']);
    expect(store.state).toEqual(fixture());
  });

  it('undoes a write that throws, and a whole state put in its place', async () => {
    const store = new Store(fixture());
    await expect(
      store.write(async () => {
        store.replace(emptyState());
        throw new Error('broken');
      }),
    ).rejects.toThrow('broken');
    expect(store.state).toEqual(fixture());
  });
});

/** Where a value holds more than JSON's plain records and lists: another prototype, one closed to new fields, a field other than a plain one. */
function unplain(value: unknown, path = 'state'): string[] {
  if (typeof value !== 'object' || value === null) return [];
  const prototype: unknown = Array.isArray(value) ? Array.prototype : Object.prototype;
  const found = Object.getPrototypeOf(value) === prototype && Object.isExtensible(value) ? [] : [path];
  for (const [key, field] of Object.entries(Object.getOwnPropertyDescriptors(value))) {
    if (Array.isArray(value) && key === 'length') continue;
    if (!field.writable || !field.enumerable || !field.configurable) found.push(`${path}.${key}`);
    found.push(...unplain(field.value, `${path}.${key}`));
  }
  return found;
}

describe('what a write cannot do unnoted', () => {
  const field = (state: State) => named(state, 'u1') as unknown as Record<string, unknown>;

  it.each<[string, string, (state: State) => unknown]>([
    ['a list shortened or lengthened through its length', 'length', (state) => (state.users.length = 1)],
    ['an element deleted from a list', 'delete', (state) => delete state.users[0]],
    ['copyWithin on a list', 'copyWithin', (state) => state.users.copyWithin(0, 1)],
    ['fill on a list', 'fill', (state) => state.users.fill(user('u9', 'Yeni'))],
    ['a hole past the end of a list', 'an index', (state) => (state.users[5] = user('u9', 'Yeni'))],
    [
      "a list's element defined as a property",
      'defineProperty',
      (state) => Object.defineProperty(state.users, 0, { value: null }),
    ],
    ["a record's or list's prototype changed", '__proto__', (state) => (field(state)['__proto__'] = { role: 'admin' })],
    ["a record's or list's prototype changed", 'setPrototypeOf', (state) => Object.setPrototypeOf(state.users, null)],
    [
      'a field defined other than as a plain one',
      'a getter',
      (state) => Object.defineProperty(field(state), 'name', { get: () => 'Okunan' }),
    ],
    [
      'a field defined other than as a plain one',
      'hidden from keys',
      (state) => Object.defineProperty(field(state), 'name', { enumerable: false }),
    ],
    [
      'a field defined other than as a plain one',
      'new, read-only and fixed',
      (state) => Object.defineProperty(field(state), 'title', { value: 'Usta' }),
    ],
    ['a record or list closed to new fields', 'freeze', (state) => Object.freeze(field(state))],
    ['a record or list closed to new fields', 'preventExtensions', (state) => Object.preventExtensions(state.audit)],
  ])('refuses %s (by %s): the write throws and the state is as before', async (what, _, change) => {
    const store = new Store(fixture());
    await expect(
      store.write(async () => {
        named(store.state, 'u2').name = 'Önce Değişen';
        change(store.state);
        return true;
      }),
    ).rejects.toThrow(`cannot undo ${what} exactly`);
    expect(store.state).toEqual(fixture());
    expect(unplain(store.state)).toEqual([]);
  });

  it('copies the state and what it built from it inside a write, and leaves the global structuredClone as it is', async () => {
    // Importing the journal changed nothing global: the native function cannot copy a view.
    expect(Function.prototype.toString.call(structuredClone)).toContain('[native code]');
    const store = new Store(fixture());
    await store.write(async () => {
      const state = store.state;
      expect(() => structuredClone(state)).toThrow(DOMException);
      expect(copyOf(state)).toEqual(fixture());
      const built = { first: state.users[0], counters: [state.printCounters[1]] };
      const copy = copyOf(built);
      expect(copy).toEqual({ first: fixture().users[0], counters: [fixture().printCounters[1]] });
      copy.first!.name = 'Kopya';
      expect(named(state, 'u1').name).toBe('Ayşe');
      return false;
    });
  });

  it('lets no view kept past its write change the state', async () => {
    const store = new Store(fixture());
    let kept!: State;
    await store.write(async () => {
      kept = store.state;
      return true;
    });
    const changes: Array<() => unknown> = [
      () => (named(kept, 'u1').name = 'Sonradan'),
      () => delete (named(kept, 'u2') as Partial<UserRecord>).phone,
      () => kept.audit.push(entry('late')),
      () => kept.users.splice(0, 1),
      () => (kept.printCounters = []),
    ];
    for (const change of changes) expect(change).toThrow('a view kept past its write cannot change the state');
    // Reading through it shows the state as it is.
    store.state.users[0]!.name = 'Şimdiki';
    expect(kept.users[0]!.name).toBe('Şimdiki');
    const expected = fixture();
    expected.users[0]!.name = 'Şimdiki';
    expect(store.state).toEqual(expected);
  });
});
