// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { storedSchemeScript, THEME_KEY } from './scheme';
import { applyStoredScheme } from './ThemeProvider';

function systemIs(dark: boolean) {
  vi.stubGlobal('matchMedia', (query: string) => ({ matches: dark && query === '(prefers-color-scheme: dark)' }));
}

function schemeAfter(apply: () => void): string | null {
  document.documentElement.removeAttribute('data-theme');
  apply();
  return document.documentElement.getAttribute('data-theme');
}

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('the scheme set in the page before its first paint', () => {
  // The page's own script must pick what the program picks once it runs, or
  // the loading view is repainted in the other scheme.
  it.each([
    ['light', false, 'light'],
    ['light', true, 'light'],
    ['dark', false, 'dark'],
    ['system', true, 'dark'],
    ['system', false, 'light'],
    ['blue', true, 'dark'],
    [null, false, 'light'],
    [null, true, 'dark'],
  ])('stored %s, system dark %s: %s', (stored, dark, expected) => {
    systemIs(dark);
    if (stored !== null) localStorage.setItem(THEME_KEY, stored);
    expect(schemeAfter(() => new Function(storedSchemeScript)())).toBe(expected);
    expect(schemeAfter(applyStoredScheme)).toBe(expected);
  });

  it('falls back to the system scheme when the storage cannot be read', () => {
    systemIs(true);
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('blocked');
    });
    expect(schemeAfter(() => new Function(storedSchemeScript)())).toBe('dark');
    expect(schemeAfter(applyStoredScheme)).toBe('dark');
  });
});
