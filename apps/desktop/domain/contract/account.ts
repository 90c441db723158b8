/**
 * Request types of the account, the shop, its branches and its team.
 */
import { z } from 'zod';
import { assignableRoles, businessTypes, shopModules } from '../enums';
import {
  blankAbsent,
  blankNull,
  code,
  distinct,
  email,
  integer,
  lineText,
  list,
  moduleList,
  object,
  phone,
  queryFlag,
  text,
  trimmedText,
  uuid,
  withoutAbsent,
} from './fields';

/** The e-mail sign-in form; the sign-in itself goes to the hosted authentication service. */
export const signInSchema = object({
  email: email(),
  password: text(1),
});
export type SignInInput = z.input<typeof signInSchema>;

/** A person's own name: it is printed on receipts and in the records as the one who did the work. */
export const personName = () => lineText(2, 80);
/** A shop's or a branch's name, printed on labels and receipts. */
const placeName = () => lineText(1, 80);
const password = () => text(8);

export const signUpSchema = object({
  fullName: personName(),
  email: email(),
  password: password(),
  phone: blankAbsent(phone()),
}).transform(withoutAbsent);
export type SignUpInput = z.input<typeof signUpSchema>;

/** Body of PATCH /v1/me. */
export const profileSchema = object({
  fullName: personName(),
  phone: blankAbsent(phone()),
}).transform(withoutAbsent);
export type ProfileInput = z.input<typeof profileSchema>;

export const passwordChangeSchema = object({
  current: text(1),
  password: password(),
  confirm: text(),
}).refine((value) => value.password === value.confirm, { message: 'passwords differ', path: ['confirm'] });
export type PasswordChangeInput = z.input<typeof passwordChangeSchema>;

export const forgotPasswordSchema = object({
  email: email(),
});
export type PasswordResetRequestInput = z.input<typeof forgotPasswordSchema>;

export const resetPasswordSchema = object({
  email: email(),
  code: trimmedText().regex(/^[0-9]{6,10}$/, 'invalid code'),
  password: password(),
});
export type PasswordResetInput = z.input<typeof resetPasswordSchema>;

/** Body of POST /v1/shops. */
export const createShopSchema = object({
  name: placeName(),
  businessType: code(businessTypes),
  branchName: placeName().default('Merkez'),
  modules: moduleList().default(() => [...shopModules]),
});
export type CreateShopInput = z.input<typeof createShopSchema>;

/** Body of PATCH /v1/shops/:shopId. */
export const serviceSettingsSchema = object({
  repairWarrantyDays: integer(0, 730).optional(),
  pickupDays: integer(1, 365).optional(),
  modules: moduleList().optional(),
}).refine(
  (value) => value.repairWarrantyDays !== undefined || value.pickupDays !== undefined || value.modules !== undefined,
  { message: 'nothing to update' },
);
export type ServiceSettingsInput = z.input<typeof serviceSettingsSchema>;

/** Body of creating and of editing a branch; an empty phone or address is carried as null. */
export const branchSchema = object({
  name: placeName(),
  phone: blankNull(phone()).optional(),
  address: blankNull(lineText(0, 200)).optional(),
});
export type BranchInput = z.input<typeof branchSchema>;

/** Body of POST /v1/shops/:shopId/invitations. */
export const invitationSchema = object({
  role: code(assignableRoles),
  branchIds: list(uuid(), 1).transform(distinct),
});
export type InvitationInput = z.input<typeof invitationSchema>;

/** Body of POST /v1/invitations/accept. */
export const acceptInvitationSchema = object({
  code: trimmedText()
    .toUpperCase()
    .refine((code) => code.length === 8, 'invalid code'),
});
export type AcceptInvitationInput = z.input<typeof acceptInvitationSchema>;

/** Body of PATCH /v1/shops/:shopId/members/:memberId. */
export const memberUpdateSchema = object({
  role: code(assignableRoles).optional(),
  branchIds: list(uuid(), 1, 50).optional(),
}).refine((value) => value.role !== undefined || value.branchIds !== undefined, { message: 'nothing to change' });
export type MemberUpdateInput = z.input<typeof memberUpdateSchema>;

/** Query of GET /v1/shops/:shopId/export: whether national identity numbers are included. */
export const exportQuerySchema = object({
  nationalIds: queryFlag(),
});
export type ExportQuery = z.input<typeof exportQuerySchema>;
