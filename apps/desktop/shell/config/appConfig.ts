import packageJson from '../../package.json' with { type: 'json' };

/**
 * The front-end's build-time configuration. Vite inlines the VITE_ values
 * when the bundle is built; they are checked once, when this module loads,
 * so a build with a missing or malformed value stops before anything mounts.
 */
export interface AppConfig {
  /** The API host, an origin without a path. */
  apiUrl: string;
  /** The hosted sign-in service's project address. */
  supabaseUrl: string;
  /** The sign-in service's publishable client key. */
  supabaseKey: string;
}

/** The vendor's publishable-key form: a fixed prefix and 31 characters. */
const PUBLISHABLE_KEY = /^sb_publishable_[A-Za-z0-9_-]{31}$/;

export class AppConfigError extends Error {
  override name = 'AppConfigError';
}

function httpUrl(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  try {
    const url = new URL(value.trim());
    if (url.protocol !== 'https:' && url.protocol !== 'http:') return null;
    return value.trim().replace(/\/+$/, '');
  } catch {
    return null;
  }
}

/** Checks the build-time values; throws a developer-facing error when one is missing or invalid. */
export function parseAppConfig(env: Record<string, unknown>): AppConfig {
  const apiUrl = httpUrl(env['VITE_API_URL']);
  const supabaseUrl = httpUrl(env['VITE_SUPABASE_URL']);
  const key = typeof env['VITE_SUPABASE_KEY'] === 'string' ? env['VITE_SUPABASE_KEY'].trim() : '';
  const bad = [
    apiUrl === null ? 'VITE_API_URL (an http(s) URL)' : null,
    supabaseUrl === null ? 'VITE_SUPABASE_URL (an http(s) URL)' : null,
    PUBLISHABLE_KEY.test(key) ? null : 'VITE_SUPABASE_KEY (sb_publishable_ and 31 characters)',
  ].filter((name): name is string => name !== null);
  if (apiUrl === null || supabaseUrl === null || bad.length > 0) {
    throw new AppConfigError(
      `Build-time configuration is missing or invalid: ${bad.join(', ')}. ` +
        'Copy apps/desktop/.env.example to apps/desktop/.env, fill in the values, and build again.',
    );
  }
  return { apiUrl, supabaseUrl, supabaseKey: key };
}

export const appConfig: AppConfig = parseAppConfig(import.meta.env);

/** The program's version, sent with every API request; the native configuration carries the same. */
export const APP_VERSION: string = packageJson.version;
