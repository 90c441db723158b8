import { freezeTexts } from '../../domain/texts/types';

/** Texts of the signed-in frame that only the frame reads: its landmarks and the way past the sidebar. */
export const layoutTexts = freezeTexts({
  skipToContent: 'İçeriğe geç',
  sidebar: 'Menü',
  sections: 'Bölümler',
} as const);
