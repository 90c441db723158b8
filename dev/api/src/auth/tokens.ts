import { jwtVerify, SignJWT } from 'jose';
import type { UserRecord } from '../store/types.ts';

export interface AccessClaims {
  sub: string;
  sessionId: string;
  /** When the token expires, in seconds since the epoch. */
  expiresAt: number;
}

/**
 * Signs and checks the access tokens (HS256 JWTs shaped like the hosted
 * service's: sub, email, role, aud "authenticated", session_id, exp). The
 * client decodes them only to read `exp`; the stand-in's own routes verify
 * the signature and the expiry.
 */
export class TokenSigner {
  private readonly key: Uint8Array;

  constructor(
    secret: string,
    readonly lifetimeSeconds: number,
  ) {
    this.key = new TextEncoder().encode(secret);
  }

  async sign(user: UserRecord, sessionId: string, now: Date): Promise<{ token: string; expiresAt: number }> {
    const issuedAt = Math.floor(now.getTime() / 1000);
    const expiresAt = issuedAt + this.lifetimeSeconds;
    const token = await new SignJWT({
      email: user.email,
      phone: '',
      role: 'authenticated',
      aal: 'aal1',
      amr: [{ method: 'password', timestamp: issuedAt }],
      session_id: sessionId,
      is_anonymous: false,
      app_metadata: { provider: 'email', providers: ['email'] },
      user_metadata: { full_name: user.name, ...(user.phone ? { phone: user.phone } : {}) },
    })
      .setProtectedHeader({ alg: 'HS256', typ: 'JWT' })
      .setSubject(user.id)
      .setAudience('authenticated')
      .setIssuedAt(issuedAt)
      .setExpirationTime(expiresAt)
      .sign(this.key);
    return { token, expiresAt };
  }

  /** The token's subject and session, or null when the token is malformed, forged or expired at `now`. */
  async verify(token: string, now: Date): Promise<AccessClaims | null> {
    try {
      const { payload } = await jwtVerify(token, this.key, {
        algorithms: ['HS256'],
        audience: 'authenticated',
        currentDate: now,
      });
      if (typeof payload.sub !== 'string' || typeof payload.session_id !== 'string' || typeof payload.exp !== 'number')
        return null;
      return { sub: payload.sub, sessionId: payload.session_id, expiresAt: payload.exp };
    } catch {
      return null;
    }
  }
}
