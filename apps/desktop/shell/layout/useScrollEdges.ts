import { useEffect, useState, type RefObject } from 'react';

export interface ScrollEdges {
  /** Content lies above what is shown. */
  above: boolean;
  /** Content lies below what is shown. */
  below: boolean;
}

/** Whether a scrolling box hides content above or below, followed as it scrolls and as its size or content change. */
export function useScrollEdges(box: RefObject<HTMLElement | null>): ScrollEdges {
  const [edges, setEdges] = useState<ScrollEdges>({ above: false, below: false });
  useEffect(() => {
    const element = box.current;
    if (!element) return;
    const measure = () => {
      // A pixel of slack: zoomed pages scroll to fractional positions.
      const above = element.scrollTop > 1;
      const below = element.scrollTop + element.clientHeight < element.scrollHeight - 1;
      setEdges((previous) => (previous.above === above && previous.below === below ? previous : { above, below }));
    };
    measure();
    element.addEventListener('scroll', measure, { passive: true });
    window.addEventListener('resize', measure);
    const resized = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    resized?.observe(element);
    const followChildren = () => {
      for (const child of element.children) resized?.observe(child);
    };
    followChildren();
    // Children that come or go (a section switched on, another shop's list) change what there is to scroll.
    const changed = new MutationObserver(() => {
      followChildren();
      measure();
    });
    changed.observe(element, { childList: true });
    return () => {
      element.removeEventListener('scroll', measure);
      window.removeEventListener('resize', measure);
      resized?.disconnect();
      changed.disconnect();
    };
  }, [box]);
  return edges;
}
