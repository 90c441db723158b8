import { describe, expect, it } from 'vitest';
import { DEMO_PUBLISHABLE_KEY } from '../src/options.ts';
import type { StandIn } from '../src/app.ts';
import { authCall, client, DEMO_ACCOUNTS, NOW, read, signIn, standIn } from './helpers.ts';

describe('password sign-in', () => {
  it('answers a session whose token opens the API', async () => {
    const s = standIn();
    const session = await signIn(s, 'owner');
    expect(session.expires_at).toBe(Math.floor(NOW.getTime() / 1000) + 3600);
    const me = await client(s, session.access_token).get('/v1/me');
    expect(me.status).toBe(200);
    expect(me.body.user.email).toBe(DEMO_ACCOUNTS.owner.email);
    expect(me.body.memberships).toEqual([{ shopId: expect.any(String), shopName: 'Tekno GSM', role: 'owner' }]);
  });

  it.each([
    ['a wrong password', { email: DEMO_ACCOUNTS.owner.email, password: 'wrong-password' }],
    ['an unknown address', { email: 'nobody@ulmora.test', password: 'whatever1' }],
  ])('refuses %s with invalid_credentials, in both code members', async (_, credentials) => {
    const answer = await authCall(standIn(), '/token?grant_type=password', credentials);
    expect(answer.status).toBe(400);
    expect(answer.body).toMatchObject({ code: 'invalid_credentials', error_code: 'invalid_credentials' });
    expect(answer.headers.get('x-supabase-api-version')).toBe('2024-01-01');
  });

  it('takes the address in any case and with blanks around it', async () => {
    const answer = await authCall(standIn(), '/token?grant_type=password', {
      email: '  SAHIP@ulmora.test ',
      password: DEMO_ACCOUNTS.owner.password,
    });
    expect(answer.status).toBe(200);
  });

  it("refuses calls without the project key, and with a key that is not the project's", async () => {
    const s = standIn();
    const body = JSON.stringify({ email: DEMO_ACCOUNTS.owner.email, password: DEMO_ACCOUNTS.owner.password });
    const missing = await read(
      await s.app.request('/auth/v1/token?grant_type=password', {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body,
      }),
    );
    const wrong = await read(
      await s.app.request('/auth/v1/token?grant_type=password', {
        method: 'POST',
        headers: { apikey: 'sb_publishable_someone_elses_key_0000000000000', 'content-type': 'application/json' },
        body,
      }),
    );
    expect([missing.status, wrong.status]).toEqual([401, 401]);
  });
});

describe('tokens and refresh', () => {
  it('an expired access token is refused with 401 until it is refreshed', async () => {
    const s = standIn();
    const session = await signIn(s, 'staff');
    s.store.setNow(new Date(NOW.getTime() + 3601_000));
    const stale = await client(s, session.access_token).get('/v1/me');
    expect(stale.status).toBe(401);
    expect(stale.body).toEqual({ error: { code: 'unauthorized' } });

    const refreshed = await authCall(s, '/token?grant_type=refresh_token', { refresh_token: session.refresh_token });
    expect(refreshed.status).toBe(200);
    expect(refreshed.body.refresh_token).not.toBe(session.refresh_token);
    expect((await client(s, refreshed.body.access_token).get('/v1/me')).status).toBe(200);
  });

  it('a replaced refresh token works for a few seconds only (two tabs refreshing at once)', async () => {
    const s = standIn();
    const session = await signIn(s, 'staff');
    const first = await authCall(s, '/token?grant_type=refresh_token', { refresh_token: session.refresh_token });
    expect(first.status).toBe(200);
    const racing = await authCall(s, '/token?grant_type=refresh_token', { refresh_token: session.refresh_token });
    expect(racing.status).toBe(200);
    s.store.setNow(new Date(NOW.getTime() + 60_000));
    const late = await authCall(s, '/token?grant_type=refresh_token', { refresh_token: session.refresh_token });
    expect(late.body.code).toBe('refresh_token_not_found');
  });

  it('rejects a token signed with another key', async () => {
    const other = standIn({ jwtSecret: 'another-secret-of-at-least-32-chars!!' });
    const session = await signIn(other, 'owner');
    const answer = await client(standIn(), session.access_token).get('/v1/me');
    expect(answer.status).toBe(401);
  });

  it('sign-out ends the session: its token and its refresh token stop working', async () => {
    const s = standIn();
    const session = await signIn(s, 'owner');
    const out = await read(
      await s.app.request('/auth/v1/logout?scope=global', {
        method: 'POST',
        headers: { apikey: DEMO_PUBLISHABLE_KEY, authorization: `Bearer ${session.access_token}` },
      }),
    );
    expect(out.status).toBe(204);
    expect((await client(s, session.access_token).get('/v1/me')).status).toBe(401);
    expect(
      (await authCall(s, '/token?grant_type=refresh_token', { refresh_token: session.refresh_token })).body.code,
    ).toBe('refresh_token_not_found');
  });
});

