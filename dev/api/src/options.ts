import { randomBytes } from 'node:crypto';

/** Settings of one stand-in instance; every one has a default that suits the demo and the tests. */
export interface AppOptions {
  /** The sign-in service's publishable key that requests must carry ("apikey"). Demo equipment, not a secret. */
  publishableKey: string;
  /** HS256 key of the access tokens; a random one per start unless given. */
  jwtSecret: string;
  /** Lifetime of an access token. */
  accessTokenSeconds: number;
  /** The oldest desktop program version still served; older ones get "app_outdated". */
  minDesktopVersion: string;
  /** Whether /__test is mounted. */
  testHooks: boolean;
  /** A second reset code for the same address within this many seconds is refused. */
  resetCodeIntervalSeconds: number;
  resetCodeTtlSeconds: number;
  /** Kuruş per US dollar for the operator's finance book; null makes dollar amounts fail with "rate_unavailable". */
  usdRateKurus: number | null;
  /** Page size of the paged lists. */
  pageSize: number;
  /** Whether every request is logged (method, path, status, time; never headers or bodies). */
  logRequests: boolean;
  log: (line: string) => void;
}

export const DEMO_PUBLISHABLE_KEY = 'sb_publishable_ulmora_local_demo_key_notsecret';

export function defaultOptions(): AppOptions {
  return {
    publishableKey: DEMO_PUBLISHABLE_KEY,
    jwtSecret: randomBytes(32).toString('base64url'),
    accessTokenSeconds: 3600,
    minDesktopVersion: '0.1.0',
    testHooks: true,
    resetCodeIntervalSeconds: 30,
    resetCodeTtlSeconds: 3600,
    usdRateKurus: 4_250,
    pageSize: 30,
    logRequests: false,
    log: (line) => console.log(`[dev-api] ${line}`),
  };
}

/** Options from the environment of `npm run start` (see dev/README.md). */
export function optionsFromEnv(env: NodeJS.ProcessEnv): Partial<AppOptions> {
  const options: Partial<AppOptions> = {};
  if (env.ULMORA_API_PUBLISHABLE_KEY) options.publishableKey = env.ULMORA_API_PUBLISHABLE_KEY;
  if (env.ULMORA_API_JWT_SECRET) options.jwtSecret = env.ULMORA_API_JWT_SECRET;
  if (env.ULMORA_API_TOKEN_SECONDS)
    options.accessTokenSeconds = positiveInt(env.ULMORA_API_TOKEN_SECONDS, 'ULMORA_API_TOKEN_SECONDS');
  if (env.ULMORA_API_MIN_VERSION) options.minDesktopVersion = env.ULMORA_API_MIN_VERSION;
  if (env.ULMORA_API_TEST_HOOKS) options.testHooks = env.ULMORA_API_TEST_HOOKS !== '0';
  options.logRequests = env.ULMORA_API_LOG_REQUESTS !== '0';
  if (env.ULMORA_API_RESET_INTERVAL)
    options.resetCodeIntervalSeconds = positiveInt(env.ULMORA_API_RESET_INTERVAL, 'ULMORA_API_RESET_INTERVAL', true);
  return options;
}

function positiveInt(text: string, name: string, zeroAllowed = false): number {
  const value = Number(text);
  if (!Number.isInteger(value) || value < (zeroAllowed ? 0 : 1))
    throw new Error(`${name} must be a whole number${zeroAllowed ? '' : ' above 0'}`);
  return value;
}
