import { describe, expect, it } from 'vitest';
import { seeded } from '../src/store/demo.ts';
import { copyOf } from '../src/store/journal.ts';
import { Store } from '../src/store/store.ts';
import type { State } from '../src/store/types.ts';

/**
 * The journal of a write against another request that changes the state
 * while the write waits (as the print-counter socket and the audited reads
 * do): a refused write leaves exactly what the other did alone; a kept one
 * what both did, as plain lists and objects would hold it.
 */

interface Item {
  id: string;
  v?: number;
  w?: string;
}

interface Shape {
  items: Item[];
  tags: string[];
  record: Record<string, unknown>;
}

type Step = (state: Shape) => unknown;
type Ending = 'refused' | 'thrown' | 'trial' | 'kept';

/**
 * A write over `initial` that makes its steps one at a time, with the other's
 * steps between them (outside the write, while it waits), and then ends as
 * `ending` says. Answers the state after it, as plain data.
 */
class Beside {
  readonly store: Store;
  private deliver!: (job: { run: () => void; done: () => void } | null) => void;
  private readonly written: Promise<boolean>;

  constructor(initial: Shape, ending: Ending) {
    this.store = new Store(structuredClone(initial) as unknown as State);
    const take = () => new Promise<{ run: () => void; done: () => void } | null>((resolve) => (this.deliver = resolve));
    const steps = async () => {
      for (let job = await take(); job; job = await take()) {
        job.run();
        job.done();
      }
    };
    this.written = this.store.write(async () => {
      if (ending === 'trial') await this.store.trial(steps);
      else await steps();
      if (ending === 'thrown') throw new Error('refused by a rule of the write');
      return ending !== 'refused';
    });
  }

  get state(): Shape {
    return this.store.state as unknown as Shape;
  }

  /** Runs a step inside the write; answers what it answered, or throws what it threw. */
  write(step: Step): Promise<unknown> {
    return new Promise((resolve, reject) =>
      this.deliver({
        run: () => {
          try {
            resolve(step(this.state));
          } catch (error) {
            reject(error as Error);
          }
        },
        done: () => {},
      }),
    );
  }

  /** Runs a step as the other request: outside the write, while it waits. */
  other(step: Step): unknown {
    return step(this.state);
  }

  async end(): Promise<Shape> {
    this.deliver(null);
    await this.written.catch((error: Error) => {
      if (error.message !== 'refused by a rule of the write') throw error;
    });
    return copyOf(this.state);
  }
}

const letters = (items: string) => items.split('').map((id) => ({ id }));

interface Row {
  name: string;
  initial: Partial<Shape>;
  write: Step;
  other?: Step;
  /** What the write answers, as on a plain list. */
  answers?: unknown;
  alone: Partial<Shape>;
}

const shape = (part: Partial<Shape>): Shape => ({ items: [], tags: [], record: {}, ...part });

