// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { AppConfigError, loadAppConfig, parseAppConfig } from './appConfig';

const good = {
  VITE_API_URL: 'https://api.ulmora.app',
  VITE_SUPABASE_URL: 'https://abcd.supabase.co/',
  VITE_SUPABASE_KEY: 'sb_publishable_ulmora_local_demo_key_notsecret',
};

/** The error `parseAppConfig` throws for these values, or null. */
function failure(env: Record<string, unknown>): Error | null {
  try {
    parseAppConfig(env);
    return null;
  } catch (error) {
    return error as Error;
  }
}

describe('build-time configuration', () => {
  it('takes two URLs and a publishable key, dropping a trailing slash', () => {
    expect(parseAppConfig(good)).toEqual({
      apiUrl: 'https://api.ulmora.app',
      supabaseUrl: 'https://abcd.supabase.co',
      supabaseKey: 'sb_publishable_ulmora_local_demo_key_notsecret',
    });
  });

  it.each([
    ['a missing API URL', { ...good, VITE_API_URL: undefined }, 'VITE_API_URL'],
    ['an API URL that is not a URL', { ...good, VITE_API_URL: 'api.ulmora.app' }, 'VITE_API_URL'],
    ['a sign-in URL of another scheme', { ...good, VITE_SUPABASE_URL: 'ftp://x.supabase.co' }, 'VITE_SUPABASE_URL'],
    ['an empty key', { ...good, VITE_SUPABASE_KEY: '' }, 'VITE_SUPABASE_KEY'],
    [
      'a key without the vendor prefix',
      { ...good, VITE_SUPABASE_KEY: 'ulmora_local_demo_key_notsecret_abcdefghijklmno' },
      'VITE_SUPABASE_KEY',
    ],
    [
      'a key one character short',
      { ...good, VITE_SUPABASE_KEY: 'sb_publishable_ulmora_local_demo_key_notsecre' },
      'VITE_SUPABASE_KEY',
    ],
  ])('refuses %s and says where to fill it in', (_name, env, field) => {
    const error = failure(env);
    expect(error).toBeInstanceOf(AppConfigError);
    expect(String(error!.message)).toContain(field);
    expect(String(error!.message)).toContain('apps/desktop/.env.example');
  });

  // The client puts "/v1/…" after the API address: anything but an origin breaks every route.
  it.each([
    ['https://api.example.com', 'https://api.example.com'],
    ['https://api.example.com/', 'https://api.example.com'],
    ['  https://api.example.com:8443/  ', 'https://api.example.com:8443'],
    ['http://127.0.0.1:8787', 'http://127.0.0.1:8787'],
    ['http://127.0.0.1:8787/', 'http://127.0.0.1:8787'],
    ['https://api.example.com/v1', null],
    ['https://api.example.com/v1/', null],
    ['https://api.example.com//', null],
    ['https://api.example.com/?region=eu', null],
    ['https://api.example.com?', null],
    ['https://api.example.com#v1', null],
    ['https://api.example.com/#', null],
    ['https://user:secret@api.example.com', null],
  ])('the API address %j is taken as %j', (address, apiUrl) => {
    const env = { ...good, VITE_API_URL: address };
    if (apiUrl !== null) {
      expect(parseAppConfig(env).apiUrl).toBe(apiUrl);
      return;
    }
    const error = failure(env);
    expect(error).toBeInstanceOf(AppConfigError);
    expect(error!.message).toBe(
      'Build-time configuration is missing or invalid: VITE_API_URL (an http(s) origin: no path, query or fragment). ' +
        'Copy apps/desktop/.env.example to apps/desktop/.env, fill in the values, and build again.',
    );
  });
});

describe('loading the configuration as the page starts', () => {
  /** The page as index.html gives it, with its static loading view in #root. */
  const page = () =>
    new DOMParser().parseFromString(readFileSync(join(import.meta.dirname, '../../index.html'), 'utf8'), 'text/html');

  it('clears the loading view when the values are refused, and still throws the developer’s message', () => {
    const doc = page();
    expect(doc.querySelector('#root [aria-busy="true"]')).not.toBeNull();
    expect(() => loadAppConfig({ ...good, VITE_API_URL: 'https://api.example.com/v1' }, doc)).toThrow(AppConfigError);
    expect(doc.getElementById('root')!.childNodes).toHaveLength(0);
  });

  it('leaves the loading view to the script when the values are good', () => {
    const doc = page();
    expect(loadAppConfig(good, doc).apiUrl).toBe('https://api.ulmora.app');
    expect(doc.querySelector('#root [aria-busy="true"]')).not.toBeNull();
  });
});
