// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { searchQuery, useListSearch } from './hooks';

afterEach(() => vi.useRealTimers());

describe('what a search box sends', () => {
  it.each([
    ['a short text, trimmed', '  ali  ', 10, 'ali'],
    ['a text of exactly the limit', 'a'.repeat(10), 10, 'a'.repeat(10)],
    ['the beginning of a long paste', '0123456789abcdef', 10, '0123456789'],
    ['no blank left at the cut', 'Ali Veli  Deli', 10, 'Ali Veli'],
    ['blanks around a long paste do not count', `   ${'x'.repeat(12)}   `, 10, 'x'.repeat(10)],
    // "📱" is two code units; cutting between them would send half a character.
    ['no character cut in half', `${'a'.repeat(9)}📱b`, 10, 'a'.repeat(9)],
    ['a whole character of two units at the end', `${'a'.repeat(8)}📱b`, 10, `${'a'.repeat(8)}📱`],
  ])('%s', (_what, text, limit, q) => {
    expect(searchQuery(text, limit)).toBe(q);
    expect(searchQuery(text, limit).length).toBeLessThanOrEqual(limit);
  });

  it('keeps the whole text in the box and searches its beginning once typing pauses', () => {
    vi.useFakeTimers();
    const { result } = renderHook(() => useListSearch(5));
    act(() => result.current.setText(' 356938035643809 '));
    expect(result.current.q).toBe('');
    act(() => vi.advanceTimersByTime(300));
    expect(result.current.text).toBe(' 356938035643809 ');
    expect(result.current.q).toBe('35693');
  });
});