/** One row per case of the kind the journal once got wrong, and one per rule of its header. */
const rows: Row[] = [
  {
    name: 'a run taken out by splice goes back beside its own neighbours, before what the other appended',
    initial: { tags: ['a', 'b', 'c', 'd'] },
    write: (s) => s.tags.splice(2, 2),
    other: (s) => s.tags.push('o'),
    answers: ['c', 'd'],
    alone: { tags: ['a', 'b', 'c', 'd', 'o'] },
  },
  {
    name: 'a splice that replaces the front, beside the other putting one in front',
    initial: { tags: ['a', 'b', 'c', 'd'] },
    write: (s) => s.tags.splice(0, 2, 'w1', 'w2'),
    other: (s) => s.tags.unshift('o'),
    alone: { tags: ['o', 'a', 'b', 'c', 'd'] },
  },
  {
    name: 'a field the other set to the value the write had set is the other’s',
    initial: { record: { online: false } },
    write: (s) => (s.record.online = true),
    other: (s) => (s.record.online = true),
    alone: { record: { online: true } },
  },
  {
    name: 'a field the other deleted after the write deleted it stays deleted',
    initial: { record: { problem: 'printer_offline' } },
    write: (s) => delete s.record.problem,
    other: (s) => delete s.record.problem,
    alone: { record: {} },
  },
  {
    name: 'a field the other set after the write deleted it keeps his value',
    initial: { record: { problem: 'printer_offline' } },
    write: (s) => delete s.record.problem,
    other: (s) => (s.record.problem = 'not_zpl'),
    alone: { record: { problem: 'not_zpl' } },
  },
  {
    name: 'an element the write pushed is taken out of its own place, not the equal one the other put in front',
    initial: { tags: ['x', 'y'] },
    write: (s) => s.tags.push('x'),
    other: (s) => s.tags.unshift('x'),
    answers: 3,
    alone: { tags: ['x', 'x', 'y'] },
  },
  {
    name: 'an element the write pushed and the other took out is not taken out a second time',
    initial: { tags: ['a', 'b', 'c'] },
    write: (s) => s.tags.push('x'),
    other: (s) => s.tags.pop(),
    answers: 4,
    alone: { tags: ['a', 'b', 'c'] },
  },
  {
    name: 'splice with no arguments takes nothing out',
    initial: { tags: ['a', 'b', 'c', 'd'] },
    write: (s) => (s.tags.splice as () => string[])(),
    answers: [],
    alone: { tags: ['a', 'b', 'c', 'd'] },
  },
  {
    name: 'pop of one of equal neighbours is put back in its own place',
    initial: { tags: ['z', 'z', 'y'] },
    write: (s) => s.tags.pop(),
    answers: 'y',
    alone: { tags: ['z', 'z', 'y'] },
  },
  {
    name: 'an element taken out goes back into its own place after the other put one in front',
    initial: { tags: ['z', 'z', 'y'] },
    write: (s) => s.tags.pop(),
    other: (s) => s.tags.unshift('o'),
    alone: { tags: ['o', 'z', 'z', 'y'] },
  },
  {
    name: 'the other’s element put in in the middle goes right before the element it was put in front of',
    initial: { items: letters('abc') },
    write: (s) => s.items.splice(1, 1),
    other: (s) => s.items.splice(1, 0, { id: 'o' }),
    alone: { items: letters('aboc') },
  },
  {
    name: 'an element replaced by its index comes back in its own place after the other put one in front',
    initial: { items: letters('abc') },
    write: (s) => (s.items[1] = { id: 'w' }),
    other: (s) => s.items.unshift({ id: 'o' }),
    alone: { items: letters('oabc') },
  },
  {
    name: 'a place the other set again after the write replaced it is his, even with an equal element',
    initial: { tags: ['a', 'b', 'c'] },
    write: (s) => (s.tags[1] = 'w'),
    other: (s) => (s.tags[1] = 'w'),
    alone: { tags: ['a', 'w', 'c'] },
  },
  {
    name: 'a place the other took out after the write replaced it stays out',
    initial: { items: letters('abc') },
    write: (s) => (s.items[1] = { id: 'w' }),
    other: (s) => s.items.splice(1, 1),
    alone: { items: letters('ac') },
  },
  {
    name: 'a sorted list gets its order back, with what the other appended meanwhile where it is',
    initial: { tags: ['c', 'a', 'b'] },
    write: (s) => s.tags.sort(),
    other: (s) => s.tags.push('o'),
    alone: { tags: ['c', 'a', 'b', 'o'] },
  },
  {
    name: 'a reversed list gets its order back, without what the other took out meanwhile',
    initial: { items: letters('abcd') },
    write: (s) => s.items.reverse(),
    other: (s) =>
      s.items.splice(
        s.items.findIndex((i) => i.id === 'b'),
        1,
      ),
    alone: { items: letters('acd') },
  },
  {
    name: 'an element taken out before a reverse goes back between its own neighbours, after the other took one out',
    initial: { items: letters('abcd') },
    write: (s) => {
      s.items.splice(1, 1);
      s.items.reverse();
    },
    other: (s) =>
      s.items.splice(
        s.items.findIndex((i) => i.id === 'd'),
        1,
      ),
    alone: { items: letters('abc') },
  },
];

describe('a refused write beside another request', () => {
  it.each(rows)('$name', async (row) => {
    const initial = shape(row.initial);
    const beside = new Beside(initial, 'refused');
    const answer = await beside.write(row.write);
    if ('answers' in row) expect(copyOf(answer)).toEqual(row.answers);
    if (row.other) beside.other(row.other);
    expect(await beside.end()).toEqual(shape(row.alone));
    // On a plain list the write answers the same.
    if ('answers' in row) expect(row.write(structuredClone(initial))).toEqual(row.answers);
  });

  it('takes a change made through a view taken outside it, while it runs, as its own', async () => {
    const beside = new Beside(shape({ record: { a: 1 }, tags: ['a'] }), 'refused');
    await beside.write(() => {});
    const seenOutside = beside.state;
    await beside.write(() => {
      seenOutside.record.a = 2;
      seenOutside.tags.push('w');
    });
    beside.other((s) => s.tags.push('o'));
    expect(await beside.end()).toEqual(shape({ record: { a: 1 }, tags: ['a', 'o'] }));
  });
});

