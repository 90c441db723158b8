// Test page of the browser tests only: the program's print routine on a page
// of its own, so a test can hand it any document. It is built by
// isolation.spec.ts and never by the program.
import { printHtml } from '../../../printing';

declare global {
  interface Window {
    printBench: { printHtml: typeof printHtml };
  }
}

window.printBench = { printHtml };
