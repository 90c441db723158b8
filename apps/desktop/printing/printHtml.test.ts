// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { repairLabelHtml } from './html';
import { printHtml } from './printHtml';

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

describe('printHtml', () => {
  it('puts the document into one print root, its style into print media, and opens the print dialog', () => {
    const print = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    document.body.innerHTML = '<div id="root">program</div>';
    printHtml(repairLabelHtml(repair, 'Tekno GSM'));
    printHtml(repairLabelHtml({ ...repair, ticketNo: 8 }, 'Tekno GSM'));

    expect(print).toHaveBeenCalledTimes(2);
    expect(document.querySelectorAll('#print-root')).toHaveLength(1);
    expect(document.querySelectorAll('#print-style')).toHaveLength(1);
    const root = document.getElementById('print-root')!;
    expect(root.querySelector('.ticket')!.textContent).toBe('#8');
    expect(root.querySelector('script')).toBeNull();
    expect(root.querySelector('.customer')!.textContent).toBe('<script>alert(1)</script>Ali');
    const css = document.getElementById('print-style')!.textContent!;
    expect(css).toMatch(/@media screen \{\s*#print-root \{ display: none !important; \}/);
    const printBlock = css.slice(css.indexOf('@media print'));
    expect(printBlock).toContain('body > *:not(#print-root) { display: none !important; }');
    expect(printBlock).toContain('@page { size: 50mm 30mm; margin: 0; }');
    expect(document.getElementById('root')!.textContent).toBe('program');
  });

  it('brings nothing into the page that could run or load, whatever markup the document holds', () => {
    vi.spyOn(window, 'print').mockImplementation(() => undefined);
    printHtml(`<!DOCTYPE html><html><head><style>.a { color: red; }</style></head><body>
<div class="a" onclick="alert(1)">kept<script>alert(2)</script></div>
<img src="x" onerror="alert(3)" class="b">
<svg><a href="javascript:alert(4)" xlink:href="javascript:alert(5)"><rect onload="alert(6)"/></a></svg>
<iframe srcdoc="<script>alert(7)</script>"></iframe><object data="x"></object><embed src="x">
<form action="javascript:alert(8)"><button formaction="javascript:alert(9)">b</button></form>
</body></html>`);
    const root = document.getElementById('print-root')!;
    expect(root.querySelector('script, iframe, object, embed')).toBeNull();
    const attributes = [...root.querySelectorAll('*')].flatMap((el) => [...el.attributes].map((a) => a.name));
    expect(attributes.filter((name) => /^on|href|src|action/i.test(name))).toEqual([]);
    expect(root.querySelector('.a')!.textContent).toBe('kept');
    expect(root.querySelector('img.b')).not.toBeNull();
    expect(document.getElementById('print-style')!.textContent).toContain('.a { color: red; }');
  });
});
