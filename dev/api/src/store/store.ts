import { randomUUID } from 'node:crypto';
import { mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { emptyState, type State } from './types.ts';

/**
 * The stand-in's memory: one `State`, a clock and, for the demo, a file that
 * keeps the state across restarts. Writes run as transactions: the routes
 * mutate `state` in place, and a write that fails is rolled back whole, so a
 * refused request never leaves half of itself behind.
 */
export class Store {
  state: State;
  private fixedNow: Date | null = null;
  private saveTimer: NodeJS.Timeout | null = null;

  constructor(
    initial: State,
    private readonly file: string | null = null,
    private readonly clock: () => Date = () => new Date(),
  ) {
    this.state = initial;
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

  /** Runs a write; on any exception the state goes back to what it was before. */
  transaction<T>(work: () => T): T {
    const before = structuredClone(this.state);
    try {
      const result = work();
      this.changed();
      return result;
    } catch (error) {
      this.state = before;
      throw error;
    }
  }

  /** Asynchronous form, for handlers that read a body first. */
  async transactionAsync<T>(work: () => Promise<T>): Promise<T> {
    const before = structuredClone(this.state);
    try {
      const result = await work();
      this.changed();
      return result;
    } catch (error) {
      this.state = before;
      throw error;
    }
  }

  /** A deep copy of the state as it stands, for work that must not touch it. */
  snapshot(): State {
    return structuredClone(this.state);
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
    writeFileSync(temporary, JSON.stringify(this.state));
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