describe('a new password', () => {
  /** The session that changes the password: by password sign-in, or by a reset code. */
  const roads = {
    'a change': async (s: StandIn) => signIn(s, 'staff'),
    'a reset': async (s: StandIn) => {
      const email = DEMO_ACCOUNTS.staff.email;
      await authCall(s, '/recover', { email });
      const { code } = (await read(await s.app.request(`/__test/reset-code?email=${email}`))).body;
      return (await authCall(s, '/verify', { email, token: code, type: 'recovery' })).body as Awaited<
        ReturnType<typeof signIn>
      >;
    },
  };

  it.each(Object.entries(roads))(
    "by %s ends the account's other sessions; the one that set it goes on",
    async (_, road) => {
      const s = standIn();
      const others = [await signIn(s, 'staff'), await signIn(s, 'staff')];
      const stranger = await signIn(s, 'owner');
      const changer = await road(s);
      const changed = await read(
        await s.app.request('/auth/v1/user', {
          method: 'PUT',
          headers: {
            apikey: DEMO_PUBLISHABLE_KEY,
            authorization: `Bearer ${changer.access_token}`,
            'content-type': 'application/json',
          },
          body: JSON.stringify({ password: 'yepyeni-sifre' }),
        }),
      );
      expect(changed.status).toBe(200);

      const works = async (session: { access_token: string; refresh_token: string }) => [
        (await client(s, session.access_token).get('/v1/me')).status,
        (await authCall(s, '/token?grant_type=refresh_token', { refresh_token: session.refresh_token })).status,
      ];
      for (const other of others) expect(await works(other)).toEqual([401, 400]);
      expect(await works(changer)).toEqual([200, 200]);
      // Another account's sessions are not its business.
      expect(await works(stranger)).toEqual([200, 200]);
    },
  );
});

describe('sign-up', () => {
  it('creates the account signed in, with the name and phone of the user data', async () => {
    const s = standIn();
    const answer = await authCall(s, '/signup', {
      email: 'Yeni.Kisi@Example.com',
      password: 'uzun-sifre',
      data: { full_name: 'Yeni Kişi', phone: '+905321110000' },
    });
    expect(answer.status).toBe(200);
    const me = await client(s, answer.body.access_token).get('/v1/me');
    expect(me.body).toEqual({
      user: {
        id: answer.body.user.id,
        email: 'yeni.kisi@example.com',
        name: 'Yeni Kişi',
        phone: '+905321110000',
        isPlatformAdmin: false,
        isPlatformSales: false,
      },
      memberships: [],
    });
  });

  it.each([
    ['an existing address', { email: DEMO_ACCOUNTS.staff.email, password: 'uzun-sifre' }, 422, 'user_already_exists'],
    ['a short password', { email: 'kisa@example.com', password: '1234567' }, 422, 'weak_password'],
    ['a malformed address', { email: 'not-an-address', password: 'uzun-sifre' }, 400, 'email_address_invalid'],
  ])('refuses %s', async (_, body, status, code) => {
    const answer = await authCall(standIn(), '/signup', body);
    expect(answer.status).toBe(status);
    expect(answer.body.code).toBe(code);
  });

  // The profile refuses each of these names, so no account may start with one.
  it.each([
    ['no user data', undefined],
    ['no name', { phone: '+905321110000' }],
    ['an empty name', { full_name: '' }],
    ['a name of one space', { full_name: ' ' }],
    ['a name of byte-order marks', { full_name: '\ufeff\ufeff' }],
    ['a name of no-break spaces', { full_name: '\u00a0\u00a0\u00a0' }],
    ['a name of combining marks', { full_name: '\u0301\u0308' }],
    ['a name of blank braille cells', { full_name: '\u2800 \u2800' }],
    ['a name that is not text', { full_name: 42 }],
  ])('refuses %s and opens no account', async (_, data) => {
    const s = standIn();
    const email = 'adsiz@example.com';
    const answer = await authCall(s, '/signup', { email, password: 'uzun-sifre', ...(data ? { data } : {}) });
    expect([answer.status, answer.body.code]).toEqual([400, 'validation_failed']);
    expect(s.store.state.users.some((u) => u.email === email)).toBe(false);
  });
});

