/**
 * Helpers for the contract's tests: read a request type's answer as the cleaned
 * value or as the list of "path: message" issues.
 */
import type { z } from 'zod';

export const ID_A = '3f2b8c1e-4a5d-4e6f-8a7b-9c0d1e2f3a4b';
export const ID_B = '7d1e2f3a-5b6c-4d7e-9f80-a1b2c3d4e5f6';
export const ID_C = 'c0ffee00-1234-4abc-b123-0123456789ab';
/** Valid IMEIs (Luhn). */
export const IMEI_1 = '490154203237518';
export const IMEI_2 = '356938035643809';
export const IMEI_3 = '352099001761481';

export function clean(schema: z.ZodType, value: unknown): unknown {
  const result = schema.safeParse(value);
  if (!result.success) throw new Error(`refused: ${issuesOf(schema, value).join('; ')}`);
  return result.data;
}

export function issuesOf(schema: z.ZodType, value: unknown): string[] {
  const result = schema.safeParse(value);
  if (result.success) return [];
  return result.error.issues.map((issue) => `${issue.path.map(String).join('.')}: ${issue.message}`);
}
