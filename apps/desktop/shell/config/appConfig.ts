import { z } from 'zod';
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

const PUBLISHABLE_KEY = /^sb_publishable_[A-Za-z0-9_-]{31}$/;

function isHttpUrl(value: string): boolean {
  try {
    const url = new URL(value);
    return url.protocol === 'https:' || url.protocol === 'http:';
  } catch {
    return false;
  }
}

const originSchema = z
  .string()
  .trim()
  .refine(isHttpUrl, 'not an http(s) URL')
  .transform((value) => value.replace(/\/+$/, ''));

const appConfigSchema = z.object({
  VITE_API_URL: originSchema,
  VITE_SUPABASE_URL: originSchema,
  VITE_SUPABASE_KEY: z.string().trim().regex(PUBLISHABLE_KEY, 'not a publishable key (sb_publishable_ and 31 characters)'),
});

export class AppConfigError extends Error {
  override name = 'AppConfigError';
}

/** Checks the build-time values; throws a developer-facing error when one is missing or invalid. */
export function parseAppConfig(env: Record<string, unknown>): AppConfig {
  const result = appConfigSchema.safeParse(env);
  if (!result.success) {
    const fields = result.error.issues.map((issue) => `${issue.path.join('.')}: ${issue.message}`).join('; ');
    throw new AppConfigError(
      `Build-time configuration is missing or invalid (${fields}). ` +
        'Copy apps/desktop/.env.example to apps/desktop/.env, fill in VITE_API_URL, VITE_SUPABASE_URL and VITE_SUPABASE_KEY, and build again.',
    );
  }
  return {
    apiUrl: result.data.VITE_API_URL,
    supabaseUrl: result.data.VITE_SUPABASE_URL,
    supabaseKey: result.data.VITE_SUPABASE_KEY,
  };
}

export const appConfig: AppConfig = parseAppConfig(import.meta.env);

/** The program's version, sent with every API request; the native configuration carries the same. */
export const APP_VERSION: string = version;
