/**
 * One IMEI query against the e-Devlet portal's mobile API. The page cannot
 * reach the portal itself, so every request goes through the desktop host's
 * `edevlet_get` command; the portal answers "still running" for a while and
 * the query asks again, carrying the portal's session id as its cookie.
 */
import { z } from 'zod';
import { edevletGet, type EdevletReply } from '../../shell/native/commands';

/** The portal's mobile API; the desktop host admits only this address followed by "?p=imei-sorgulama&". */
export const EDEVLET_API_URL = 'https://m.turkiye.gov.tr/api.php';
/** No request of a query starts later than this after the query began. */
export const EDEVLET_QUERY_DEADLINE_MS = 10_000;
/** Pause between an unfinished reply and the next request. */
export const EDEVLET_POLL_MS = 900;
/** Requests per query. */
export const EDEVLET_REQUEST_LIMIT = 11;
/** The one error of a query that gave no answer, whatever the cause. */
export const IMEI_QUERY_UNAVAILABLE = 'imei_query_unavailable';

const SESSION_COOKIE = 'TURKIYESESSIONID';
// The portal's "still running" code while `asyncFinished` is false.
const STILL_RUNNING = 4;

/** One reply of the portal; members not listed are ignored, a reply that does not fit ends the query. */
export const edevletReplySchema = z.object({
  TURKIYESESSIONID: z.string().regex(/^[A-Za-z0-9_-]{1,128}$/),
  return: z.boolean(),
  login: z.number(),
  data: z
    .object({
      asyncFinished: z.boolean(),
      resultCode: z.number(),
      imei: z.string().optional(),
      durum: z.string().max(2000).optional(),
      markaModel: z.string().max(2000).optional(),
      kaynak: z.string().max(500).optional(),
      sorguTarihi: z.string().max(32).optional(),
    })
    .optional(),
});

/** What a finished query yields. */
export interface EdevletQueryResult {
  /** The register's status sentence exactly as received. */
  statusText: string;
  model: string | null;
  source: string | null;
  providerDate: string | null;
}

export interface EdevletRequestInit {
  signal: AbortSignal;
  redirect: 'manual';
  credentials: 'omit';
  headers: Record<string, string>;
}

export interface EdevletResponse {
  /** A 2xx status. */
  ok: boolean;
  status: number;
  json(): Promise<unknown>;
}

/** An HTTP GET of the shape the query needs; the program passes `EdevletFetchAdapter`. */
export type EdevletFetcher = (url: string, init: EdevletRequestInit) => Promise<EdevletResponse>;

function unavailable(): Error {
  return new Error(IMEI_QUERY_UNAVAILABLE);
}

/** Waits, but no longer than until the query is aborted. */
function pause(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    if (signal.aborted) return resolve();
    const done = () => {
      clearTimeout(timer);
      signal.removeEventListener('abort', done);
      resolve();
    };
    const timer = setTimeout(done, ms);
    signal.addEventListener('abort', done);
  });
}

/** The request URL of request number `r` (from 0): the first starts the query, the others ask after it. */
export function edevletQueryUrl(imei: string, r: number): string {
  return `${EDEVLET_API_URL}?p=imei-sorgulama&txtImei=${encodeURIComponent(imei)}${r > 0 ? '&async=1' : ''}`;
}

/**
 * Runs one query for one IMEI: at most 11 requests, 900 ms apart, none
 * started once 10 s have passed (a request already running still counts
 * when its reply is final). Fails with "imei_query_unavailable" on any
 * failure: a refused or non-2xx request, a reply that is no JSON or does not
 * fit, a portal that reports no login or another IMEI, or the deadline.
 */
export async function queryEdevletImei(imei: string, fetcher: EdevletFetcher): Promise<EdevletQueryResult> {
  const deadline = new AbortController();
  const timer = setTimeout(() => deadline.abort(), EDEVLET_QUERY_DEADLINE_MS);
  let session = '';
  try {
    for (let r = 0; r < EDEVLET_REQUEST_LIMIT && !deadline.signal.aborted; r++) {
      const headers: Record<string, string> = { accept: 'application/json' };
      if (session !== '') headers['cookie'] = `${SESSION_COOKIE}=${session}`;
      const response = await fetcher(edevletQueryUrl(imei, r), {
        signal: deadline.signal,
        redirect: 'manual',
        credentials: 'omit',
        headers,
      });
      if (!response.ok) break;
      const reply = edevletReplySchema.safeParse(await response.json());
      if (!reply.success) break;
      const { data } = reply.data;
      if (!reply.data.return || reply.data.login !== 0 || !data) break;
      session = reply.data.TURKIYESESSIONID;
      if (data.asyncFinished) {
        const durum = data.durum ?? '';
        if (data.resultCode === 0 && data.imei === imei && durum.trim() !== '') {
          return {
            statusText: durum,
            model: data.markaModel ?? null,
            source: data.kaynak ?? null,
            providerDate: data.sorguTarihi ?? null,
          };
        }
        break;
      }
      if (data.resultCode !== STILL_RUNNING) break;
      await pause(EDEVLET_POLL_MS, deadline.signal);
    }
  } catch {
    throw unavailable();
  } finally {
    clearTimeout(timer);
  }
  throw unavailable();
}

/** The session id a cookie header names, or null. */
function sessionOf(cookie: string | undefined): string | null {
  if (!cookie) return null;
  const match = /TURKIYESESSIONID=([A-Za-z0-9_-]+)/.exec(cookie);
  return match ? match[1]! : null;
}

/** Builds the request function over a `edevlet_get` command; the program uses `EdevletFetchAdapter`. */
export function createEdevletFetchAdapter(
  get: (url: string, session: string | null) => Promise<EdevletReply>,
): EdevletFetcher {
  return async (url, init) => {
    // A native request cannot be cancelled once sent; one not yet sent is not sent.
    if (init.signal.aborted) throw new DOMException('The query was aborted.', 'AbortError');
    const reply = await get(url, sessionOf(init.headers['cookie']));
    // The host follows no redirect, so a 3xx comes back as itself and fails the query.
    const status = reply.status < 200 || reply.status > 599 ? 502 : reply.status;
    const body = reply.body;
    return {
      ok: status >= 200 && status <= 299,
      status,
      json: async () => JSON.parse(body) as unknown,
    };
  };
}

/** The request function over the desktop host's `edevlet_get`. */
export const EdevletFetchAdapter: EdevletFetcher = createEdevletFetchAdapter(edevletGet);
