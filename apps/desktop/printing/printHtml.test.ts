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
});
