import {
  deleteAccountTexts,
  formatPhone,
  passwordChangeSchema,
  profileSchema,
  profileTexts,
  signUpMessages,
  textRuleMessage,
  type ProfileInput,
  type User,
} from '../../domain';

/** The profile form's fields as typed. */
export interface ProfileDraft {
  name: string;
  phone: string;
}

/** The fields as the form starts them: the stored name and the stored phone as shown. */
export function profileDraftOf(user: Pick<User, 'name' | 'phone'>): ProfileDraft {
  return { name: user.name, phone: user.phone ? formatPhone(user.phone) : '' };
}

/** Whether the typed texts differ from what the form started with (compared as typed). */
export function profileChanged(user: Pick<User, 'name' | 'phone'>, draft: ProfileDraft): boolean {
  const start = profileDraftOf(user);
  return draft.name !== start.name || draft.phone !== start.phone;
}

export type ProfileCheck =
  { ok: true; body: ProfileInput } | { ok: false; errors: { fullName?: string; phone?: string } };

/**
 * The body to send, or the field messages. The body carries the trimmed name
 * and the phone in its stored form; a blank phone is left out.
 */
export function checkProfile(draft: ProfileDraft): ProfileCheck {
  const result = profileSchema.safeParse({ fullName: draft.name, phone: draft.phone });
  if (result.success) return { ok: true, body: result.data };
  const errors: { fullName?: string; phone?: string } = {};
  for (const issue of result.error.issues) {
    if (issue.path[0] === 'fullName') errors.fullName = textRuleMessage(issue.message) ?? signUpMessages.invalidName;
    if (issue.path[0] === 'phone') errors.phone = signUpMessages.invalidPhone;
  }
  return { ok: false, errors };
}

export interface PasswordDraft {
  current: string;
  password: string;
  confirm: string;
}

/** The one message of a password change that cannot be sent, by the first match; null when it can. */
export function passwordChangeProblem(draft: PasswordDraft): string | null {
  const result = passwordChangeSchema.safeParse(draft);
  if (result.success) return null;
  const on = (field: keyof PasswordDraft) => result.error.issues.some((issue) => issue.path[0] === field);
  if (on('current')) return profileTexts.wrongCurrent;
  if (on('password')) return signUpMessages.weakPassword;
  return profileTexts.mismatch;
}

/**
 * Whether the typed word confirms the deletion: trimmed and upper-cased by
 * the Turkish rules it must read "SİL", so "sil" counts and a dotless capital
 * I does not.
 */
export function confirmsDeletion(typed: string): boolean {
  return typed.trim().toLocaleUpperCase('tr-TR') === deleteAccountTexts.confirmWord;
}
