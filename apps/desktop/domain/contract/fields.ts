/**
 * The field kinds that every request type of the API is built from, and the
 * contract's fixed values. A request is checked against its type by the API
 * (a failure is answered `validation_failed`) and by the forms that check
 * locally; both work with the cleaned value: texts trimmed or rewritten,
 * defaults filled in, unlisted keys dropped.
 *
 * Issue messages are short English phrases for developers; users never see them.
 */
import { z } from 'zod';
import { compareInstants, isCalendarDay, isInstant } from '../dates';
import { shopModules } from '../enums';
import { digitsOnly, isValidImei, isValidNationalId, normalizePhone } from '../identifiers';

// Fixed values of the contract

/** Sent with every write that moves money; one key per opened payment dialog or wizard. */
export const IDEMPOTENCY_KEY_HEADER = 'Idempotency-Key';
/** Sent with every request of the desktop program; an old version is answered `app_outdated`. */
export const DESKTOP_VERSION_HEADER = 'x-desktop-version';
/** The API accepts idempotency keys of this many characters. */
export const IDEMPOTENCY_KEY_LENGTH = { min: 8, max: 100 } as const;

/** The maker's web site. */
export const MAKER_SITE_URL = 'https://ulmora.app';
/** The privacy-policy page that the sign-up screen links to. */
export const PRIVACY_POLICY_URL = `${MAKER_SITE_URL}/gizlilik/`;
/** The host of the public repair-tracking pages. */
export const TRACKING_HOST = 'takip.ulmora.app';

/** The last offset a paged list accepts. */
export const MAX_OFFSET = 5000;
/** Upper bound of prices and payments, in kuruş. */
export const MAX_MONEY = 10_000_000_000;

/** A fresh idempotency key: a random version 4 UUID from the platform's cryptographic source. */
export function newIdempotencyKey(): string {
  return globalThis.crypto.randomUUID();
}

// Patterns

