// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { useScrollEdges } from './useScrollEdges';

afterEach(cleanup);

/** A box 100 px tall whose content is 40 px per child, as a browser would lay it out. */
function Box() {
  const box = useRef<HTMLDivElement>(null);
  const { above, below } = useScrollEdges(box);
  return (
    <>
      <div
        data-testid="box"
        ref={(element) => {
          box.current = element;
          if (!element) return;
          Object.defineProperty(element, 'clientHeight', { configurable: true, get: () => 100 });
          Object.defineProperty(element, 'scrollHeight', {
            configurable: true,
            get: () => Math.max(100, 40 * element.children.length),
          });
        }}
      >
        <p>one</p>
      </div>
      <output>{`${above ? 'above' : ''}|${below ? 'below' : ''}`}</output>
    </>
  );
}

describe('the scroll edges', () => {
  it('follow children that come and go without the box changing size', async () => {
    render(<Box />);
    const edges = screen.getByRole('status');
    expect(edges.textContent).toBe('|');
    const box = screen.getByTestId('box');
    await act(async () => {
      for (const name of ['two', 'three', 'four']) box.appendChild(document.createElement('p')).textContent = name;
    });
    expect(edges.textContent).toBe('|below');
    await act(async () => {
      box.lastElementChild?.remove();
      box.lastElementChild?.remove();
    });
    expect(edges.textContent).toBe('|');
  });
});
