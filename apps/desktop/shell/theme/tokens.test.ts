import { describe, expect, it } from 'vitest';
import { darkPalette, lightPalette, type PaletteKey } from './tokens';

/** Relative luminance of an sRGB colour written "#RRGGBB". */
function luminance(hex: string): number {
  const [r, g, b] = [1, 3, 5].map((at) => {
    const channel = parseInt(hex.slice(at, at + 2), 16) / 255;
    return channel <= 0.03928 ? channel / 12.92 : ((channel + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
}

function contrast(a: string, b: string): number {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light! + 0.05) / (dark! + 0.05);
}

// The text colours the stylesheets draw on each ground, with the contrast
// that readable text needs (4.5:1), or 3:1 for the large brand name.
const pairs: [text: PaletteKey, ground: PaletteKey, least: number][] = [
  ['ink', 'ground', 4.5],
  ['ink', 'card', 4.5],
  ['ink', 'field', 4.5],
  ['ink', 'grayTint', 4.5],
  ['ink2', 'ground', 4.5],
  ['ink2', 'card', 4.5],
  ['ink2', 'field', 4.5],
  ['ink2', 'grayTint', 4.5],
  ['ink3', 'ground', 4.5],
  ['ink3', 'card', 4.5],
  ['ink3', 'field', 4.5],
  ['onPrimary', 'primary', 4.5],
  ['onDanger', 'danger', 4.5],
  ['onInk', 'ink', 4.5],
  ['primaryInk', 'primaryTint', 4.5],
  ['profit', 'card', 4.5],
  ['profit', 'profitTint', 4.5],
  ['payable', 'card', 4.5],
  ['payable', 'payableTint', 4.5],
  ['danger', 'card', 4.5],
  ['danger', 'dangerTint', 4.5],
  ['heroSub', 'hero', 4.5],
  ['heroProfit', 'hero', 4.5],
  ['heroLoss', 'hero', 4.5],
  ['primary', 'card', 3],
];

describe('the palettes', () => {
  it.each([
    ['light', lightPalette],
    ['dark', darkPalette],
  ] as const)('give every text of the %s theme the contrast it needs', (_, palette) => {
    const short = pairs
      .map(([text, ground, least]) => ({ text, ground, least, ratio: contrast(palette[text], palette[ground]) }))
      .filter(({ ratio, least }) => ratio < least)
      .map(({ text, ground, ratio }) => `${text} on ${ground}: ${ratio.toFixed(2)}`);
    expect(short).toEqual([]);
  });

  it('measures contrast as the accessibility guidelines do', () => {
    expect(contrast('#FFFFFF', '#000000')).toBeCloseTo(21, 5);
    expect(contrast('#777777', '#FFFFFF')).toBeCloseTo(4.48, 2);
  });
});
