import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { apiRoutes, DESKTOP_VERSION_HEADER } from '../../domain';
import { createAuth } from '../auth/createAuth';
import type { SessionStorage } from '../auth/sessionStorage';
import { ACCOUNTS, DEMO_KEY, startStandIn, type RunningStandIn } from '../records/testing/standIn';
import { createApi } from './createApi';
import { patiently } from '../testing/patience';

let standIn: RunningStandIn;
beforeAll(async () => {
  standIn = await startStandIn();
});
afterAll(() => standIn.stop());

function memoryStorage(): SessionStorage {
  const data = new Map<string, string>();
  return {
    getItem: (key) => data.get(key) ?? null,
    setItem: (key, value) => void data.set(key, value),
    removeItem: (key) => void data.delete(key),
  };
}

/**
 * The sign-in service's client and the API client as the page makes them,
 * over the stand-in; two of them over one storage are two tabs of a browser.
 */
function program(storage: SessionStorage = memoryStorage()) {
  const auth = createAuth({ supabaseUrl: standIn.url, supabaseKey: DEMO_KEY, storage });
  // The next request is held once it has its headers, until it is let go.
  let hold: { sent: () => void; release: Promise<void> } | null = null;
  const signOuts: Array<Promise<void>> = [];
  const api = createApi({
    baseUrl: standIn.url,
    version: '0.1.2',
    versionHeader: DESKTOP_VERSION_HEADER,
    auth: {
      accessToken: () => auth.accessToken(),
      signOutLocal: (token) => {
        const done = auth.signOutLocal(token);
        signOuts.push(done);
        return done;
      },
    },
    fetch: async (input, init) => {
      const held = hold;
      hold = null;
      if (held) {
        held.sent();
        await held.release;
      }
      return fetch(input, init);
    },
  });
  return {
    auth,
    api,
    /** Settles once every local sign-out that a refusal started has run its course. */
    signOutsSettled: () => Promise.all(signOuts),
    holdNext() {
      let sent!: () => void;
      let release!: () => void;
      const onTheWay = new Promise<void>((resolve) => (sent = resolve));
      hold = { sent, release: new Promise<void>((resolve) => (release = resolve)) };
      return { onTheWay, release };
    },
    async signIn(account: keyof typeof ACCOUNTS) {
      const { data, error } = await auth.client.signInWithPassword(ACCOUNTS[account]);
      expect(error).toBeNull();
      return data.user!.id;
    },
  };
}

/** Settles once the API refuses the token: a sign-out tells the service in the background. */
function endedAtTheService(token: string | null) {
  return vi.waitFor(async () => {
    const me = await fetch(`${standIn.url}/v1/me`, {
      headers: { authorization: `Bearer ${token}`, [DESKTOP_VERSION_HEADER]: '0.1.2' },
    });
    expect(me.status).toBe(401);
  }, patiently);
}

/** A clerk signed in, a request of his on its way (held until released) when he signs out. */
async function signedOutWithARequestOnItsWay() {
  const running = program();
  await running.signIn('staff');
  const held = running.holdNext();
  const late = running.api.callApi(running.api.apiClient(apiRoutes.getMe)).catch((error: unknown) => error);
  await held.onTheWay;
  const token = await running.auth.accessToken();
  await running.auth.signOut();
  return { ...running, held, late, token };
}

describe('a refused request on a computer that two people share', () => {
  it('a 401 of the previous user, answered after the next one signed in, leaves the next one signed in', async () => {
    // The clerk signs out (ending his session at the service) and a colleague signs in.
    const { auth, api, signOutsSettled, signIn, held, late, token } = await signedOutWithARequestOnItsWay();
    const colleague = await signIn('manager');
    // The service is told in the background; the late request goes once it has ended that session.
    await endedAtTheService(token);

    held.release();
    expect(await late).toMatchObject({ status: 401, code: 'unauthorized' });
    await signOutsSettled();
    expect((await auth.getSession())?.user.id).toBe(colleague);
    expect((await api.callApi(api.apiClient(apiRoutes.getMe))).user.id).toBe(colleague);
  });

  it('a 401 of the signed-in user still signs him out', async () => {
    const { auth, api, signOutsSettled, signIn } = program();
    await signIn('staff');
    // His session ends at the service (another computer signed him out everywhere).
    const token = (await auth.accessToken())!;
    const ended = await fetch(`${standIn.url}/auth/v1/logout?scope=global`, {
      method: 'POST',
      headers: { apikey: DEMO_KEY, authorization: `Bearer ${token}` },
    });
    expect(ended.ok).toBe(true);

    expect(await api.callApi(api.apiClient(apiRoutes.getMe)).catch((error: unknown) => error)).toMatchObject({
      status: 401,
    });
    await signOutsSettled();
    expect(await auth.getSession()).toBeNull();
  });
});

describe('two tabs of one browser over the one kept sign-in', () => {
  it('a tab signed out in the other is signed out at its next request, told that its session ended', async () => {
    const storage = memoryStorage();
    const first = program(storage);
    const second = program(storage);
    await first.signIn('staff');
    // The second tab opens signed in, as a reload would.
    expect((await second.auth.getSession())?.user.id).toBeDefined();
    const events: Array<string | null> = [];
    second.auth.onSessionChange((session) => events.push(session?.access_token ?? null));

    await first.auth.signOut();
    const refused = await second.api.callApi(second.api.apiClient(apiRoutes.getMe)).catch((error: unknown) => error);
    expect(refused).toMatchObject({ status: 401 });
    await second.signOutsSettled();
    expect(events).toEqual([null]);
    expect(second.auth.sessionExpired()).toBe(true);
  });

  it('a refusal that comes once the tab itself has signed out changes nothing', async () => {
    const { auth, signOutsSettled, held, late, token } = await signedOutWithARequestOnItsWay();
    const events: Array<string | null> = [];
    auth.onSessionChange((session) => events.push(session?.access_token ?? null));
    // The request on its way goes once the service has ended that session.
    await endedAtTheService(token);
    held.release();
    expect(await late).toMatchObject({ status: 401 });
    await signOutsSettled();
    expect(events).toEqual([]);
    // The sign-in screen says nothing of an ended session after a sign-out of the clerk's own.
    expect(auth.sessionExpired()).toBe(false);
  });
});
