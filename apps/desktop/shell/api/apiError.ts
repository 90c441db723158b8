/**
 * A failed API call. `status` is 0 when no answer arrived; `code` is the
 * API's error code, "network" for a transport failure or time-out, or
 * "internal" for an error answer without a code.
 */
export class ApiError extends Error {
  override name = 'ApiError';
  readonly status: number;
  readonly code: string;
  readonly details: unknown;

  constructor(status: number, code: string, details?: unknown) {
    super(code);
    this.status = status;
    this.code = code;
    this.details = details;
  }
}

export function isApiError(error: unknown): error is ApiError {
  return error instanceof ApiError;
}
