// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const runApp = vi.fn();

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
// Importing the program goes through the test runner's module loader, which
// takes seconds when every core is busy.
const LOADED = { timeout: 20_000 };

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
  vi.unstubAllGlobals();
});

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
