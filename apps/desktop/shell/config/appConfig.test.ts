import { describe, expect, it } from 'vitest';
import { AppConfigError, parseAppConfig } from './appConfig';

const good = {
  VITE_API_URL: 'https://api.ulmora.app',
  VITE_SUPABASE_URL: 'https://abcd.supabase.co/',
  VITE_SUPABASE_KEY: 'sb_publishable_ulmora_local_demo_key_notsecret',
};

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
    let error: unknown;
    try {
      parseAppConfig(env);
    } catch (e) {
      error = e;
    }
    expect(error).toBeInstanceOf(AppConfigError);
    expect(String((error as Error).message)).toContain(field);
    expect(String((error as Error).message)).toContain('apps/desktop/.env.example');
  });
});
