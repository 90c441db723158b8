/** Elements and attributes that could run code or load something; a printed label or receipt has none. */
const ACTIVE_ELEMENTS = 'script, iframe, frame, object, embed, link, meta, base';
const ACTIVE_ATTRIBUTE = /^(?:on|(?:xlink:)?href$|src|action$|formaction$)/i;

/**
 * Our documents escape every value they carry, but they are printed from the
 * program's own page, where the native bridge and the sign-in live: whatever
 * a slip in a template lets through is dropped before it joins the page.
 */
function makeInert(body: HTMLElement): void {
  for (const element of Array.from(body.querySelectorAll(ACTIVE_ELEMENTS))) element.remove();
  for (const element of Array.from(body.querySelectorAll('*'))) {
    for (const { name } of Array.from(element.attributes)) {
      if (ACTIVE_ATTRIBUTE.test(name)) element.removeAttribute(name);
    }
  }
}

/**
 * Prints an HTML document (a label or a receipt) through the system print
 * dialog without opening a window: the document's body goes into a root of
 * this page that only print shows, and its style sheets apply to print only.
 * The root stays until the next print replaces it.
 */
export function printHtml(html: string): void {
  const parsed = new DOMParser().parseFromString(html, 'text/html');
  document.getElementById('print-root')?.remove();
  document.getElementById('print-style')?.remove();
  makeInert(parsed.body);

  const root = document.createElement('div');
  root.id = 'print-root';
  root.append(...Array.from(parsed.body.childNodes, (node) => document.importNode(node, true)));
  document.body.append(root);

  const documentStyles = Array.from(parsed.querySelectorAll('style'), (style) => style.textContent ?? '').join('\n');
  const style = document.createElement('style');
  style.id = 'print-style';
  style.textContent = `@media screen {
#print-root { display: none !important; }
}
@media print {
body > *:not(#print-root) { display: none !important; }
html, body { background: #fff !important; color: #000; }
${documentStyles}
}`;
  document.head.append(style);
  window.print();
}
