import { randomBytes, randomInt } from 'node:crypto';
import { Hono, type Context } from 'hono';
import { personName } from '../../../../apps/desktop/domain/contract/index.ts';
import type { Bus } from '../bus.ts';
import type { Store } from '../store/store.ts';
import type { AuthSessionRecord, UserRecord } from '../store/types.ts';
import { hashPassword, verifyPassword } from './passwords.ts';
import type { TokenSigner } from './tokens.ts';

/**
 * The sign-in service stand-in, under /auth/v1 as the hosted service's client
 * library calls it: password and refresh-token grants, sign-up, the recovery
 * code by e-mail (no mail leaves the machine: the code is logged and kept for
 * the test hook), the code check, the user read and update, and sign-out.
 *
 * Error answers carry the service's machine codes the client maps to its
 * Turkish messages; the body names the code twice ("code" for clients that
 * read the API-version header, "error_code" for those that cannot see it
 * across origins).
 */

export interface AuthOptions {
  publishableKey: string;
  /** Seconds within which a second reset code for the same address is refused. */
  resetCodeIntervalSeconds: number;
  resetCodeTtlSeconds: number;
  minPasswordLength: number;
  log: (line: string) => void;
  /**
   * When each address's recent code checks came, right or wrong; a new code
   * does not clear them. Kept outside the state, which a refused check rolls
   * back, and handed in so that the test hooks' reset can clear it too.
   */
  codeChecks: Map<string, number[]>;
}

const API_VERSION = '2024-01-01';
/**
 * Code checks per address within the window, right or wrong, before the next is refused: the hosted
 * service limits its verify endpoint so, and a six-digit code cannot be guessed within its life.
 */
