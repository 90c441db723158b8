import { useRef, useState, type PointerEvent } from 'react';
import { PATTERN_VIEW, extendTrail, patternDotAt, patternDotCentre, patternDots } from './pattern';

export interface PatternPadProps {
  /** The pattern as dot numbers joined by "-", or empty. */
  value: string;
  /** Without it the pad only shows the value. */
  onChange?: (value: string) => void;
  /** Pixels a side. */
  size?: number;
}

const DOTS = [1, 2, 3, 4, 5, 6, 7, 8, 9] as const;

/**
 * The 3 × 3 unlock pad. Pressing starts a new pattern at once; dragging over
 * the dots takes them in order, with a dot jumped over taken on the way.
 */
export function PatternPad({ value, onChange, size = 240 }: PatternPadProps) {
  const trail = useRef<number[]>([]);
  const drawing = useRef(false);
  const [pointer, setPointer] = useState<{ x: number; y: number } | null>(null);
  const dots = patternDots(value);
  const live = onChange !== undefined;

  const toPad = (event: PointerEvent<SVGSVGElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    const scale = size / PATTERN_VIEW;
    return { x: (event.clientX - box.left) / scale, y: (event.clientY - box.top) / scale };
  };
  const take = (point: { x: number; y: number }) => {
    setPointer(point);
    const dot = patternDotAt(point.x, point.y);
    if (dot === null || trail.current.includes(dot)) return;
    trail.current = extendTrail(trail.current, dot);
    onChange?.(trail.current.join('-'));
  };

  const stop = () => {
    drawing.current = false;
    setPointer(null);
  };

  const handlers = live
    ? {
        onPointerDown: (event: PointerEvent<SVGSVGElement>) => {
          event.preventDefault();
          event.currentTarget.setPointerCapture?.(event.pointerId);
          trail.current = [];
          drawing.current = true;
          onChange('');
          take(toPad(event));
        },
        onPointerMove: (event: PointerEvent<SVGSVGElement>) => {
          if (drawing.current) take(toPad(event));
        },
        onPointerUp: stop,
        onPointerCancel: stop,
      }
    : {};

  const last = dots.at(-1);
  const path = dots
    .map((n) => patternDotCentre(n))
    .map((c) => `${c.x},${c.y}`)
    .join(' ');

  return (
    <svg
      className={live ? 'rp-pad rp-pad-live' : 'rp-pad'}
      viewBox={`0 0 ${PATTERN_VIEW} ${PATTERN_VIEW}`}
      width={size}
      height={size}
      role="img"
      aria-label={dots.length > 0 ? `Desen: ${dots.join('-')}` : 'Desen'}
      {...handlers}
    >
      {dots.length >= 2 ? <polyline className="rp-pad-line" points={path} /> : null}
      {pointer !== null && last !== undefined ? (
        <line
          className="rp-pad-line"
          x1={patternDotCentre(last).x}
          y1={patternDotCentre(last).y}
          x2={pointer.x}
          y2={pointer.y}
        />
      ) : null}
      {DOTS.map((n) => {
        const { x, y } = patternDotCentre(n);
        const on = dots.includes(n);
        return (
          <g key={n}>
            {on ? <circle className="rp-pad-halo" cx={x} cy={y} r={22} /> : null}
            <circle className={on ? 'rp-pad-dot rp-pad-on' : 'rp-pad-dot'} cx={x} cy={y} r={on ? 10 : 8} />
            {n === dots[0] ? <circle className="rp-pad-first" cx={x} cy={y} r={4} /> : null}
          </g>
        );
      })}
    </svg>
  );
}
