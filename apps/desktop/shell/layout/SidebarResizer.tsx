import { useRef, type KeyboardEvent, type PointerEvent } from 'react';
import { appTexts } from '../../domain';
import { SIDEBAR_DEFAULT, SIDEBAR_MAX, SIDEBAR_MIN } from './useSidebarWidth';

/** The handle on the sidebar's right edge: drag, double-click to reset, arrows and Home. */
export function SidebarResizer({ width, onChange }: { width: number; onChange(width: number): void }) {
  // The sidebar's edge keeps its distance from the pointer as at the start of the drag.
  const drag = useRef<{ offset: number } | null>(null);

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    event.currentTarget.setPointerCapture(event.pointerId);
    drag.current = { offset: width - event.clientX };
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    if (!drag.current) return;
    onChange(event.clientX + drag.current.offset);
  };
  const onPointerUp = (event: PointerEvent<HTMLDivElement>) => {
    drag.current = null;
    if (event.currentTarget.hasPointerCapture(event.pointerId))
      event.currentTarget.releasePointerCapture(event.pointerId);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = event.shiftKey ? 40 : 12;
    if (event.key === 'ArrowLeft') onChange(width - step);
    else if (event.key === 'ArrowRight') onChange(width + step);
    else if (event.key === 'Home') onChange(SIDEBAR_DEFAULT);
    else return;
    event.preventDefault();
  };

  return (
    <div
      className="sidebar-resizer"
      role="separator"
      aria-orientation="vertical"
      aria-valuemin={SIDEBAR_MIN}
      aria-valuemax={SIDEBAR_MAX}
      aria-valuenow={width}
      aria-label={appTexts.theme.resizeSidebar}
      title={appTexts.theme.resizeSidebar}
      tabIndex={0}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={onPointerUp}
      onDoubleClick={() => onChange(SIDEBAR_DEFAULT)}
      onKeyDown={onKeyDown}
    />
  );
}
