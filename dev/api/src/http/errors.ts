import type { Context } from 'hono';
import type { ApiErrorCode } from '../../../../apps/desktop/domain/errors.ts';
import type { ContentfulStatusCode } from 'hono/utils/http-status';

/**
 * A refusal of the API: an error code from the catalogue the client maps to
 * its Turkish sentences, the HTTP status it travels with, and optional data.
 * Thrown anywhere inside a handler and turned into the error body
 * {"error": {"code", "details"}} by the app's error handler.
 */
export class ApiFailure extends Error {
  constructor(
    readonly code: string,
    readonly status: ContentfulStatusCode,
    readonly details?: unknown,
    /**
     * The refusal is about who the caller is or what he may reach (his
     * sign-in, role, membership or branches, the shop closed), not about the
     * state of the records he names: a kept answer is withheld only for these.
     */
    readonly access = false,
  ) {
    super(code);
  }
}

/** A client that left before its body ended: nobody waits for the answer, and nothing went wrong here. */
export class ClientLeft extends Error {
  constructor() {
    super('the client left before its body ended');
  }
}

const statusOf: Record<string, ContentfulStatusCode> = {
  validation_failed: 400,
  unauthorized: 401,
  forbidden: 403,
  account_deleted: 403,
  not_found: 404,
  shop_not_found: 404,
  user_not_found: 404,
  shop_deleted: 410,
  app_outdated: 426,
  rate_limited: 429,
  rate_unavailable: 503,
  internal: 500,
};

/** Throws the refusal with the status that belongs to its code (409 for the business conflicts). */
export function fail(code: ApiErrorCode, details?: unknown): never {
  throw new ApiFailure(code, statusOf[code] ?? 409, details);
}

/** Throws a refusal of the caller's access (see `ApiFailure.access`) with the status of its code. */
export function deny(code: ApiErrorCode, details?: unknown): never {
  throw new ApiFailure(code, statusOf[code] ?? 409, details, true);
}

export function errorBody(code: string, details?: unknown) {
  return details === undefined ? { error: { code } } : { error: { code, details } };
}

export function sendFailure(c: Context, failure: ApiFailure) {
  return c.json(errorBody(failure.code, failure.details), failure.status);
}

/**
 * The app's error handler: a refusal as its error body, a client gone
 * mid-body in one line of the log, anything else logged with its stack and
 * answered `internal`.
 */
export function errorHandler(log: (line: string) => void) {
  return (error: Error, c: Context) => {
    if (error instanceof ApiFailure) return sendFailure(c, error);
    if (error instanceof ClientLeft) {
      log(`${c.req.method} ${c.req.path}: ${error.message}`);
      return c.json(errorBody('validation_failed', { issues: [{ path: [], message: error.message }] }), 400);
    }
    log(`internal error on ${c.req.method} ${c.req.path}: ${error.stack ?? error.message}`);
    return c.json(errorBody('internal'), 500);
  };
}