/** 8-4-4-4-12 hexadecimal digits with a version digit 1 to 8 and an RFC variant; nil and max pass too. */
export const UUID_PATTERN =
  /^(?:[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[1-8][0-9a-fA-F]{3}-[89abAB][0-9a-fA-F]{3}-[0-9a-fA-F]{12}|00000000-0000-0000-0000-000000000000|[fF]{8}-[fF]{4}-[fF]{4}-[fF]{4}-[fF]{12})$/;

/**
 * Local part of letters, digits, _ ' + - and dots (no empty piece between dots,
 * ending in a letter, digit, _, + or -), then labels that begin with a letter or
 * digit, each followed by a dot, then at least two letters.
 */
export const EMAIL_PATTERN =
  /^(?:[A-Za-z0-9_'+-]+\.)*[A-Za-z0-9_'+-]*[A-Za-z0-9_+-]@(?:[A-Za-z0-9][A-Za-z0-9-]*\.)+[A-Za-z]{2,}$/;

/** A month YYYY-MM whose month is 01 to 12. */
export const MONTH_PATTERN = /^[0-9]{4}-(?:0[1-9]|1[0-2])$/;

// Messages shared by every field kind

const expected =
  (what: string) =>
  (issue: { input?: unknown }): string =>
    issue.input === undefined ? 'required' : `expected ${what}`;

const TOO_SHORT = 'too short';
const TOO_LONG = 'too long';
const TOO_SMALL = 'too small';
const TOO_LARGE = 'too large';
/** Issues of the texts that reach labels, printed pages and the workbook. */
export const CONTROL_CHARACTER = 'control character';
export const NONCHARACTER_ISSUE = 'noncharacter';
export const DIRECTION_CONTROL_ISSUE = 'direction control';
export const INVISIBLE_ISSUE = 'invisible only';

function fail(ctx: z.RefinementCtx, message: string, input: unknown): typeof z.NEVER {
  ctx.addIssue({ code: 'custom', message, input });
  return z.NEVER;
}

// Texts

/** Any string, for kinds that rewrite it before their checks. */
export function string() {
  return z.string({ error: expected('text') });
}

/**
 * Lengths are UTF-16 code units. zod's own length checks count code points,
 * so a text of emoji would pass at up to twice the length the contract allows.
 */
function withLength<T extends z.ZodString>(schema: T, min: number, max: number): T {
  let checked = schema;
  if (min > 0) checked = checked.refine((value) => value.length >= min, TOO_SHORT) as T;
  if (max < Number.MAX_SAFE_INTEGER) checked = checked.refine((value) => value.length <= max, TOO_LONG) as T;
  return checked;
}

/** A string of min..max UTF-16 code units, taken as given. */
export function text(min = 0, max = Number.MAX_SAFE_INTEGER) {
  return withLength(string(), min, max);
}

/** A string trimmed at both ends, then min..max code units. */
export function trimmedText(min = 0, max = Number.MAX_SAFE_INTEGER) {
  return withLength(string().trim(), min, max);
}

/** Whether the text holds a C0 control character or DEL; `keep` names the ones a multi-line text may hold. */
function hasControlCharacter(value: string, keep: ReadonlySet<number>): boolean {
  for (let i = 0; i < value.length; i += 1) {
    const code = value.charCodeAt(i);
    if ((code < 0x20 || code === 0x7f) && !keep.has(code)) return true;
  }
  return false;
}

const NO_CONTROLS_KEPT: ReadonlySet<number> = new Set();
/** Tab, line feed and carriage return: what a text area puts into a note. */
const LINE_BREAKS_AND_TABS: ReadonlySet<number> = new Set([0x09, 0x0a, 0x0d]);

/**
 * U+FFFE and U+FFFF are no characters at all: no XML document may hold them,
 * so one of them in a name makes every later workbook of the shop unreadable.
 */
const NONCHARACTER = /[\uFFFE\uFFFF]/;
/**
 * The direction embeddings, overrides and isolates: one of them makes a name
 * read backwards on a label or in a list ("gpj.exe" shown as "exe.jpg").
 */
const DIRECTION_CONTROL = /[\u202A-\u202E\u2066-\u2069]/;
/**
 * A letter, digit, punctuation mark or symbol that draws something: not one
 * of those that print as nothing, the default-ignorable ones (zero-width
 * spaces and joiners, soft hyphens, byte-order marks, the Hangul fillers,
 * which are letters) and the blank-looking symbols (the blank braille cell
 * U+2800, the object replacement character U+FFFC, the null notehead U+1D159).
 */
const VISIBLE_CHARACTER = /(?![\p{Default_Ignorable_Code_Point}\u2800\uFFFC\u{1D159}])[\p{L}\p{N}\p{P}\p{S}]/u;
/**
 * A combining mark on a base character (a letter, digit, punctuation mark or
 * symbol, blank-looking or not): the mark itself shows. A mark alone, or after
 * a space, a format, private-use or unassigned code point, has nothing to sit
 * on; a space as a base would let a joined first and last name of lone marks
 * ("\u0301 \u0301") pass.
 */
const MARK_ON_BASE = /[\p{L}\p{N}\p{P}\p{S}]\p{M}*(?!\p{Default_Ignorable_Code_Point})\p{M}/u;

/**
 * Whether a non-empty text draws no visible mark: only white space, format
 * characters (U+FFF9–FFFB among them), lone marks, blank-looking symbols,
 * private-use or unassigned code points.
 */
function showsNothing(value: string): boolean {
  return value !== '' && !VISIBLE_CHARACTER.test(value) && !MARK_ON_BASE.test(value);
}

/**
 * The same text kind, refusing what no label, printed page or workbook should
 * carry: a control character other than those `keep` names (a label printer
 * reads some control bytes, RS and DLE, as the start of a command), a
 * noncharacter and a direction control.
 */
function printable<T extends z.ZodType<string, string>>(schema: T, keep: ReadonlySet<number>) {
  return schema
    .refine((value) => !hasControlCharacter(value, keep), CONTROL_CHARACTER)
    .refine((value) => !NONCHARACTER.test(value), NONCHARACTER_ISSUE)
    .refine((value) => !DIRECTION_CONTROL.test(value), DIRECTION_CONTROL_ISSUE);
}

/**
 * The same text kind, held to what a one-line text shown on labels, pages and
 * in the workbook can carry: printable with no control character at all
 * (nobody types one into a one-line field), and, when not empty, showing at
 * least one visible mark (a name nobody can see or pick from a list).
 */
export function asOneLine<T extends z.ZodType<string, string>>(schema: T) {
  return printable(schema, NO_CONTROLS_KEPT).refine((value) => !showsNothing(value), INVISIBLE_ISSUE);
}

/** A one-line text: trimmed, min..max code units, held to `asOneLine`. */
export function lineText(min = 0, max = Number.MAX_SAFE_INTEGER) {
  return asOneLine(trimmedText(min, max));
}

/**
 * A free text that may run over several lines (a note, a fault description):
 * trimmed, min..max code units, printable with its line breaks and tabs kept,
 * since it reaches printed pages, receipts, labels and the workbook.
 */
export function multilineText(min = 0, max = Number.MAX_SAFE_INTEGER) {
  return printable(trimmedText(min, max), LINE_BREAKS_AND_TABS);
}

function isBlank(value: string | null | undefined): boolean {
  return value === undefined || value === null || value.trim() === '';
}

/**
 * A text that counts as not given when it is empty or only white space (the key
 * is dropped); otherwise the inner kind applies.
 */
export function blankAbsent<T extends z.ZodType<unknown, string>>(inner: T) {
  return z
    .string({ error: expected('text') })
    .optional()
    .transform((value) => (isBlank(value) ? undefined : value))
    .pipe(inner.optional());
}

/** A text that becomes null when it is empty or only white space; null itself is accepted. */
export function blankNull<T extends z.ZodType<unknown, string>>(inner: T) {
  return z
    .string({ error: expected('text or null') })
    .nullable()
    .transform((value) => (isBlank(value) ? null : value))
    .pipe(inner.nullable());
}

// Numbers

/** A whole JSON number in min..max. */
export function integer(min = Number.MIN_SAFE_INTEGER, max = Number.MAX_SAFE_INTEGER) {
  return z
    .number({ error: expected('a number') })
    .int('expected a whole number')
    .min(min, TOO_SMALL)
    .max(max, TOO_LARGE);
}

/** An amount in kuruş: 0 to 10,000,000,000 unless the field gives other bounds. */
export function money({ min = 0, max = MAX_MONEY }: { min?: number; max?: number } = {}) {
  return integer(min, max);
}

// Identifiers, days and codes

export function uuid() {
  return string().regex(UUID_PATTERN, 'invalid uuid');
}

/** A calendar day YYYY-MM-DD that exists. */
export function day() {
  return string().refine(isCalendarDay, 'invalid day');
}

/** An ISO 8601 instant with a required zone designator. */
export function instant() {
  return string().refine(isInstant, 'invalid instant');
}

/** A month YYYY-MM. */
export function month() {
  return string().regex(MONTH_PATTERN, 'invalid month');
}

/** Trimmed, lower-cased, then tested; the lower-cased address is carried. */
export function email(max = Number.MAX_SAFE_INTEGER) {
  return withLength(string().trim().toLowerCase(), 0, max).regex(EMAIL_PATTERN, 'invalid email');
}

/** A typed phone number, carried in its stored form ("+90…" or a foreign "+…"). */
export function phone() {
  return z
    .string({ error: expected('text') })
    .transform((value, ctx) => normalizePhone(value) ?? fail(ctx, 'invalid phone', value));
}

/** Non-digits removed, then the national identity check; the digits are carried. */
export function nationalId() {
  return string().transform((value, ctx) => {
    const digits = digitsOnly(value);
    return isValidNationalId(digits) ? digits : fail(ctx, 'invalid national id', value);
  });
}

/** Non-digits removed, then the Luhn check; the 15 digits are carried. */
export function imei() {
  return string().transform((value, ctx) => {
    const digits = digitsOnly(value);
    return isValidImei(digits) ? digits : fail(ctx, 'invalid IMEI', value);
  });
}

/** Non-digits removed, then at least one digit (no IMEI check). */
export function digits() {
  return z
    .string({ error: expected('text') })
    .transform(digitsOnly)
    .pipe(text(1));
}

/** Exactly one of the codes of an enumeration. */
export function code<const T extends readonly [string, ...string[]]>(codes: T) {
  return z.enum(codes, { error: (issue) => (issue.input === undefined ? 'required' : 'unknown code') });
}

/** A JSON array of min..max elements. */
export function list<T extends z.ZodType>(element: T, min = 0, max = Number.MAX_SAFE_INTEGER) {
  return z
    .array(element, { error: expected('a list') })
    .min(min, 'too few')
    .max(max, 'too many');
}

export function flag() {
  return z.boolean({ error: expected('true or false') });
}

/** A request object; keys it does not list are dropped. */
export function object<T extends z.ZodRawShape>(shape: T) {
  return z.object(shape, { error: expected('an object') });
}

/**
 * Drops keys whose value came out undefined (a blank-absent text), so that the
 * cleaned value holds only what was given.
 */
export function withoutAbsent<T extends object>(value: T): T {
  const result = { ...value };
  for (const key of Object.keys(result) as (keyof T)[]) {
    if (result[key] === undefined) delete result[key];
  }
  return result;
}

// Query strings

/** "0" or "1" in a query string, default "0", read as false or true. */
export function queryFlag() {
  return z
    .enum(['0', '1'], { error: 'expected 0 or 1' })
    .default('0')
    .transform((value) => value === '1');
}

/**
 * The paging offset: decimal text (or the `next` number of the previous page
 * passed back unchanged), 0 to 5,000, default 0.
 */
export function offset() {
  return z
    .union([z.string().regex(/^[0-9]+$/), z.number()], { error: 'invalid offset' })
    .transform(Number)
    .pipe(z.number().int('invalid offset').min(0, 'invalid offset').max(MAX_OFFSET, 'invalid offset'))
    .default(0);
}

/** The limit of each search text kind made by `searchText`, found again by `searchLimit`. */
const searchLimits = new WeakMap<z.ZodType, number>();

/** A search text of a list: trimmed, limited. */
export function searchText(max: number) {
  const kind = trimmedText(0, max);
  searchLimits.set(kind, max);
  return kind;
}

/**
 * The most characters (UTF-16 code units, after trimming) that a list query
 * takes in its search text `q`, read from the query's own type, so that a
 * search box sends no more than the API accepts.
 */
export function searchLimit(query: z.ZodObject<{ q: z.ZodType }>): number {
  let kind: z.ZodType | undefined = query.shape.q;
  while (kind) {
    const limit = searchLimits.get(kind);
    if (limit !== undefined) return limit;
    // Optional, default and transformed kinds wrap the search text.
    const def = kind.def as { innerType?: z.ZodType; in?: z.ZodType };
    kind = def.innerType ?? def.in;
  }
  throw new Error('the query has no search text');
}

// Composite kinds

/** Each named module once, in canonical order, whatever the order and repetitions given. */
export function moduleList() {
  return list(code(shopModules), 1, 3).transform((given) => shopModules.filter((module) => given.includes(module)));
}

/** Drops repeated elements after the count was checked; the first of each keeps its place. */
export function distinct<T>(values: readonly T[]): T[] {
  return [...new Set(values)];
}

/**
 * Whether a window's start is not later than its end. A malformed instant has
 * its own issue already, so the rule does not add a second one for it.
 */
export function notLater(start: string, end: string): boolean {
  if (!isInstant(start) || !isInstant(end)) return true;
  return compareInstants(start, end) <= 0;
}
