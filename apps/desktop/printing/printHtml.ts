/** The frame that holds the last printed document. */
export const PRINT_FRAME_ID = 'print-frame';

/**
 * The policy of a printed document: its own inline styles and nothing else,
 * so it loads nothing (no image, style sheet, font or frame) from anywhere.
 * A label or receipt carries its style and draws its QR code inline.
 */
export const PRINT_POLICY = "default-src 'none'; style-src 'unsafe-inline'";

/**
 * The frame's document: the policy and the end of DNS prefetching go first,
 * as text before the document's own, so that the parser applies them before
 * it reads a single element of the document, whatever that holds.
 */
function frameDocument(html: string): string {
  return (
    '<!DOCTYPE html>' +
    `<meta http-equiv="Content-Security-Policy" content="${PRINT_POLICY}">` +
    '<meta http-equiv="x-dns-prefetch-control" content="off">' +
    html
  );
}

/**
 * Prints an HTML document (a label or a receipt) through the system print
 * dialog without opening a window. The document goes into a frame of its own,
 * never into the program's page, where the native bridge and the sign-in live:
 * the frame is sandboxed without scripts, forms or navigation of others, and
 * its policy lets it load nothing, so whatever markup a template lets through
 * cannot run, load, restyle the program or replace a property of its
 * document. It is the same origin as the page only so that the page can call
 * its print; "allow-modals" lets a sandboxed frame print at all. The frame
 * prints once its document has loaded, and stays until the next print
 * replaces it.
 */
export function printHtml(html: string): void {
  document.getElementById(PRINT_FRAME_ID)?.remove();
  const frame = document.createElement('iframe');
  frame.id = PRINT_FRAME_ID;
  frame.setAttribute('sandbox', 'allow-same-origin allow-modals');
  frame.setAttribute('aria-hidden', 'true');
  frame.tabIndex = -1;
  // Out of sight and out of the layout; print lays the document out on the page anew.
  Object.assign(frame.style, { position: 'fixed', right: '0', bottom: '0', width: '0', height: '0', border: '0' });
  frame.addEventListener('load', () => frame.contentWindow?.print(), { once: true });
  frame.srcdoc = frameDocument(html);
  document.body.append(frame);
}
