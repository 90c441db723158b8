/**
 * Test equipment: how long a test waits for what it does not control (a
 * process's start, the test runner's loading or building of modules, a
 * server's doing, the browser). A wait ends the moment its event comes; the
 * bound only tells a hung test from a slow one, so it lies far beyond what a
 * machine whose cores are all taken by other work needs: ULMORA_PATIENCE
 * seconds, 300 unless told, the variable that the suites' scripts and the
 * native tests read too. A time the program itself promises (a toast's 6 s, a
 * search's 300 ms) is never waited out with this: those tests run a fake clock.
 */
const told = Number(process.env.ULMORA_PATIENCE);
export const PATIENCE_MS = (Number.isFinite(told) && told > 0 ? told : 300) * 1000;

/** A test as a whole waits for several such events in turn: it is taken for hung after three times that. */
export const TEST_PATIENCE_MS = 3 * PATIENCE_MS;

/** The option that gives one wait (`waitFor`, `findBy…`, `vi.waitFor`) the patience. */
export const patiently = { timeout: PATIENCE_MS } as const;

/**
 * How long a test waits for what happens in its own process: a screen that
 * renders in jsdom, a promise the test holds, the page showing what a
 * stand-in that is already up answered over loopback. That takes a tenth of
 * a second on an idle machine and seconds when every core is taken; a find
 * that has not matched after a minute never will, and its failure must name
 * it long before a dozen such finds use up the suite's time. Never more
 * than the patience.
 */
export const IN_PROCESS_MS = Math.min(60_000, PATIENCE_MS);

/** A test of such waits alone: taken for hung after three of them. */
export const IN_PROCESS_TEST_MS = 3 * IN_PROCESS_MS;

/** The option that gives one wait (`vi.waitFor` above all, whose own bound is one second) the in-process bound. */
export const inProcess = { timeout: IN_PROCESS_MS } as const;

/**
 * A browser test: each find, wait or action in the page (the page showing
 * what the stand-in answered, a click on what is there) is an in-process
 * wait, so a test that waits for something that never comes fails in about
 * a minute and names it. A whole test is a clerk's errand of many such
 * steps, a sign-in and a few screens, which a busy two-core machine runs in
 * a minute or two: it is taken for hung after five such bounds, still far
 * below the patience that the suite gives the stand-in's start and the build.
 */
export const BROWSER_TEST_MS = 5 * IN_PROCESS_MS;
