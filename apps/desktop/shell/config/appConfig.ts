// The version alone: the whole file would ride along into the first screen's script.
import { version } from '../../package.json';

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

function parsedHttpUrl(value: unknown): URL | null {
  if (typeof value !== 'string') return null;
  try {
    const url = new URL(value.trim());
    return url.protocol === 'https:' || url.protocol === 'http:' ? url : null;
  } catch {
    return null;
  }
}

function httpUrl(value: unknown): string | null {
  return parsedHttpUrl(value) ? (value as string).trim().replace(/\/+$/, '') : null;
}

/**
 * The API address is an origin: the client puts "/v1/…" after it, so a path
 * would double up ("/v1/v1/…") and a query or fragment would swallow the
 * route. A bare "/" is no path. Credentials in the address are refused too:
 * they are no part of an origin and would sit in the script in the clear.
 */
function originUrl(value: unknown): string | null {
  const url = parsedHttpUrl(value);
  if (!url || url.username !== '' || url.password !== '') return null;
  if (url.pathname !== '/' || url.search !== '' || url.hash !== '') return null;
  // Also "?" or "#" with nothing after them, which the parsed URL does not keep.
  if (/[?#]/.test(value as string)) return null;
  return url.origin;
}

/** Checks the build-time values; throws a developer-facing error when one is missing or invalid. */
export function parseAppConfig(env: Record<string, unknown>): AppConfig {
  const apiUrl = originUrl(env['VITE_API_URL']);
  const supabaseUrl = httpUrl(env['VITE_SUPABASE_URL']);
  const key = typeof env['VITE_SUPABASE_KEY'] === 'string' ? env['VITE_SUPABASE_KEY'].trim() : '';
  const bad = [
    apiUrl === null ? 'VITE_API_URL (an http(s) origin: no path, query or fragment)' : null,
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

/**
 * Checks the build-time values as the script loads. On a failure nothing is
 * mounted, so the loading view that index.html carries in #root is cleared
 * (it would spin for ever) and the developer's message goes to the console as
 * the script's uncaught error.
 */
export function loadAppConfig(
  env: Record<string, unknown>,
  page: Document | undefined = globalThis.document,
): AppConfig {
  try {
    return parseAppConfig(env);
  } catch (error) {
    page?.getElementById('root')?.replaceChildren();
    throw error;
  }
}

export const appConfig: AppConfig = loadAppConfig(import.meta.env);

/** The program's version, sent with every API request; the native configuration carries the same. */
export const APP_VERSION: string = version;
