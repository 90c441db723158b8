import { ApiError } from './apiError';
import { markAppOutdated } from './outdated';

/** Requests are abandoned after this long and count as a network failure. */
export const REQUEST_TIMEOUT_MS = 15_000;

export type HttpMethod = 'GET' | 'HEAD' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

/** A route of the API: method, a blank and the path under /v1, `:name` marking a parameter. */
export type Route = `${HttpMethod} /v1${string}`;

type ParamNames<Path extends string> = Path extends `${string}:${infer Name}/${infer Rest}`
  ? Name | ParamNames<`/${Rest}`>
  : Path extends `${string}:${infer Name}`
    ? Name
    : never;

type RoutePath<R extends Route> = R extends `${HttpMethod} ${infer Path}` ? Path : never;

/** The path parameters that a route names, each a text. */
export type RouteParams<R extends Route> = { [K in ParamNames<RoutePath<R>>]: string };

export type QueryValue = string | number | boolean | null | undefined | ReadonlyArray<string | number | boolean>;

export type RequestOptions<R extends Route> = ([ParamNames<RoutePath<R>>] extends [never]
  ? { param?: undefined }
  : { param: RouteParams<R> }) & {
  query?: Record<string, QueryValue>;
  json?: unknown;
  headers?: Record<string, string>;
  signal?: AbortSignal;
};

/** What the client needs from the sign-in service. */
export interface ApiAuth {
  /** The current access token, refreshed first when it has expired; null when signed out. */
  accessToken(): Promise<string | null>;
  /** Drops the session kept on this computer without asking the service to end others. */
  signOutLocal(): Promise<void>;
}

export interface ApiDeps {
  baseUrl: string;
  version: string;
  auth: ApiAuth;
  fetch?: typeof fetch;
  timeoutMs?: number;
  versionHeader?: string;
}

export interface Api {
  fetchWithTimeout(url: string, init?: RequestInit): Promise<Response>;
  apiHeaders(): Promise<Record<string, string>>;
  apiClient<R extends Route>(route: R, ...options: OptionalIfNoParams<R>): Promise<Response>;
  callApi<T = unknown>(response: Promise<Response>): Promise<T>;
  setBranchHeader(branchId: string | null): void;
  branchHeader(): string | null;
  /** The address a route resolves to, for callers that fetch on their own (the export). */
  routeUrl<R extends Route>(route: R, ...options: OptionalIfNoParams<R>): string;
}

type OptionalIfNoParams<R extends Route> = [ParamNames<RoutePath<R>>] extends [never]
  ? [options?: RequestOptions<R>]
  : [options: RequestOptions<R>];

function buildUrl(baseUrl: string, route: Route, options: { param?: Record<string, string> | undefined; query?: Record<string, QueryValue> | undefined }): { method: HttpMethod; url: string } {
  const space = route.indexOf(' ');
  const method = route.slice(0, space) as HttpMethod;
  const template = route.slice(space + 1);
  const path = template.replace(/:([A-Za-z0-9_]+)/g, (_, name: string) => {
    const value = options.param?.[name];
    if (value === undefined) throw new Error(`missing path parameter ${name} for ${route}`);
    return encodeURIComponent(value);
  });
  const search = new URLSearchParams();
  for (const [key, value] of Object.entries(options.query ?? {})) {
    if (value === undefined || value === null) continue;
    if (Array.isArray(value)) {
      for (const item of value) search.append(key, String(item));
    } else {
      search.append(key, String(value));
    }
  }
  const qs = search.toString();
  return { method, url: `${baseUrl}${path}${qs ? `?${qs}` : ''}` };
}

async function readJson(response: Response): Promise<unknown> {
  try {
    return await response.json();
  } catch {
    return undefined;
  }
}

function errorMember(body: unknown): { code?: unknown; details?: unknown } | undefined {
  if (typeof body !== 'object' || body === null || !('error' in body)) return undefined;
  const error = (body as { error: unknown }).error;
  return typeof error === 'object' && error !== null ? (error as { code?: unknown; details?: unknown }) : undefined;
}

/** Builds the API client over its dependencies; the program has one, tests make their own. */
export function createApi(deps: ApiDeps): Api {
  const doFetch = deps.fetch ?? ((input, init) => fetch(input, init));
  const timeoutMs = deps.timeoutMs ?? REQUEST_TIMEOUT_MS;
  const versionHeader = deps.versionHeader ?? 'x-desktop-version';
  let branchId: string | null = null;

  function fetchWithTimeout(url: string, init: RequestInit = {}): Promise<Response> {
    // A caller with its own abort signal decides for itself how long to wait.
    if (init.signal) return doFetch(url, init);
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    return doFetch(url, { ...init, signal: controller.signal }).finally(() => clearTimeout(timer));
  }

  async function apiHeaders(): Promise<Record<string, string>> {
    const headers: Record<string, string> = {};
    const token = await deps.auth.accessToken();
    if (token) headers['authorization'] = `Bearer ${token}`;
    if (branchId !== null) headers['x-branch-id'] = branchId;
    headers[versionHeader] = deps.version;
    return headers;
  }

  function routeUrl<R extends Route>(route: R, ...rest: OptionalIfNoParams<R>): string {
    const options = (rest[0] ?? {}) as RequestOptions<R>;
    return buildUrl(deps.baseUrl, route, options as never).url;
  }

  async function apiClient<R extends Route>(route: R, ...rest: OptionalIfNoParams<R>): Promise<Response> {
    const options = (rest[0] ?? {}) as RequestOptions<R> & { param?: Record<string, string> };
    const { method, url } = buildUrl(deps.baseUrl, route, options);
    const headers: Record<string, string> = await apiHeaders();
    let body: string | undefined;
    if (options.json !== undefined && method !== 'GET' && method !== 'HEAD') {
      headers['Content-Type'] = 'application/json';
      body = JSON.stringify(options.json);
    }
    Object.assign(headers, options.headers);
    const init: RequestInit = { method, headers };
    if (body !== undefined) init.body = body;
    if (options.signal) init.signal = options.signal;
    return fetchWithTimeout(url, init);
  }

  async function callApi<T = unknown>(pending: Promise<Response>): Promise<T> {
    let response: Response;
    try {
      response = await pending;
    } catch {
      throw new ApiError(0, 'network');
    }
    if (response.status >= 200 && response.status <= 299) {
      // An answer without a body (204, or a write that returns nothing) reads
      // as null; a body that is not JSON throws as it is.
      const text = await response.text();
      return (text === '' ? null : JSON.parse(text)) as T;
    }
    if (response.status === 401) {
      void deps.auth.signOutLocal().catch(() => undefined);
    }
    const error = errorMember(await readJson(response));
    const code = typeof error?.code === 'string' && error.code !== '' ? error.code : 'internal';
    if (code === 'app_outdated') markAppOutdated();
    throw new ApiError(response.status, code, error?.details);
  }

  return {
    fetchWithTimeout,
    apiHeaders,
    apiClient,
    callApi,
    routeUrl,
    setBranchHeader(id) {
      branchId = id;
    },
    branchHeader: () => branchId,
  };
}

/** A new random UUID (version 4) from the platform's cryptographic source. */
export function newIdempotencyKey(): string {
  return crypto.randomUUID();
}
