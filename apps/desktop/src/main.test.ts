// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TEST_PATIENCE_MS, patiently } from '../shell/testing/patience';

const runApp = vi.fn();

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
// Importing the program goes through the test runner's module loader, which
// takes seconds when every core is busy, and tens of them while other suites
// build beside this one.
const LOADED = patiently;
vi.setConfig({ testTimeout: TEST_PATIENCE_MS });

function pageState(state: DocumentReadyState) {
  Object.defineProperty(document, 'readyState', { configurable: true, get: () => state });
}

beforeEach(() => {
  vi.resetModules();
  runApp.mockReset();
  vi.doMock('./app', () => ({ runApp }));
});

afterEach(() => {
  Reflect.deleteProperty(document, 'readyState');
  Reflect.deleteProperty(document, 'visibilityState');
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

/** Frames the page asks for, run only when the test says the window drew one. */
function frames(): FrameRequestCallback[] {
  const asked: FrameRequestCallback[] = [];
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => asked.push(callback));
  return asked;
}

describe('the page entry', () => {
  it('starts the program only once the page has loaded, so the loading view is painted first', async () => {
    pageState('interactive');
    await import('./main');
    // Had the entry asked for the program at once, its request would settle
    // with this one, the module being the same.
    await import('./app');
    await flush();
    expect(runApp).not.toHaveBeenCalled();
    window.dispatchEvent(new Event('load'));
    await vi.waitFor(() => expect(runApp).toHaveBeenCalledTimes(1), LOADED);
    // A second load event (none should come) starts nothing more.
    window.dispatchEvent(new Event('load'));
    await flush();
    expect(runApp).toHaveBeenCalledTimes(1);
  });

  it('starts at once when the page had already loaded', async () => {
    pageState('complete');
    await import('./main');
    await vi.waitFor(() => expect(runApp).toHaveBeenCalledTimes(1), LOADED);
  });

  it('fetches the program after the frame that paints the loading view, so its first run does not hold that paint back', async () => {
    const asked = frames();
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    pageState('complete');
    const { FRAME_WAIT_MS } = await import('./main');
    await import('./app');
    await vi.advanceTimersByTimeAsync(FRAME_WAIT_MS - 1);
    expect(asked).toHaveLength(1);
    expect(runApp).not.toHaveBeenCalled();
    asked[0]?.(0);
    await vi.waitFor(() => expect(runApp).toHaveBeenCalledTimes(1), LOADED);
    // The wait for a window that draws nothing ends without starting it again.
    await vi.advanceTimersByTimeAsync(FRAME_WAIT_MS);
    expect(runApp).toHaveBeenCalledTimes(1);
  });

  it('does not wait for a frame that a window drawing nothing never shows', async () => {
    frames();
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    pageState('complete');
    const { FRAME_WAIT_MS } = await import('./main');
    await import('./app');
    await vi.advanceTimersByTimeAsync(FRAME_WAIT_MS);
    await vi.waitFor(() => expect(runApp).toHaveBeenCalledTimes(1), LOADED);
  });

  it('starts a hidden page without asking for a frame', async () => {
    const asked = frames();
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    pageState('complete');
    await import('./main');
    await vi.waitFor(() => expect(runApp).toHaveBeenCalledTimes(1), LOADED);
    expect(asked).toHaveLength(0);
  });

  it('reports a program that fails as it loads (a bad build-time configuration) as the page’s uncaught error', async () => {
    const reported: unknown[] = [];
    vi.stubGlobal('reportError', (error: unknown) => reported.push(error));
    vi.doMock('./app', () => {
      throw new Error('Build-time configuration is missing or invalid: VITE_API_URL');
    });
    pageState('complete');
    await import('./main');
    await vi.waitFor(() => expect(reported).toHaveLength(1), LOADED);
    // The test runner wraps an error thrown while a module loads; the page gets it as thrown.
    const error = reported[0] as Error;
    expect(String(error.cause ?? error)).toContain('VITE_API_URL');
    expect(runApp).not.toHaveBeenCalled();
  });
});
