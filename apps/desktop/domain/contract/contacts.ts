/**
 * Request types of contacts, payments, the shop's other income and expenses
 * (money entries), voids that need a reason, and the reports.
 */
import { z } from 'zod';
import { istanbulToday, isCalendarDay } from '../dates';
import {
  analyticsRanges,
  contactBalanceFilters,
  contactSorts,
  CUSTOM_MONEY_CATEGORY,
  moneyCategoriesOf,
  moneyEntryKinds,
  moneyEntrySorts,
  paymentDirections,
  paymentMethods,
} from '../enums';
import { isOneOf } from '../lookup';
import { capitalizeWords, collapseSpaces } from '../names';
import {
  asOneLine,
  blankAbsent,
  blankNull,
  code,
  day,
  email,
  integer,
  lineText,
  money,
  multilineText,
  nationalId,
  object,
  offset,
  phone,
  searchText,
  string,
  text,
  trimmedText,
  uuid,
  withoutAbsent,
} from './fields';

/** Trimmed, every word capitalised by Turkish rules, then 1 to 120 characters held to the one-line rule. */
const contactName = () =>
  trimmedText()
    .transform(capitalizeWords)
    .pipe(asOneLine(text(1, 120)));
const contactEmail = () => email(254);

/** Body of POST .../contacts; blank optional texts count as not given. */
export const contactSchema = object({
  name: contactName(),
  phone: blankAbsent(phone()),
  email: blankAbsent(contactEmail()),
  nationalId: blankAbsent(nationalId()),
}).transform(withoutAbsent);
export type ContactInput = z.input<typeof contactSchema>;

/** Body of PATCH .../contacts/:contactId; a blank text clears the field (null). */
export const contactUpdateSchema = object({
  name: contactName(),
  phone: blankNull(phone()),
  email: blankNull(contactEmail()).optional(),
  nationalId: blankNull(nationalId()).optional(),
});
export type ContactUpdateInput = z.input<typeof contactUpdateSchema>;

/** Query of GET .../contacts. */
export const contactListQuerySchema = object({
  q: searchText(60).optional(),
  sort: code(contactSorts).optional(),
  balance: code(contactBalanceFilters).optional(),
  offset: offset(),
});
export type ContactListQuery = z.input<typeof contactListQuerySchema>;

/** Query of every list that takes only a page (the account ledger, a product's movements). */
export const pageQuerySchema = object({
  offset: offset(),
});
export type PageQuery = z.input<typeof pageQuerySchema>;

const paymentFields = {
  amount: money({ min: 1 }),
  method: code(paymentMethods),
};

/** A repair payment, and each payment of a delivery. */
export const paymentSchema = object({
  ...paymentFields,
  direction: code(paymentDirections).default('in'),
});
export type PaymentInput = z.input<typeof paymentSchema>;

/** A payment of a sale or purchase; the deal's kind gives its direction. */
export const dealPaymentSchema = object(paymentFields);
export type DealPaymentInput = z.input<typeof dealPaymentSchema>;

/** Body of POST .../contacts/:contactId/payments: the branch whose till the money goes through. */
export const accountPaymentSchema = paymentSchema.extend({
  branchId: uuid(),
});
export type AccountPaymentInput = z.input<typeof accountPaymentSchema>;

/** Body of POST .../payments/:paymentId/void; a void without a reason sends {}. */
export const paymentVoidSchema = object({
  reason: lineText(0, 200).optional(),
});
export type PaymentVoidInput = z.input<typeof paymentVoidSchema>;

/** Body of the voids that need a reason: money entries, sales and purchases. */
export const voidReasonSchema = object({
  reason: lineText(1, 200),
});
export type VoidReasonInput = z.input<typeof voidReasonSchema>;

/** Money entries are bounded at a tenth of the usual money bound. */
export const MAX_MONEY_ENTRY = 1_000_000_000;

/**
 * Body of POST .../money-entries. The "future day" rule compares with the
 * Istanbul day at the moment of the check, read from `clock`.
 */
export function makeMoneyEntrySchema(clock: () => Date = () => new Date()) {
  return object({
    branchId: uuid(),
    kind: code(moneyEntryKinds),
    category: text(1, 40),
    customCategory: string()
      .transform(collapseSpaces)
      .pipe(asOneLine(text(1, 40)))
      .optional(),
    amount: integer(1, MAX_MONEY_ENTRY),
    method: code(paymentMethods),
    occurredOn: day().optional(),
    note: multilineText(0, 500).optional(),
  })
    .superRefine((entry, ctx) => {
      const known =
        entry.category === CUSTOM_MONEY_CATEGORY ||
        (isOneOf(moneyEntryKinds, entry.kind) && moneyCategoriesOf(entry.kind).includes(entry.category));
      if (!known && isOneOf(moneyEntryKinds, entry.kind))
        ctx.addIssue({ code: 'custom', message: 'unknown category', path: ['category'] });
      if (entry.category === CUSTOM_MONEY_CATEGORY && entry.customCategory === undefined) {
        ctx.addIssue({ code: 'custom', message: 'name required', path: ['customCategory'] });
      }
      if (entry.occurredOn !== undefined && isCalendarDay(entry.occurredOn)) {
        if (entry.occurredOn > istanbulToday(clock())) {
          ctx.addIssue({ code: 'custom', message: 'future day', path: ['occurredOn'] });
        }
      }
    })
    .transform((entry) =>
      entry.category === CUSTOM_MONEY_CATEGORY ? entry : withoutAbsent({ ...entry, customCategory: undefined }),
    );
}
export const moneyEntrySchema = makeMoneyEntrySchema();
export type MoneyEntryInput = z.input<typeof moneyEntrySchema>;

/** Query of GET .../money-entries; the month's range is not tested here. */
export const moneyEntryListQuerySchema = object({
  kind: code(moneyEntryKinds).optional(),
  category: trimmedText(1, 40).optional(),
  month: string()
    .regex(/^[0-9]{4}-[0-9]{2}$/, 'invalid month')
    .optional(),
  sort: code(moneyEntrySorts).default('newest'),
  offset: offset(),
});
export type MoneyEntryListQuery = z.input<typeof moneyEntryListQuerySchema>;

/** Query of GET .../money-entries/categories: the custom names used before for a kind. */
export const moneyCategoriesQuerySchema = object({
  kind: code(moneyEntryKinds),
});
export type MoneyCategoriesQuery = z.input<typeof moneyCategoriesQuerySchema>;

/** Query of GET .../analytics/report. */
export const analyticsQuerySchema = object({
  range: code(analyticsRanges).default('30d'),
});
export type AnalyticsQuery = z.input<typeof analyticsQuerySchema>;
