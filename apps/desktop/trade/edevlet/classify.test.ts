import { describe, expect, it } from 'vitest';
import { edevletModelText } from './classify';

describe('edevletModelText', () => {
  it.each([
    ['Marka: Apple, Pazar Adı: iPhone 13, Model Bilgileri: A2633', 'Apple · iPhone 13'],
    ['Marka: Apple, Pazar Adı: Apple iPhone 13, Model Bilgileri: A2633', 'Apple iPhone 13'],
    // The dotted spelling of the label counts too, and the brand test ignores case and signs.
    ['Marka: SAMSUNG, Pazar Adi: Galaxy-S23 (samsung), Model Bilgileri: SM-S911B', 'Galaxy-S23 (samsung)'],
    ['Marka: Apple, Model Bilgileri: A2633', 'Apple · A2633'],
    ['Model Bilgileri: A2633', 'A2633'],
    ['Pazar Adı: iPhone 13', 'iPhone 13'],
    ['Marka: -, Model Bilgileri: A2633', 'A2633'],
    ['Marka: —', null],
    ['Marka: Apple', null],
    ['  – - ', null],
    ['', null],
    ['  Apple iPhone 13  ', 'Apple iPhone 13'],
    // A comma inside a value is kept; only a comma before the next label ends it.
    ['Marka: Xiaomi, Pazar Adı: Redmi Note 12, 128GB, Model Bilgileri: 23021RAAEG', 'Xiaomi · Redmi Note 12, 128GB'],
    // Labels are case-sensitive.
    ['marka: Apple, pazar adı: iPhone 13', null],
  ] as const)('%j gives %j', (text, shown) => {
    expect(edevletModelText(text)).toBe(shown);
  });
});
