import { describe, expect, it } from 'vitest';
import { lineTextError, multilineTextError } from './printedTexts';

const UNPRINTABLE = 'Bu metinde yazdırılamayan bir karakter var. Metni silip yeniden yazın.';
const DIRECTION = 'Bu metinde yazı yönünü değiştiren gizli bir karakter var. Metni silip yeniden yazın.';
const INVISIBLE = 'Bu metin yalnızca görünmeyen karakterlerden oluşuyor. Görünür bir metin yazın.';

describe('the field message of a printed text', () => {
  it.each([
    ['a plain name', 'Tekno Servis', undefined, undefined],
    ['an empty field (what is required is the form’s own check)', '', undefined, undefined],
    ['blanks alone', '   ', undefined, undefined],
    ['ESC', 'Kılıf\u001b', UNPRINTABLE, UNPRINTABLE],
    ['U+FFFE', 'Kılıf\ufffe', UNPRINTABLE, UNPRINTABLE],
    ['a right-to-left override', 'Kılıf\u202e', DIRECTION, DIRECTION],
    ['a first-strong isolate', 'Kılıf\u2068', DIRECTION, DIRECTION],
    ['zero-width characters alone', '\u200b\u200c', INVISIBLE, undefined],
    ['combining marks alone', '\u0301\u0308', INVISIBLE, undefined],
    ['a blank braille cell', '\u2800', INVISIBLE, undefined],
    ['a line break and a tab', 'Ekran\n\tkırık', UNPRINTABLE, undefined],
    ['a length beyond any field (the field’s own limit says so)', 'x'.repeat(5000), undefined, undefined],
  ])('%s: one line %j, several lines %j', (_, value, line, lines) => {
    expect(lineTextError(value)).toBe(line);
    expect(multilineTextError(value)).toBe(lines);
  });
});
