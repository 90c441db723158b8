/**
 * The clerk's side of the rules for texts that reach labels, printed pages
 * and the workbook: the sentence for each refusal, for a form that checks a
 * field before sending and for a save the API refused.
 */
import {
  CONTROL_CHARACTER,
  DIRECTION_CONTROL_ISSUE,
  INVISIBLE_ISSUE,
  lineText,
  multilineText,
  NONCHARACTER_ISSUE,
} from './contract/fields';
import { labelTable, lookup } from './lookup';

const UNPRINTABLE = 'Bu metinde yazdırılamayan bir karakter var. Metni silip yeniden yazın.';

/** Under a text field, or for a refused save, whose text no label, printed page or spreadsheet can carry. */
export const textRuleMessages = labelTable({
  [CONTROL_CHARACTER]: UNPRINTABLE,
  [NONCHARACTER_ISSUE]: UNPRINTABLE,
  [DIRECTION_CONTROL_ISSUE]: 'Bu metinde yazı yönünü değiştiren gizli bir karakter var. Metni silip yeniden yazın.',
  [INVISIBLE_ISSUE]: 'Bu metin yalnızca görünmeyen karakterlerden oluşuyor. Görünür bir metin yazın.',
});

/** The sentence of an issue of the text rules; undefined for any other issue (a length, a format). */
export function textRuleMessage(issue: string): string | undefined {
  return lookup(textRuleMessages, issue);
}

const oneLine = lineText();
const severalLines = multilineText();

/** What a form shows under a one-line field (a name, a reason) whose text breaks the rule; undefined when it holds. */
export function lineTextError(value: string): string | undefined {
  return textRuleMessageOfIssues(oneLine.safeParse(value).error);
}

/** The same for a field that may run over several lines (a note, a description): line breaks and tabs are fine. */
export function multilineTextError(value: string): string | undefined {
  return textRuleMessageOfIssues(severalLines.safeParse(value).error);
}

/** The text-rule sentence of a refused request's issues ({issues: [{message}]}), if one of them is such an issue. */
export function textRuleMessageOfIssues(details: unknown): string | undefined {
  const issues = (details as { issues?: unknown } | null | undefined)?.issues;
  if (!Array.isArray(issues)) return undefined;
  for (const issue of issues) {
    const message = (issue as { message?: unknown } | null)?.message;
    const sentence = typeof message === 'string' ? textRuleMessage(message) : undefined;
    if (sentence) return sentence;
  }
  return undefined;
}