describe('a record’s field changed through a view, as on a plain object', () => {
  const fieldsOf = (record: object) => ({
    prototype: Object.getPrototypeOf(record) as unknown,
    fields: Object.getOwnPropertyDescriptors(record),
  });
  const whole = { writable: true, enumerable: true, configurable: true };

  it.each<[string, (record: Record<string, unknown>) => unknown]>([
    ['defined with no value, it keeps its value', (r) => Object.defineProperty(r, 'a', { enumerable: true })],
    [
      'defined with a value only, it takes the value and stays plain',
      (r) => Object.defineProperty(r, 'a', { value: 2 }),
    ],
    ['a new field defined whole with no value holds undefined', (r) => Object.defineProperty(r, 'b', whole)],
    [
      '`__proto__` defined is a field of its own',
      (r) => Object.defineProperty(r, '__proto__', { ...whole, value: { x: 1 } }),
    ],
    ['`__proto__` set to what is not an object changes nothing', (r) => (r['__proto__'] = 'x')],
    ['`__proto__` set to the prototype it has changes nothing', (r) => (r['__proto__'] = Object.prototype)],
  ])('%s: kept as on a plain object, refused as before', async (_, change) => {
    for (const ending of ['kept', 'refused'] as const) {
      const initial = shape({ record: { a: 1 } });
      const plain = structuredClone(initial.record);
      if (ending === 'kept') change(plain);
      plain.o = 1;
      const beside = new Beside(initial, ending);
      await beside.write((s) => change(s.record));
      beside.other((s) => (s.record.o = 1));
      const copied = await beside.end();
      expect(fieldsOf(beside.state.record), ending).toEqual(fieldsOf(plain));
      expect(fieldsOf(copied.record), `${ending}, copied`).toEqual(fieldsOf(plain));
    }
  });
});

/* A seeded random run of the journal's operations, in each way a write ends, with the other's steps between them. */

interface Drawn {
  what: string;
  step: Step;
}

class Sequence {
  private readonly random: () => number;
  private made = 0;
  /** Lists the write has sorted or reversed: the other then puts in at the front or the end only. */
  private readonly reordered = new Set<'items' | 'tags'>();
  /** Whether the write put a list of its own in the place of `items`: the other then changes its records only. */
  private replaced = false;
  /** The items the write put in (not those it set in an element's place): the other may take them out. */
  private readonly putIn = new Set<string>();

  constructor(seed: number) {
    this.random = seeded(seed);
  }

  int(n: number): number {
    return Math.floor(this.random() * n);
  }

  pick<T>(list: readonly T[]): T {
    return list[this.int(list.length)]!;
  }

  initial(): Shape {
    const items = Array.from({ length: this.int(6) }, (_, i) => ({
      id: `i${i}`,
      ...(this.int(2) ? { v: this.int(3) } : {}),
    }));
    const tags = Array.from({ length: this.int(6) }, () => this.pick(['x', 'y', 'z']));
    const record: Record<string, unknown> = {};
    if (this.int(2)) record.a = this.int(2);
    if (this.int(2)) record.b = 'b';
    return { items, tags, record };
  }

  /** A value the step makes anew each time it runs (so each world gets its own object); `into`: an item the write puts in. */
  private fresh(list: 'items' | 'tags', who: 'w' | 'o', into = false): () => Item | string {
    if (list === 'tags') {
      const tag = this.pick(['x', 'y', 'z']);
      return () => tag;
    }
    const id = `${who}${this.made++}`;
    if (into) this.putIn.add(id);
    return () => ({ id });
  }

  private argument(length: number): unknown {
    return this.pick([
      this.int(length + 3) - 1,
      this.int(length + 1),
      -1 - this.int(length + 2),
      undefined,
      Number.NaN,
      '1',
      1.7,
      -0.5,
      Infinity,
      -Infinity,
    ]);
  }