const CODE_CHECKS = 30;
const CODE_CHECK_WINDOW_SECONDS = 300;
/** How long a replaced refresh token is still honoured (two tabs refreshing at once). */
const REFRESH_REUSE_SECONDS = 10;
const EMAIL_PATTERN = /^[a-z0-9_'+\-.]+@([a-z0-9][a-z0-9-]*\.)+[a-z]{2,}$/;

class AuthError extends Error {
  constructor(
    readonly status: 400 | 401 | 403 | 404 | 413 | 422 | 429,
    readonly code: string,
    message: string,
    readonly extra: Record<string, unknown> = {},
  ) {
    super(message);
  }
}

function authErrorResponse(c: Context, error: AuthError) {
  c.header('X-Supabase-Api-Version', API_VERSION);
  return c.json(
    { code: error.code, error_code: error.code, msg: error.message, message: error.message, ...error.extra },
    error.status,
  );
}

/**
 * The hosted service's refusal of a call without the project's key (or a
 * token it signed), or null. It only reads, so the door of a write asks it
 * too, before the body is read.
 */
export async function serviceKeyRefusal(
  c: Context,
  store: Store,
  signer: TokenSigner,
  publishableKey: string,
): Promise<Response | null> {
  const key = c.req.header('apikey') ?? bearer(c.req.header('authorization'));
  if (!key) {
    return c.json(
      { message: 'No API key found in request', hint: 'No `apikey` request header or url param was found.' },
      401,
    );
  }
  if (key !== publishableKey && !(await signer.verify(key, store.now()))) {
    return c.json(
      { message: 'Invalid API key', hint: 'Double check your Supabase `anon` or `service_role` API key.' },
      401,
    );
  }
  return null;
}

/** The hosted service's refusal of a body larger than it takes. */
export function serviceTooLarge(c: Context, limit: number) {
  return authErrorResponse(c, new AuthError(413, 'request_too_large', `Request body larger than ${limit} bytes`));
}

export function normalizeEmail(email: unknown): string | null {
  if (typeof email !== 'string') return null;
  const value = email.trim().toLowerCase();
  return EMAIL_PATTERN.test(value) && !value.includes('..') ? value : null;
}

/** The user as the hosted service describes it. */
export function serviceUser(user: UserRecord) {
  return {
    id: user.id,
    aud: 'authenticated',
    role: 'authenticated',
    email: user.email,
    email_confirmed_at: user.createdAt,
    phone: '',
    confirmed_at: user.createdAt,
    last_sign_in_at: user.lastActivity ?? user.createdAt,
    app_metadata: { provider: 'email', providers: ['email'] },
    user_metadata: { full_name: user.name, ...(user.phone ? { phone: user.phone } : {}) },
    identities: [],
    created_at: user.createdAt,
    updated_at: user.lastActivity ?? user.createdAt,
    is_anonymous: false,
  };
}

/**
 * A person's name in the user data, checked as the API checks the profile's
 * name (it is printed on receipts).
 */
function checkedName(value: unknown): string {
  const checked = personName().safeParse(value);
  if (!checked.success)
    throw new AuthError(
      400,
      'validation_failed',
      `full_name: ${checked.error.issues.map((i) => i.message).join(', ')}`,
    );
  return checked.data;
}

/** The name of an update's user data; a missing or blank one leaves the stored name as it is. */
function updatedName(data: unknown): string | undefined {
  const value = data && typeof data === 'object' ? (data as Record<string, unknown>).full_name : undefined;
  if (typeof value !== 'string' || !value.trim()) return undefined;
  return checkedName(value);
}

function newRefreshToken() {
  return randomBytes(24).toString('base64url');
}

export function authRoutes(store: Store, signer: TokenSigner, bus: Bus, options: AuthOptions) {
  const app = new Hono();
  const { codeChecks } = options;

  app.onError((error, c) => {
    if (error instanceof AuthError) return authErrorResponse(c, error);
    throw error;
  });

  // The hosted service refuses every call without the project's key.
  app.use('*', async (c, next) => {
    if (c.req.method === 'OPTIONS') return next();
    return (await serviceKeyRefusal(c, store, signer, options.publishableKey)) ?? next();
  });

  async function sessionAnswer(user: UserRecord, session: AuthSessionRecord) {
    const now = store.now();
    const { token, expiresAt } = await signer.sign(user, session.id, now);
    return {
      access_token: token,
      token_type: 'bearer',
      expires_in: signer.lifetimeSeconds,
      expires_at: expiresAt,
      refresh_token: session.refreshToken,
      user: serviceUser(user),
    };
  }

  function openSession(user: UserRecord): AuthSessionRecord {
    const session: AuthSessionRecord = {
      id: store.newId(),
      userId: user.id,
      createdAt: store.nowIso(),
      refreshToken: newRefreshToken(),
      previousRefreshToken: null,
      rotatedAt: null,
      revokedAt: null,
    };
    store.state.authSessions.push(session);
    user.lastActivity = store.nowIso();
    return session;
  }

  /** Ends the user's live sessions that `which` picks. */
  function endSessions(userId: string, which: (session: AuthSessionRecord) => boolean) {
    const at = store.nowIso();
    for (const s of store.state.authSessions) if (s.userId === userId && !s.revokedAt && which(s)) s.revokedAt = at;
  }

  function findUserByEmail(email: string) {
    return store.state.users.find((u) => u.email === email);
  }

  async function body(c: Context): Promise<Record<string, unknown>> {
    try {
      const parsed: unknown = await c.req.json();
      return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : {};
    } catch {
      throw new AuthError(400, 'bad_json', 'Could not parse request body as JSON');
    }
  }

  /** The signed-in user and session of a bearer access token. */
  async function requireSession(c: Context) {
    const token = bearer(c.req.header('authorization'));
    const claims = token ? await signer.verify(token, store.now()) : null;
    if (!claims)
      throw new AuthError(
        401,
        'bad_jwt',
        'invalid JWT: unable to parse or verify signature, token is expired or invalid',
      );
    const session = store.state.authSessions.find((s) => s.id === claims.sessionId && s.userId === claims.sub);
    if (!session || session.revokedAt)
      throw new AuthError(403, 'session_not_found', 'Session from session_id claim in JWT does not exist');
    const user = store.state.users.find((u) => u.id === claims.sub);
    if (!user) throw new AuthError(403, 'user_not_found', 'User from sub claim in JWT does not exist');
    return { user, session };
  }

  function checkPassword(password: unknown): string {
    if (typeof password !== 'string' || password.length < options.minPasswordLength) {
      throw new AuthError(
        422,
        'weak_password',
        `Password should be at least ${options.minPasswordLength} characters.`,
        {
          weak_password: { reasons: ['length'] },
        },
      );
    }
    return password;
  }

  app.post('/token', async (c) => {
    const grant = c.req.query('grant_type');
    const input = await body(c);
    if (grant === 'password') {
      const email = normalizeEmail(input.email);
      const password = typeof input.password === 'string' ? input.password : '';
      const user = email ? findUserByEmail(email) : undefined;
      // One answer for an unknown address and a wrong password: no account enumeration.
      if (!user || !verifyPassword(password, user.passwordHash)) {
        throw new AuthError(400, 'invalid_credentials', 'Invalid login credentials');
      }
      if (user.deletionRequestedAt) throw new AuthError(400, 'user_banned', 'User is banned');
      return store.transactionAsync(async () => c.json(await sessionAnswer(user, openSession(user))));
    }
    if (grant === 'refresh_token') {
      const token = typeof input.refresh_token === 'string' ? input.refresh_token : '';
      const now = store.now();
      const session = store.state.authSessions.find(
        (s) =>
          !s.revokedAt &&
          token.length > 0 &&
          (s.refreshToken === token ||
            (s.previousRefreshToken === token &&
              s.rotatedAt !== null &&
              now.getTime() - Date.parse(s.rotatedAt) <= REFRESH_REUSE_SECONDS * 1000)),
      );
      if (!session)
        throw new AuthError(400, 'refresh_token_not_found', 'Invalid Refresh Token: Refresh Token Not Found');
      const user = store.state.users.find((u) => u.id === session.userId);
      if (!user || user.deletionRequestedAt)
        throw new AuthError(400, 'refresh_token_not_found', 'Invalid Refresh Token: Refresh Token Not Found');
      return store.transactionAsync(async () => {
        if (session.refreshToken === token) {
          session.previousRefreshToken = token;
          session.refreshToken = newRefreshToken();
          session.rotatedAt = store.nowIso();
        }
        user.lastActivity = store.nowIso();
        return c.json(await sessionAnswer(user, session));
      });
    }
    throw new AuthError(400, 'unsupported_grant_type', 'unsupported_grant_type');
  });

  app.post('/signup', async (c) => {
    const input = await body(c);
    const email = normalizeEmail(input.email);
    if (!email) throw new AuthError(400, 'email_address_invalid', 'Email address is invalid');
    const password = checkPassword(input.password);
    if (findUserByEmail(email)) throw new AuthError(422, 'user_already_exists', 'User already registered');
    const data = (input.data && typeof input.data === 'object' ? input.data : {}) as Record<string, unknown>;
    // Every account has a name the profile would take: a missing or blank one is refused, not stored empty.
    const name = checkedName(data.full_name);
    const phone = typeof data.phone === 'string' && /^\+\d{8,15}$/.test(data.phone) ? data.phone : null;
    return store.transactionAsync(async () => {
      const user: UserRecord = {
        id: store.newId(),
        email,
        passwordHash: hashPassword(password),
        name,
        phone,
        isPlatformAdmin: false,
        isPlatformSales: false,
        createdAt: store.nowIso(),
        lastActivity: null,
        deletionRequestedAt: null,
      };
      store.state.users.push(user);
      // Addresses are taken as confirmed: the new user is signed in at once.
      return c.json(await sessionAnswer(user, openSession(user)));
    });
  });

  app.post('/recover', async (c) => {
    const input = await body(c);
    const email = normalizeEmail(input.email);
    if (!email) throw new AuthError(400, 'email_address_invalid', 'Email address is invalid');
    const now = store.now();
    const previous = store.state.resetCodes.find((r) => r.email === email);
    if (previous && now.getTime() - Date.parse(previous.sentAt) < options.resetCodeIntervalSeconds * 1000) {
      throw new AuthError(
        429,
        'over_email_send_rate_limit',
        `For security purposes, you can only request this after ${options.resetCodeIntervalSeconds} seconds.`,
      );
    }
    const user = findUserByEmail(email);
    // The answer is the same for unknown addresses; only a known one gets a code.
    if (user && !user.deletionRequestedAt) {
      store.transaction(() => {
        store.state.resetCodes = store.state.resetCodes.filter((r) => r.email !== email);
        const code = String(randomInt(0, 1_000_000)).padStart(6, '0');
        store.state.resetCodes.push({
          email,
          code,
          sentAt: now.toISOString(),
          expiresAt: new Date(now.getTime() + options.resetCodeTtlSeconds * 1000).toISOString(),
          usedAt: null,
        });
        options.log(`password reset code for ${email}: ${code} (no e-mail is sent by this stand-in)`);
      });
    }
    return c.json({});
  });

  app.post('/verify', async (c) => {
    const input = await body(c);
    const email = normalizeEmail(input.email);
    const token = typeof input.token === 'string' ? input.token.trim() : '';
    if (input.type !== 'recovery' && input.type !== 'email') {
      throw new AuthError(400, 'validation_failed', 'Verify requires a verification type');
    }
    const now = store.now();
    const record = store.state.resetCodes.find((r) => r.email === email);
    if (record) {
      // Counted only where there is a code to guess.
      const since = now.getTime() - CODE_CHECK_WINDOW_SECONDS * 1000;
      const recent = (codeChecks.get(record.email) ?? []).filter((at) => at > since);
      if (recent.length >= CODE_CHECKS) {
        codeChecks.set(record.email, recent);
        throw new AuthError(429, 'over_request_rate_limit', 'Request rate limit reached');
      }
      codeChecks.set(record.email, [...recent, now.getTime()]);
    }
    if (!email || !record || record.usedAt || record.code !== token || Date.parse(record.expiresAt) <= now.getTime()) {
      throw new AuthError(403, 'otp_expired', 'Token has expired or is invalid');
    }
    const user = findUserByEmail(email);
    if (!user || user.deletionRequestedAt) throw new AuthError(403, 'otp_expired', 'Token has expired or is invalid');
    return store.transactionAsync(async () => {
      record.usedAt = now.toISOString();
      return c.json(await sessionAnswer(user, openSession(user)));
    });
  });

  app.get('/user', async (c) => {
    const { user } = await requireSession(c);
    return c.json(serviceUser(user));
  });

  app.put('/user', async (c) => {
    const { user, session } = await requireSession(c);
    const input = await body(c);
    const answer = await store.transactionAsync(async () => {
      if (input.password !== undefined) {
        const password = checkPassword(input.password);
        if (verifyPassword(password, user.passwordHash)) {
          throw new AuthError(422, 'same_password', 'New password should be different from the old password.');
        }
        user.passwordHash = hashPassword(password);
        // A new password shuts out whoever held the old one: every other
        // session ends (a reset's included), the one that changed it goes on.
        endSessions(user.id, (s) => s.id !== session.id);
      }
      const name = updatedName(input.data);
      if (name !== undefined) user.name = name;
      user.lastActivity = store.nowIso();
      return c.json(serviceUser(user));
    });
    // What was opened with the old password closes, this session's sockets included: they open again with it.
    if (input.password !== undefined) bus.emit('password-changed', { userId: user.id });
    return answer;
  });

  app.post('/logout', async (c) => {
    const { user, session } = await requireSession(c);
    const scope = c.req.query('scope') ?? 'global';
    store.transaction(() =>
      endSessions(user.id, (s) => {
        const mine = s.id === session.id;
        return scope === 'global' || (scope === 'local' && mine) || (scope === 'others' && !mine);
      }),
    );
    return c.body(null, 204);
  });

  app.get('/settings', (c) =>
    c.json({
      external: { email: true, phone: false },
      disable_signup: false,
      mailer_autoconfirm: true,
      phone_autoconfirm: false,
    }),
  );

  app.notFound((c) => authErrorResponse(c, new AuthError(404, 'not_found', 'Not found')));

  return app;
}

export function bearer(header: string | undefined): string | null {
  if (!header) return null;
  const match = /^Bearer\s+(\S+)$/i.exec(header);
  return match ? match[1]! : null;
}
