import {
  IDEMPOTENCY_KEY_HEADER,
  apiRoutes,
  type AnswerOf,
  type ApiRoute,
  type BodyOf,
  type HttpMethod as ContractMethod,
  type PathParams,
  type QueryOf,
} from '../../domain';
import { ApiError } from './apiError';
import { markAppOutdated } from './outdated';

/** Requests are abandoned after this long and count as a network failure. */
export const REQUEST_TIMEOUT_MS = 15_000;

export type HttpMethod = 'GET' | 'HEAD' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

/** A route written as text: method, a blank and the path under /v1, `:name` marking a parameter. */
export type Route = `${HttpMethod} /v1${string}`;

// Any route of the contract's table; its answer, body and query types ride along.
type ContractRoute = ApiRoute<any, ContractMethod, string, any, any>;

/** A route as text or as an entry of the contract's route table. */
export type RouteRef = Route | ContractRoute;

type PathOf<R> = R extends ContractRoute ? R['path'] : R extends `${HttpMethod} ${infer P}` ? P : never;

type ParamOption<P extends string> = [keyof PathParams<P>] extends [never]
  ? { param?: undefined }
  : { param: PathParams<P> };

type BodyOption<R> = R extends ContractRoute
  ? [BodyOf<R>] extends [never]
    ? { json?: undefined }
    : { json: BodyOf<R> }
  : { json?: unknown };

type QueryOption<R> = R extends ContractRoute
  ? [QueryOf<R>] extends [never]
    ? { query?: undefined }
    : { query?: QueryOf<R> }
  : { query?: Record<string, QueryValue> };

type ContractRoutes = typeof apiRoutes;

/** The keyed routes of the contract spelled as text routes. */
type KeyedRouteText = {
  [N in keyof ContractRoutes]: ContractRoutes[N] extends { idempotent: true }
    ? `${ContractRoutes[N]['method']} ${ContractRoutes[N]['path']}`
    : never;
}[keyof ContractRoutes];

/**
 * A write that books something takes an idempotency key, which the keyed
 * writes' protocol (`keyedWrites.ts`) draws and renews, whether the route is
 * named by the contract's entry or spelled as text.
 */
type KeyOption<R> = R extends { idempotent: true } | KeyedRouteText
  ? { idempotencyKey: string }
  : { idempotencyKey?: undefined };

/**
 * What decides where a write books besides its path and body: the branch
 * header, which follows the sidebar. A write sent again after a lost answer
 * goes with the placement of its first send, so that the API finds the first
 * attempt and does not book a second one elsewhere.
 */
export interface Placement {
  /** The `x-branch-id` value, or null for none (all branches). */
  branchId: string | null;
}

export type QueryValue = string | number | boolean | null | undefined | ReadonlyArray<string | number | boolean>;

export type RequestOptions<R extends RouteRef> = ParamOption<PathOf<R>> &
  BodyOption<R> &
  QueryOption<R> &
  KeyOption<R> & {
    headers?: Record<string, string>;
    signal?: AbortSignal;
    /** Where the request books, when not where the page stands now (a resend of an earlier attempt). */
    placement?: Placement;
  };

type OptionsArg<R extends RouteRef> = [keyof PathParams<PathOf<R>>] extends [never]
  ? [options?: RequestOptions<R>]
  : [options: RequestOptions<R>];

declare const answerType: unique symbol;

/** The raw response of one call, carrying the type of the answer its route gives. */
export type ApiResponse<A = any> = Promise<Response> & { readonly [answerType]?: A };

type AnswerFor<R> = R extends ContractRoute ? AnswerOf<R> : any;

/** What the client needs from the sign-in service. */
export interface ApiAuth {
  /**
   * The current access token, refreshed first when it has expired; null when
   * signed out. Rejects when an expired one could not be renewed in time: the
   * request then fails as one that got no answer.
   */
  accessToken(): Promise<string | null>;
  /**
   * Drops the session kept on this computer, without asking the service to
   * end others, while it is still the one that this access token (null: no
   * session) belongs to.
   */
  signOutLocal(accessToken: string | null): Promise<void>;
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
  /** The common headers; `placement` in place of the page's current one when given. */
  apiHeaders(placement?: Placement): Promise<Record<string, string>>;
  apiClient<R extends RouteRef>(route: R, ...options: OptionsArg<R>): ApiResponse<AnswerFor<R>>;
  callApi<A>(response: ApiResponse<A>): Promise<A>;
  setBranchHeader(branchId: string | null): void;
  branchHeader(): string | null;
  /** Where a write sent now would book. */
  placement(): Placement;
  /** The address a route resolves to, for callers that fetch on their own (the export). */
  routeUrl<R extends RouteRef>(route: R, ...options: OptionsArg<R>): string;
}

interface LooseOptions {
  param?: Record<string, string> | undefined;
  query?: Record<string, unknown> | undefined;
  json?: unknown;
  idempotencyKey?: string | undefined;
  headers?: Record<string, string> | undefined;
  signal?: AbortSignal | undefined;
  placement?: Placement | undefined;
}