  /** One step of the write, drawn for `mirror` (the state as the write and the other have made it). */
  write(mirror: Shape): Drawn & { refused?: boolean } {
    const name = this.pick(['items', 'tags'] as const);
    const length = mirror[name].length;
    const list = (s: Shape) => s[name] as unknown[];
    const kind = this.int(16);
    if (kind === 0) {
      const makes = Array.from({ length: this.int(3) }, () => this.fresh(name, 'w', true));
      return { what: `${name}.push(${makes.length})`, step: (s) => list(s).push(...makes.map((m) => m())) };
    }
    if (kind === 1) {
      const makes = Array.from({ length: this.int(3) }, () => this.fresh(name, 'w', true));
      return { what: `${name}.unshift(${makes.length})`, step: (s) => list(s).unshift(...makes.map((m) => m())) };
    }
    if (kind === 2) return { what: `${name}.pop()`, step: (s) => list(s).pop() };
    if (kind === 3) return { what: `${name}.shift()`, step: (s) => list(s).shift() };
    if (kind <= 6) {
      const shape = this.int(4);
      const args: unknown[] = shape === 0 ? [] : [this.argument(length)];
      if (shape >= 2) args.push(this.argument(length));
      const makes = shape === 3 ? Array.from({ length: 1 + this.int(2) }, () => this.fresh(name, 'w', true)) : [];
      return {
        what: `${name}.splice(${args.map(String).join(', ')}${makes.length ? `, +${makes.length}` : ''})`,
        step: (s) => (list(s).splice as (...a: unknown[]) => unknown[])(...args, ...makes.map((m) => m())),
      };
    }
    if (kind === 7) {
      this.reordered.add(name);
      if (name === 'tags') return { what: 'tags.sort()', step: (s) => s.tags.sort() };
      const down = this.int(2) === 1;
      return {
        what: `items.sort(by v${down ? ', down' : ''})`,
        step: (s) => s.items.sort((a, b) => ((a.v ?? -1) - (b.v ?? -1)) * (down ? -1 : 1)),
      };
    }
    if (kind === 8) {
      this.reordered.add(name);
      return { what: `${name}.reverse()`, step: (s) => list(s).reverse() };
    }
    if (kind === 9) {
      const index = this.int(length + 1);
      const make = this.fresh(name, 'w', index === length);
      return { what: `${name}[${index}] = new`, step: (s) => (list(s)[index] = make()) };
    }
    if (kind === 10 && mirror.items.length) {
      const index = this.int(mirror.items.length);
      const value = this.int(3);
      return this.int(3) === 0
        ? { what: `delete items[${index}].v`, step: (s) => delete s.items[index]!.v }
        : { what: `items[${index}].v = ${value}`, step: (s) => (s.items[index]!.v = value) };
    }
    if (kind === 11) {
      const key = this.pick(['a', 'b']);
      const value = this.int(2);
      const how = this.int(4);
      if (how === 0) return { what: `delete record.${key}`, step: (s) => delete s.record[key] };
      if (how === 1 && key in mirror.record)
        return {
          what: `define record.${key} with no value`,
          step: (s) => Object.defineProperty(s.record, key, { enumerable: true }),
        };
      return { what: `record.${key} = ${value}`, step: (s) => (s.record[key] = value) };
    }
    if (kind === 12) {
      this.replaced = true;
      const kept = mirror.items.map(() => this.int(3) > 0);
      return {
        what: `items = items.filter(${kept.map(Number).join('')})`,
        step: (s) => (s.items = s.items.filter((_, i) => kept[i])),
      };
    }
    if (kind >= 13) return { ...this.refusedStep(name, length), refused: true };
    return { what: 'nothing', step: () => undefined };
  }

  private refusedStep(name: 'items' | 'tags', length: number): Drawn {
    const list = (s: Shape) => s[name] as unknown[];
    const make = this.fresh(name, 'w');
    return this.pick<Drawn>([
      { what: `${name}.copyWithin(0, 1)`, step: (s) => list(s).copyWithin(0, 1) },
      { what: `${name}.fill(new)`, step: (s) => list(s).fill(make()) },
      { what: `${name}.length = ${length + 1}`, step: (s) => (list(s).length = length + 1) },
      { what: `delete ${name}[0]`, step: (s) => delete list(s)[0] },
      { what: `${name}[${length + 1}] = new`, step: (s) => (list(s)[length + 1] = make()) },
    ]);
  }

