// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { repairLabelHtml } from './html';
import { PRINT_FRAME_ID, PRINT_POLICY, printHtml } from './printHtml';
import { inProcess } from '../shell/testing/patience';

afterEach(() => {
  vi.restoreAllMocks();
  document.body.innerHTML = '';
  document.head.innerHTML = '';
});

const repair = {
  id: '0f3c2a10-7b7e-4d8e-9c51-2b6a1f0e9d11',
  ticketNo: 7,
  createdAt: '2026-12-01T10:00:00Z',
  device: 'Galaxy S23',
  faults: ['battery'],
  contact: { name: '<script>alert(1)</script>Ali' },
};

const printFrame = () => document.getElementById(PRINT_FRAME_ID) as HTMLIFrameElement | null;

/** The print of the frame just added; it prints once its document has loaded. */
const framePrint = () => vi.spyOn(printFrame()!.contentWindow!, 'print').mockImplementation(() => undefined);

describe('printHtml', () => {
  it('prints the document from a sandboxed frame of its own once it has loaded, one frame at a time', async () => {
    const pagePrint = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    document.body.innerHTML = '<div id="root">program</div>';
    printHtml(repairLabelHtml(repair, 'Tekno GSM'));
    const first = printFrame()!;
    const firstPrint = framePrint();
    await vi.waitFor(() => expect(firstPrint).toHaveBeenCalledTimes(1), inProcess);

    const label = repairLabelHtml({ ...repair, ticketNo: 8 }, 'Tekno GSM');
    printHtml(label);
    const secondPrint = framePrint();
    await vi.waitFor(() => expect(secondPrint).toHaveBeenCalledTimes(1), inProcess);
    expect(first.isConnected).toBe(false);
    expect(document.querySelectorAll('iframe')).toHaveLength(1);

    const frame = printFrame()!;
    // Scripts, forms, popups and navigating the page stay off; the page may call the frame's print.
    expect(frame.getAttribute('sandbox')).toBe('allow-same-origin allow-modals');
    expect(frame.getAttribute('aria-hidden')).toBe('true');
    // The policy comes before anything of the document, so the parser applies it first.
    expect(
      frame.srcdoc.startsWith(`<!DOCTYPE html><meta http-equiv="Content-Security-Policy" content="${PRINT_POLICY}">`),
    ).toBe(true);
    expect(frame.srcdoc.endsWith(label)).toBe(true);
    expect(PRINT_POLICY).toBe("default-src 'none'; style-src 'unsafe-inline'");
    expect(pagePrint).not.toHaveBeenCalled();
    expect(document.getElementById('root')!.textContent).toBe('program');
    expect(document.head.innerHTML).toBe('');
  });

  it.each([
    ['named forms and images', '<form name="createElement"></form><img name="createElement" id="getElementById">'],
    ['a closing brace in a style', '<style>} body { display: none !important; } @media print {</style>'],
    [
      'SVG set and animate',
      '<svg><set attributeName="href" to="http://127.0.0.1:9/x"/><animate attributeName="href"/></svg>',
    ],
    [
      'an import, a poster and url()',
      '<style>@import url(x.css)</style><video poster="x"></video><p style="background:url(x)">p</p>',
    ],
    ['scripts and handlers', '<script>parent.ran = true</script><img src="x" onerror="parent.ran = true">'],
  ])('joins nothing of %s to the page', async (_name, markup) => {
    document.body.innerHTML = '<div id="root">program</div>';
    const createElement = document.createElement;
    printHtml(`<!DOCTYPE html><html><head></head><body>${markup}<p class="label">Etiket</p></body></html>`);
    const print = framePrint();
    await vi.waitFor(() => expect(print).toHaveBeenCalledTimes(1), inProcess);
    expect(document.createElement).toBe(createElement);
    expect(document.getElementById).toBe(Document.prototype.getElementById);
    expect(document.head.children).toHaveLength(0);
    expect([...document.body.children].map((element) => element.tagName)).toEqual(['DIV', 'IFRAME']);
    expect(document.body.querySelectorAll('*')).toHaveLength(2);
    expect(printFrame()!.srcdoc).toContain(markup);
    expect((window as unknown as { ran?: boolean }).ran).toBeUndefined();
  });
});
