/**
 * Test equipment: stands in for `shell/api/api` in component tests, so that
 * the components call the stand-in API over real HTTP on the loopback
 * interface with a signed-in user's token. Point it with `target`.
 */
import { DESKTOP_VERSION_HEADER } from '../../../domain';
import { createApi } from '../../api/createApi';

export const target: { url: string; token: string | null } = { url: 'http://127.0.0.1:9', token: null };

/** Every request the components sent, in order: what the clerk's actions put on the wire. */
export const sent: Array<{ method: string; url: URL; headers: Record<string, string>; body: unknown }> = [];

/** The requests of `sent` whose answer (or failure) has come back. */
export const answered = new WeakSet<(typeof sent)[number]>();

/** Answers held back by `holdAnswers`. */
const holds: Array<{ match(url: URL): boolean; open: Promise<void>; asked(): void }> = [];

/**
 * Holds back the answers of the requests whose address `match` takes: the
 * stand-in answers them, but the components get them only once `release`
 * is called, as over a slow network. `requested` settles when the first of
 * them has been sent.
 */
export function holdAnswers(match: (url: URL) => boolean): { requested: Promise<void>; release(): void } {
  let release!: () => void;
  let asked!: () => void;
  const requested = new Promise<void>((resolve) => (asked = resolve));
  const hold = { match, open: new Promise<void>((resolve) => (release = resolve)), asked };
  holds.push(hold);
  return {
    requested,
    release: () => {
      const at = holds.indexOf(hold);
      if (at >= 0) holds.splice(at, 1);
      release();
    },
  };
}

const api = createApi({
  // Read at every request, so the stand-in's port may be chosen after this module loads.
  get baseUrl() {
    return target.url;
  },
  version: '0.1.2',
  fetch: (input, init = {}) => {
    const headers = { ...(init.headers as Record<string, string> | undefined) };
    const request = {
      method: init.method ?? 'GET',
      url: new URL(String(input)),
      headers,
      body: typeof init.body === 'string' ? JSON.parse(init.body) : undefined,
    };
    sent.push(request);
    const waits = holds.filter((hold) => hold.match(request.url));
    for (const hold of waits) hold.asked();
    return fetch(input, init)
      .then(async (response) => {
        await Promise.all(waits.map((hold) => hold.open));
        return response;
      })
      .finally(() => answered.add(request));
  },
  versionHeader: DESKTOP_VERSION_HEADER,
  auth: {
    accessToken: async () => target.token,
    signOutLocal: async (accessToken) => {
      if (target.token === accessToken) target.token = null;
    },
  },
});

export const apiClient = api.apiClient;
export const callApi = api.callApi;
export const apiHeaders = api.apiHeaders;
export const fetchWithTimeout = api.fetchWithTimeout;
export const setBranchHeader = api.setBranchHeader;
export const routeUrl = api.routeUrl;
export const placement = api.placement;
