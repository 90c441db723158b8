import { contactSorts, isOneOf, isValidNationalId, type ContactSort } from '../../domain';
import { readLocal, writeLocal } from '../../shell';

export const CONTACT_SORT_KEY = 'ulmora.contactSort';

/** The remembered sort of the contact list; anything else, or a storage failure, is `nameAsc`. */
export function readContactSort(): ContactSort {
  const stored = readLocal(CONTACT_SORT_KEY);
  return stored !== null && isOneOf(contactSorts, stored) ? stored : 'nameAsc';
}

export function writeContactSort(sort: ContactSort): void {
  writeLocal(CONTACT_SORT_KEY, sort);
}

/** A search made only of digits, blanks and "+" signs, at least 7 characters long, is a phone number. */
export function looksLikePhone(text: string): boolean {
  return /^[0-9 +]{7,}$/.test(text);
}

/** The new-contact form, started from a search that found nobody. */
export function newContactPath(search: string): string {
  const text = search.trim();
  const params = new URLSearchParams(looksLikePhone(text) ? { phone: text } : { name: text });
  return `/contacts/new?${params.toString()}`;
}

/** A typed national id that is not blank and whose digits fail the check. */
export function nationalIdInvalid(text: string): boolean {
  return text.trim() !== '' && !isValidNationalId(text.replace(/\D/g, ''));
}
