import {
  resetPasswordSchema,
  signUpMessages,
  signUpSchema,
  type PasswordResetInput,
  type SignUpInput,
} from '../../domain';
import type { z } from 'zod';

export interface SignUpForm {
  firstName: string;
  lastName: string;
  email: string;
  password: string;
  passwordAgain: string;
  phone: string;
}

export type SignUpField = keyof SignUpForm;
export type Problems<K extends string> = Partial<Record<K, string>>;

function failedPaths(error: z.ZodError): Set<string> {
  return new Set(error.issues.map((issue) => String(issue.path[0] ?? '')));
}

/** The sign-up form's field problems, or the cleaned input when there are none. */
export function validateSignUp(form: SignUpForm): {
  problems: Problems<SignUpField>;
  input?: z.output<typeof signUpSchema>;
} {
  const fullName = `${form.firstName.trim()} ${form.lastName.trim()}`;
  const result = signUpSchema.safeParse({
    fullName,
    email: form.email,
    password: form.password,
    phone: form.phone,
  } satisfies SignUpInput);
  const failed = result.success ? new Set<string>() : failedPaths(result.error);
  const problems: Problems<SignUpField> = {};
  if (form.firstName.trim() === '' || failed.has('fullName')) problems.firstName = signUpMessages.invalidName;
  if (form.lastName.trim() === '') problems.lastName = signUpMessages.invalidName;
  if (failed.has('email')) problems.email = signUpMessages.invalidEmail;
  if (failed.has('password')) problems.password = signUpMessages.weakPassword;
  if (form.passwordAgain !== form.password) problems.passwordAgain = signUpMessages.passwordMismatch;
  if (failed.has('phone')) problems.phone = signUpMessages.invalidPhone;
  if (Object.keys(problems).length > 0 || !result.success) return { problems };
  return { problems, input: result.data };
}

export type ResetField = 'email' | 'code' | 'password';

/** The reset form's field problems, or the cleaned input when there are none. */
export function validateReset(
  email: string,
  code: string,
  password: string,
): { problems: Problems<ResetField>; input?: z.output<typeof resetPasswordSchema> } {
  const result = resetPasswordSchema.safeParse({ email, code, password } satisfies PasswordResetInput);
  if (result.success) return { problems: {}, input: result.data };
  const failed = failedPaths(result.error);
  const problems: Problems<ResetField> = {};
  if (failed.has('email')) problems.email = signUpMessages.invalidEmail;
  if (failed.has('code')) problems.code = signUpMessages.codeInvalid;
  if (failed.has('password')) problems.password = signUpMessages.weakPassword;
  return { problems };
}
