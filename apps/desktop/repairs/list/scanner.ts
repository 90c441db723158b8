import { extractImeis, parseRepairQr } from '../../domain';

/**
 * What Enter in the search box means. A scanned ticket label opens that
 * ticket; otherwise the text is searched, reduced to its first IMEI when it
 * holds one (a scanner often adds more around it).
 */
export function scannerAction(text: string): { open: string } | { search: string } {
  const id = parseRepairQr(text);
  if (id) return { open: id };
  return { search: extractImeis(text)[0] ?? text.trim() };
}
