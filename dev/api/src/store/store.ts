import { AsyncLocalStorage } from 'node:async_hooks';
import { randomUUID } from 'node:crypto';
import { mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { Journal, Outside, targetOf } from './journal.ts';
import { emptyState, type State } from './types.ts';

/** The write running in this asynchronous context, and the store it writes to. */
const writing = new AsyncLocalStorage<{ store: Store; journal: Journal }>();

/**
 * The stand-in's memory: one `State`, a clock and, for the demo, a file that
 * keeps the state across restarts. The routes mutate the state in place; a
 * write runs with a journal of its own changes (see journal.ts), so that a
 * refused write, or a refused part of one, is undone exactly, and whatever
 * else changed the state meanwhile (the print-counter socket, an audited
 * read) stands.
 */
export class Store {
  private live: State;
  /** The state as a request outside a write sees and changes it: through the same door as a write's changes. */
  private readonly outside = new Outside(() => this.journal());
  /** How many writes (journals) are running. */
  private running = 0;
  private fixedNow: Date | null = null;
  private saveTimer: NodeJS.Timeout | null = null;

  constructor(
    initial: State,
    private readonly file: string | null = null,
    private readonly clock: () => Date = () => new Date(),
  ) {
    this.live = initial;
  }

  /**
   * The state; inside a write, as that write sees it (its changes noted).
   * Outside a write while one runs (the socket, an audited read), as others
   * see it: their changes pass the same door, noted as not the write's. While
   * no write runs, the live state itself.
   */
  get state(): State {
    return this.door()?.view(this.live) ?? this.live;
  }

  set state(next: State) {
    // A whole state comes from a build or a file, never from what a write read.
    const state = targetOf(next);
    const door = this.door();
    if (door) door.assign(this, 'live', state);
    else this.live = state;
  }

  /** The views that changes made here pass through: the running write's own, the outside ones while a write runs, or none. */
  private door(): Journal | Outside | null {
    return this.journal() ?? (this.running > 0 ? this.outside : null);
  }

  /** Whether the caller runs inside a write of this store (its turn taken). */
  get writing(): boolean {
    return this.journal() !== null;
  }

  private journal(): Journal | null {
    const current = writing.getStore();
    return current?.store === this && current.journal.running ? current.journal : null;
  }

  /** The current instant; a test may pin it. */
  now(): Date {
    return this.fixedNow ? new Date(this.fixedNow) : this.clock();
  }

  nowIso(): string {
    return this.now().toISOString();
  }

  setNow(at: Date | null) {
    this.fixedNow = at;
  }

  /** Where new ids come from; the demo data uses a seeded source so that its ids are the same at every reset. */
  idSource: () => string = randomUUID;

  newId(): string {
    return this.idSource();
  }

  /**
   * Runs one write. `work` answers whether to keep what it did; when it does
   * not, or throws, exactly its own changes are undone.
   */
  async write(work: () => Promise<boolean>): Promise<boolean> {
    const journal = this.begin();
    let keep = false;
    try {
      keep = await writing.run({ store: this, journal }, work);
    } finally {
      this.end(journal, keep);
    }
    if (keep) this.changed();
    return keep;
  }

  /** Runs a part of a write (or a write of its own); on any exception what it did is undone. */
  transaction<T>(work: () => T): T {
    const journal = this.journal();
    if (!journal) {
      const own = this.begin();
      try {
        const result = writing.run({ store: this, journal: own }, work);
        this.end(own, true);
        this.changed();
        return result;
      } catch (error) {
        this.end(own, false);
        throw error;
      }
    }
    journal.savepoint();
    try {
      const result = work();
      journal.release();
      this.changed();
      return result;
    } catch (error) {
      journal.rollback();
      throw error;
    }
  }

  private begin(): Journal {
    this.running += 1;
    return new Journal();
  }

  private end(journal: Journal, keep: boolean): void {
    this.running -= 1;
    journal.finish(keep);
  }

  /** Asynchronous form, for handlers that read a body first. */
  async transactionAsync<T>(work: () => Promise<T>): Promise<T> {
    const journal = this.journal();
    if (!journal) {
      let result!: T;
      await this.write(async () => {
        result = await work();
        return true;
      });
      return result;
    }
    journal.savepoint();
    try {
      const result = await work();
      journal.release();
      this.changed();
      return result;
    } catch (error) {
      journal.rollback();
      throw error;
    }
  }

  /**
   * Runs a part of the running write and then undoes what it did, whatever
   * its outcome: a trial that must leave nothing behind, with no copy of the
   * state made for it.
   */
  async trial<T>(work: () => Promise<T>): Promise<T> {
    const journal = this.journal();
    if (!journal) throw new Error('a trial runs inside a write');
    journal.savepoint();
    try {
      return await work();
    } finally {
      journal.rollback();
    }
  }

  replace(state: State) {
    this.state = state;
    this.changed();
  }

  /** Marks the state as changed: the file copy follows shortly after. */
  changed() {
    if (!this.file) return;
    if (this.saveTimer) clearTimeout(this.saveTimer);
    this.saveTimer = setTimeout(() => this.flush(), 150);
    this.saveTimer.unref();
  }

  /** Writes the file now (atomically: a temporary file renamed over the old one). */
  flush() {
    if (!this.file) return;
    if (this.saveTimer) clearTimeout(this.saveTimer);
    this.saveTimer = null;
    mkdirSync(dirname(this.file), { recursive: true });
    const temporary = `${this.file}.${process.pid}.tmp`;
    writeFileSync(temporary, JSON.stringify(this.live));
    renameSync(temporary, this.file);
  }
}

/** Reads a kept state; null when the file does not exist. A file that cannot be read as a state is an error. */
export function readStateFile(file: string): State | null {
  let text: string;
  try {
    text = readFileSync(file, 'utf8');
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code === 'ENOENT') return null;
    throw error;
  }
  const parsed = JSON.parse(text) as Partial<State>;
  if (parsed.version !== 1)
    throw new Error(`${file}: not a data file of this stand-in (version ${String(parsed.version)})`);
  // Tolerate files written before a collection existed.
  return { ...emptyState(), ...parsed } as State;
}
