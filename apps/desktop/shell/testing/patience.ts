/**
 * Test equipment: how long a test waits for what it does not control (a
 * render, the stand-in's answer over loopback, a worker's or a build's start,
 * the browser). A wait ends the moment its event comes; the bound only tells
 * a hung test from a slow one, so it lies far beyond what a machine whose
 * cores are all taken by other work needs: ULMORA_PATIENCE seconds, 300
 * unless told, the variable that the suites' scripts and the native tests
 * read too. A time the program itself promises (a toast's 6 s, a search's
 * 300 ms) is never waited out with this: those tests run a fake clock.
 */
const told = Number(process.env.ULMORA_PATIENCE);
export const PATIENCE_MS = (Number.isFinite(told) && told > 0 ? told : 300) * 1000;

/** A test as a whole waits for several such events in turn: it is taken for hung after three times that. */
export const TEST_PATIENCE_MS = 3 * PATIENCE_MS;

/** The option that gives one wait (`waitFor`, `findBy…`, `vi.waitFor`) the patience. */
export const patiently = { timeout: PATIENCE_MS } as const;