  /** One step of the other, drawn for both worlds: it acts on what it knows (its own world) by name, never by index. */
  other(mirror: Shape, alone: Shape): Drawn {
    const shared = mirror.items.filter((i) => alone.items.some((a) => a.id === i.id)).map((i) => i.id);
    const at = (s: Shape, id: string) => s.items.findIndex((i) => i.id === id);
    const kind = this.int(this.replaced ? 4 : 10);
    if (kind <= 1 && shared.length) {
      const id = this.pick(shared);
      const value = this.int(3);
      return kind === 0
        ? { what: `other: ${id}.v = ${value}`, step: (s) => (s.items[at(s, id)]!.v = value) }
        : { what: `other: delete ${id}.v`, step: (s) => delete s.items[at(s, id)]!.v };
    }
    if (kind <= 3) {
      const key = this.pick(['a', 'b']);
      const value = this.int(2);
      return kind === 2
        ? { what: `other: record.${key} = ${value}`, step: (s) => (s.record[key] = value) }
        : { what: `other: delete record.${key}`, step: (s) => delete s.record[key] };
    }
    const name = this.pick(['items', 'tags'] as const);
    const make = this.fresh(kind <= 7 ? name : 'items', 'o');
    const list = (s: Shape) => s[name] as unknown[];
    if (kind <= 5) return { what: `other: ${name}.push(new)`, step: (s) => list(s).push(make()) };
    if (kind <= 7) return { what: `other: ${name}.unshift(new)`, step: (s) => list(s).unshift(make()) };
    if (kind === 8) {
      // An item the write put in is not in the other's own world: the write's undo must not take out another.
      const present = [...shared, ...mirror.items.filter((i) => this.putIn.has(i.id)).map((i) => i.id)];
      if (present.length) {
        const id = this.pick(present);
        return {
          what: `other: take out ${id}`,
          step: (s) => void (at(s, id) >= 0 && s.items.splice(at(s, id), 1)),
        };
      }
    }
    if (!shared.length) return { what: 'other: nothing', step: () => undefined };
    const id = this.pick(shared);
    // In the middle, right before an element: not after the write reordered the list (its order rule stands).
    if (at(mirror, id) > 0 && !this.reordered.has('items'))
      return { what: `other: put in before ${id}`, step: (s) => s.items.splice(at(s, id), 0, make() as Item) };
    return { what: `other: replace ${id}`, step: (s) => (s.items[at(s, id)] = make() as Item) };
  }
}

async function runSequence(seed: number, ending: Ending): Promise<void> {
  const drawing = new Sequence(seed);
  const initial = drawing.initial();
  const mirror = structuredClone(initial);
  const alone = structuredClone(initial);
  const beside = new Beside(initial, ending);
  const done: string[] = [];
  try {
    for (let n = 2 + drawing.int(10); n > 0; n--) {
      let what: string;
      if (drawing.int(2)) {
        const drawn = drawing.write(mirror);
        const { step, refused } = drawn;
        what = drawn.what;
        done.push(what);
        if (refused) {
          await expect(beside.write(step)).rejects.toThrow(/cannot undo .* exactly/);
        } else {
          const answer = await beside.write(step);
          expect(copyOf(answer), what).toEqual(step(mirror));
        }
      } else {
        const drawn = drawing.other(mirror, alone);
        const { step } = drawn;
        what = drawn.what;
        done.push(what);
        beside.other(step);
        step(mirror);
        step(alone);
      }
      expect(copyOf(beside.state), what).toEqual(mirror);
    }
    const after = await beside.end();
    const expected = ending === 'kept' ? mirror : alone;
    expect(after, `${JSON.stringify(after)}, not ${JSON.stringify(expected)}`).toEqual(expected);
  } catch (error) {
    throw new Error(
      `seed ${seed}, ${ending}, from ${JSON.stringify(initial)}:\n  ${done.join('\n  ')}\n${(error as Error).message}`,
      { cause: error },
    );
  }
}

describe('the journal in random sequences beside another request', () => {
  const seed = Number(process.env.ULMORA_JOURNAL_SEED ?? Math.floor(Math.random() * 2 ** 31));
  const runs = 750;

  it.each<Ending>(['refused', 'thrown', 'trial', 'kept'])(
    'ends %s as the other’s work alone (or both, kept)',
    async (ending) => {
      // Printed so that a failure can be run again: ULMORA_JOURNAL_SEED=<seed>.
      console.info(`journal sequences (${ending}): ULMORA_JOURNAL_SEED=${seed}`);
      for (let run = 0; run < runs; run++) await runSequence(seed + run, ending);
    },
  );
});
