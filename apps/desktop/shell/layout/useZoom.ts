import { useCallback, useEffect, useState } from 'react';
import { setWebviewZoom } from '../native/shellCommands';
import { readLocal, writeLocal } from '../storage';

export const ZOOM_KEY = 'ulmora.zoom';
export const zoomSteps = [0.9, 1, 1.1, 1.2, 1.35, 1.5] as const;
export type ZoomStep = (typeof zoomSteps)[number];

/** 1.1 on screens at least 1,800 pixels wide, else 1. */
export function defaultZoom(screenWidth: number = window.screen.width): ZoomStep {
  return screenWidth >= 1800 ? 1.1 : 1;
}

function asStep(value: number): ZoomStep | undefined {
  return zoomSteps.find((step) => step === value);
}

/** The stored zoom when it is one of the steps, else the default step. */
export function readZoom(): ZoomStep {
  const stored = readLocal(ZOOM_KEY);
  return (stored === null ? undefined : asStep(Number(stored))) ?? defaultZoom();
}

export function stepUp(zoom: ZoomStep): ZoomStep {
  const index = zoomSteps.indexOf(zoom);
  return zoomSteps[Math.min(index + 1, zoomSteps.length - 1)] ?? zoom;
}

export function stepDown(zoom: ZoomStep): ZoomStep {
  const index = zoomSteps.indexOf(zoom);
  return zoomSteps[Math.max(index - 1, 0)] ?? zoom;
}

/**
 * The window's zoom: applied to the desktop host's webview at mount and on
 * every change, with Ctrl/⌘ and "+", "-", "0". In a plain browser the choice
 * and the keys work the same and the choice is stored, but nothing is zoomed.
 */
export function useZoom(): { zoom: ZoomStep; setZoom(zoom: ZoomStep): void } {
  const [zoom, setZoomState] = useState<ZoomStep>(readZoom);

  const setZoom = useCallback((next: ZoomStep) => {
    setZoomState(next);
    writeLocal(ZOOM_KEY, String(next));
  }, []);

  useEffect(() => {
    setWebviewZoom(zoom);
  }, [zoom]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey)) return;
      let next: ((z: ZoomStep) => ZoomStep) | undefined;
      if (event.key === '=' || event.key === '+') next = stepUp;
      else if (event.key === '-') next = stepDown;
      else if (event.key === '0') next = () => defaultZoom();
      if (!next) return;
      event.preventDefault();
      const step = next;
      setZoomState((current) => {
        const value = step(current);
        writeLocal(ZOOM_KEY, String(value));
        return value;
      });
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);

  return { zoom, setZoom };
}
