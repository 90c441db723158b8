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
