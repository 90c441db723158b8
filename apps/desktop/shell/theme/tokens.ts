/** Corner radii, written as --r-card, --r-btn, --r-field and --r-pill. */
export const radiusTokens = { card: 20, btn: 16, field: 14, pill: 999 } as const;

/** Colour tokens of the two palettes; each key is written as "--" + its kebab-case form. */
export const lightPalette = {
  ground: '#F5F5F2',
  card: '#FFFFFF',
  ink: '#16161C',
  ink2: '#55535C',
  ink3: '#6E6C75',
  line: '#ECEAE4',
  border: '#DDDAD2',
  field: '#F3F2EE',
  pressed: '#E2E0DA',
  track: '#DAD8D0',
  muted: '#D6D4CE',
  placeholder: '#9A98A0',
  scrim: 'rgba(22,22,28,0.45)',
  onPrimary: '#FFFFFF',
  onInk: '#FFFFFF',
  onDanger: '#FFFFFF',
  primary: '#3346E8',
  primaryTint: '#E7E9FD',
  primaryInk: '#2433B8',
  payable: '#B4480F',
  payableTint: '#FCEBDD',
  profit: '#157A48',
  profitTint: '#DDF1E5',
  danger: '#B42318',
  dangerTint: '#FDE7E5',
  grayTint: '#EDECE7',
  hero: '#16161C',
  heroSub: '#A9A8B3',
  heroProfit: '#7EE2AA',
  heroLoss: '#FF9B8F',
  heroLine: 'rgba(255,255,255,0.1)',
  chartDevice: '#3346E8',
  chartProduct: '#0E9F9A',
  chartRepair: '#D97706',
} as const;

export type PaletteKey = keyof typeof lightPalette;

export const darkPalette: Record<PaletteKey, string> = {
  ground: '#0E0E12',
  card: '#1A1A21',
  ink: '#F2F2F5',
  ink2: '#B4B2BC',
  ink3: '#8E8C97',
  line: '#2A2A32',
  border: '#3A3A44',
  field: '#24242C',
  pressed: '#2E2E37',
  track: '#34343E',
  muted: '#4A4A55',
  placeholder: '#6E6C77',
  scrim: 'rgba(0,0,0,0.6)',
  onPrimary: '#FFFFFF',
  onInk: '#16161C',
  // The dark palette's danger is light, to read as text on the dark cards; a danger button's label is dark on it.
  onDanger: '#16161C',
  primary: '#5262F2',
  primaryTint: '#1F2450',
  primaryInk: '#AEB7FF',
  payable: '#F2924F',
  payableTint: '#3A2415',
  profit: '#4FCB8D',
  profitTint: '#14301F',
  danger: '#FF6F61',
  dangerTint: '#3F1715',
  grayTint: '#26262E',
  hero: '#23232C',
  heroSub: '#A9A8B3',
  heroProfit: '#7EE2AA',
  heroLoss: '#FF9B8F',
  heroLine: 'rgba(255,255,255,0.1)',
  chartDevice: '#6F7DFF',
  chartProduct: '#1BAE9D',
  chartRepair: '#D98A0B',
};

/** "primaryTint" → "--primary-tint", "ink2" → "--ink2". */
export function tokenName(key: string): string {
  return `--${key.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`)}`;
}

function declarations(values: Record<string, string>): string {
  return Object.entries(values)
    .map(([key, value]) => `${tokenName(key)}:${value};`)
    .join('');
}

/** The three rules of the theme: radii on the root, then each palette under its data-theme value. */
export function themeCss(): string {
  const radii = Object.entries(radiusTokens)
    .map(([key, value]) => `--r-${key}:${value}px;`)
    .join('');
  return [
    `:root{${radii}}`,
    `:root[data-theme="light"]{${declarations(lightPalette)}color-scheme:light;}`,
    `:root[data-theme="dark"]{${declarations(darkPalette)}color-scheme:dark;}`,
  ].join('\n');
}

/** Appends the theme's style element to the document head, once. */
export function themeStyleSheet(doc: Document = document): HTMLStyleElement {
  const existing = doc.getElementById('ulmora-theme');
  if (existing instanceof HTMLStyleElement) return existing;
  const style = doc.createElement('style');
  style.id = 'ulmora-theme';
  style.textContent = themeCss();
  doc.head.append(style);
  return style;
}