describe('password reset by code', () => {
  it('sends a code readable by the test hook; the code signs in once and lets the password change', async () => {
    const s = standIn();
    const email = DEMO_ACCOUNTS.staff.email;
    expect((await authCall(s, '/recover', { email })).status).toBe(200);
    const { code } = (await read(await s.app.request(`/__test/reset-code?email=${email}`))).body;
    expect(code).toMatch(/^[0-9]{6}$/);

    const wrong = await authCall(s, '/verify', {
      email,
      token: code === '000000' ? '111111' : '000000',
      type: 'recovery',
    });
    expect(wrong.status).toBe(403);
    expect(wrong.body.code).toBe('otp_expired');

    const verified = await authCall(s, '/verify', { email, token: code, type: 'recovery' });
    expect(verified.status).toBe(200);
    const again = await authCall(s, '/verify', { email, token: code, type: 'recovery' });
    expect(again.body.code).toBe('otp_expired');

    const update = async (password: string) =>
      read(
        await s.app.request('/auth/v1/user', {
          method: 'PUT',
          headers: {
            apikey: DEMO_PUBLISHABLE_KEY,
            authorization: `Bearer ${verified.body.access_token}`,
            'content-type': 'application/json',
          },
          body: JSON.stringify({ password }),
        }),
      );
    expect((await update(DEMO_ACCOUNTS.staff.password)).body.code).toBe('same_password');
    expect((await update('yeni-sifre-123')).status).toBe(200);
    expect((await authCall(s, '/token?grant_type=password', { email, password: 'yeni-sifre-123' })).status).toBe(200);
    expect(
      (await authCall(s, '/token?grant_type=password', { email, password: DEMO_ACCOUNTS.staff.password })).status,
    ).toBe(400);
  });

  it('a code expires, and a second request within the interval is refused', async () => {
    const s = standIn();
    const email = DEMO_ACCOUNTS.manager.email;
    await authCall(s, '/recover', { email });
    expect((await authCall(s, '/recover', { email })).body.code).toBe('over_email_send_rate_limit');
    const { code } = (await read(await s.app.request(`/__test/reset-code?email=${email}`))).body;
    s.store.setNow(new Date(NOW.getTime() + 3601_000));
    expect((await authCall(s, '/verify', { email, token: code, type: 'recovery' })).body.code).toBe('otp_expired');
  });

  it('refuses code checks past the limit, right or wrong, until the window has passed', async () => {
    const s = standIn();
    const email = DEMO_ACCOUNTS.owner.email;
    const codeOf = async () => (await read(await s.app.request(`/__test/reset-code?email=${email}`))).body.code;
    const check = async (token: string) => authCall(s, '/verify', { email, token, type: 'recovery' });
    await authCall(s, '/recover', { email });
    const code = await codeOf();
    const wrong = code === '000000' ? '111111' : '000000';
    for (let i = 0; i < 30; i++) expect((await check(wrong)).body.code).toBe('otp_expired');
    const refused = await check(code);
    expect(refused.status).toBe(429);
    expect(refused.body.code).toBe('over_request_rate_limit');

    // A new code gives no fresh count.
    s.store.setNow(new Date(NOW.getTime() + 31_000));
    expect((await authCall(s, '/recover', { email })).status).toBe(200);
    expect((await check(await codeOf())).body.code).toBe('over_request_rate_limit');

    s.store.setNow(new Date(NOW.getTime() + 301_000));
    const verified = await check(await codeOf());
    expect(verified.status).toBe(200);
    expect(verified.body.access_token).toEqual(expect.any(String));
  });

  it('a reset of the stand-in forgets the code checks counted before it', async () => {
    const s = standIn();
    const email = DEMO_ACCOUNTS.owner.email;
    const check = async (token: string) => authCall(s, '/verify', { email, token, type: 'recovery' });
    const codeOf = async () => (await read(await s.app.request(`/__test/reset-code?email=${email}`))).body.code;
    await authCall(s, '/recover', { email });
    const wrong = (await codeOf()) === '000000' ? '111111' : '000000';
    for (let i = 0; i < 30; i++) await check(wrong);
    expect((await check(wrong)).body.code).toBe('over_request_rate_limit');

    expect((await read(await s.app.request('/__test/reset', { method: 'POST', body: '{}' }))).status).toBe(200);
    expect((await authCall(s, '/recover', { email })).status).toBe(200);
    expect((await check(await codeOf())).status).toBe(200);
  });

  it('answers an unknown address like a known one, without making a code', async () => {
    const s = standIn();
    expect((await authCall(s, '/recover', { email: 'nobody@ulmora.test' })).status).toBe(200);
    expect((await read(await s.app.request('/__test/reset-code?email=nobody@ulmora.test'))).status).toBe(404);
  });
});
