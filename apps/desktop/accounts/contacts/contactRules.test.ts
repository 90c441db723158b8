// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CONTACT_SORT_KEY, nationalIdInvalid, newContactPath, readContactSort, writeContactSort } from './contactRules';

describe('a new contact from a search that found nobody', () => {
  it.each([
    ['0532 111 22 33', '/contacts/new?phone=0532+111+22+33'],
    ['  +90 532 111 22 33 ', '/contacts/new?phone=%2B90+532+111+22+33'],
    ['1234567', '/contacts/new?phone=1234567'],
    // Six characters are too few for a phone number.
    ['123456', '/contacts/new?name=123456'],
    ['ali', '/contacts/new?name=ali'],
    ['ali 0532', '/contacts/new?name=ali+0532'],
    ['Şule & Co', '/contacts/new?name=%C5%9Eule+%26+Co'],
  ])('%j → %s', (search, path) => {
    expect(newContactPath(search)).toBe(path);
  });
});

describe('the remembered contact sort', () => {
  afterEach(() => {
    localStorage.clear();
    vi.restoreAllMocks();
  });

  it.each([
    [null, 'nameAsc'],
    ['owes', 'owes'],
    ['owed', 'owed'],
    ['nameDesc', 'nameDesc'],
    ['balance', 'nameAsc'],
    ['', 'nameAsc'],
  ])('stored %j reads as %s', (stored, sort) => {
    if (stored !== null) localStorage.setItem(CONTACT_SORT_KEY, stored);
    expect(readContactSort()).toBe(sort);
  });

  it('a storage that fails reads as nameAsc and ignores the write', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('full');
    });
    expect(readContactSort()).toBe('nameAsc');
    expect(() => writeContactSort('owes')).not.toThrow();
  });

  it('a choice is kept under ulmora.contactSort', () => {
    writeContactSort('owed');
    expect(localStorage.getItem('ulmora.contactSort')).toBe('owed');
  });
});

describe('national id field', () => {
  it.each([
    ['', false],
    ['   ', false],
    ['10000000146', false],
    ['100 000 001 46', false],
    ['10000000145', true],
    ['1234', true],
    ['abc', true],
  ])('%j invalid: %s', (text, invalid) => {
    expect(nationalIdInvalid(text)).toBe(invalid);
  });
});