function buildUrl(
  baseUrl: string,
  route: RouteRef,
  options: LooseOptions,
): { method: HttpMethod; path: string; url: string } {
  let method: HttpMethod;
  let template: string;
  if (typeof route === 'string') {
    const space = route.indexOf(' ');
    method = route.slice(0, space) as HttpMethod;
    template = route.slice(space + 1);
  } else {
    method = route.method;
    template = route.path;
  }
  const path = template.replace(/:([A-Za-z0-9_]+)/g, (_, name: string) => {
    const value = options.param && Object.hasOwn(options.param, name) ? options.param[name] : undefined;
    if (value === undefined || value === '') throw new TypeError(`missing path parameter ${name} for ${template}`);
    return encodeURIComponent(value);
  });
  const search = new URLSearchParams();
  for (const [key, value] of Object.entries(options.query ?? {}) as Array<[string, QueryValue]>) {
    if (value === undefined || value === null) continue;
    if (Array.isArray(value)) {
      for (const item of value as unknown[]) search.append(key, String(item));
    } else {
      search.append(key, String(value));
    }
  }
  const qs = search.toString();
  return { method, path, url: `${baseUrl}${path}${qs ? `?${qs}` : ''}` };
}

/** The segments of a path, each decoded as a server reads it; empty ones dropped. */
function segmentsOf(path: string): string[] {
  return path
    .split('/')
    .filter((segment) => segment !== '')
    .map((segment) => {
      try {
        return decodeURIComponent(segment);
      } catch {
        return segment;
      }
    });
}

/**
 * How well a contract route's path fits a path: null when it does not, else
 * one mark per segment, a fixed segment above a parameter, so that the route
 * a server would pick sorts first.
 */
function fitOf(template: string, path: string[]): string | null {
  const wanted = segmentsOf(template);
  if (wanted.length !== path.length) return null;
  let fit = '';
  for (const [i, segment] of wanted.entries()) {
    if (segment.startsWith(':')) fit += '0';
    else if (segment === path[i]) fit += '1';
    else return null;
  }
  return fit;
}

/** The contract's keyed route that a request of `method` to `path` reaches, if any. */
function keyedRouteAt(method: string, path: string): ContractRoute | null {
  const segments = segmentsOf(path);
  let best: { route: ContractRoute; fit: string } | null = null;
  for (const route of Object.values(apiRoutes) as ContractRoute[]) {
    if (route.method !== method.toUpperCase()) continue;
    const fit = fitOf(route.path, segments);
    if (fit !== null && (best === null || fit > best.fit)) best = { route, fit };
  }
  return best?.route.idempotent ? best.route : null;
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

  async function apiHeaders(placement?: Placement): Promise<Record<string, string>> {
    const headers: Record<string, string> = {};
    const token = await deps.auth.accessToken();
    if (token) headers['authorization'] = `Bearer ${token}`;
    const branch = placement ? placement.branchId : branchId;
    if (branch !== null) headers['x-branch-id'] = branch;
    headers[versionHeader] = deps.version;
    return headers;
  }

  // The access token that each answer's request carried, read on a 401.
  const carriedBy = new WeakMap<Response, string | null>();

  function routeUrl<R extends RouteRef>(route: R, ...rest: OptionsArg<R>): string {
    return buildUrl(deps.baseUrl, route, (rest[0] ?? {}) as LooseOptions).url;
  }

  async function send(method: HttpMethod, url: string, options: LooseOptions): Promise<Response> {
    const headers: Record<string, string> = await apiHeaders(options.placement);
    let body: string | undefined;
    if (options.json !== undefined && method !== 'GET' && method !== 'HEAD') {
      headers['Content-Type'] = 'application/json';
      body = JSON.stringify(options.json);
    }
    if (options.idempotencyKey !== undefined) headers[IDEMPOTENCY_KEY_HEADER] = options.idempotencyKey;
    Object.assign(headers, options.headers);
    // Never answered from the browser's cache, nor held behind an identical
    // request of another user that the cache is waiting for.
    const init: RequestInit = { method, headers, cache: 'no-store' };
    if (body !== undefined) init.body = body;
    if (options.signal) init.signal = options.signal;
    const token = headers['authorization']?.replace(/^Bearer /, '') ?? null;
    const response = await fetchWithTimeout(url, init);
    carriedBy.set(response, token);
    return response;
  }

  function apiClient<R extends RouteRef>(route: R, ...rest: OptionsArg<R>): ApiResponse<AnswerFor<R>> {
    const options = (rest[0] ?? {}) as LooseOptions;
    // Formed before anything is sent, so a call the program got wrong throws
    // here instead of passing for a network failure.
    const { method, path, url } = buildUrl(deps.baseUrl, route, options);
    // A booking sent without a key could be booked twice by a retry, however its route is written.
    const keyed: ContractRoute | null =
      typeof route === 'string' ? keyedRouteAt(method, path.split(/[?#]/)[0]!) : route.idempotent ? route : null;
    if (keyed && !options.idempotencyKey) {
      throw new TypeError(`missing idempotency key for ${keyed.method} ${keyed.path}`);
    }
    return send(method, url, options);
  }

  async function callApi<A>(pending: ApiResponse<A>): Promise<A> {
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
      return (text === '' ? null : JSON.parse(text)) as A;
    }
    if (response.status === 401) {
      // A request still under way when its user signed out may answer 401
      // after someone else signed in: it ends only the session it carried.
      void deps.auth.signOutLocal(carriedBy.get(response) ?? null).catch(() => undefined);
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
    placement: () => ({ branchId }),
  };
}
