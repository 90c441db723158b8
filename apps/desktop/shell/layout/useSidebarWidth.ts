import { useCallback, useState } from 'react';
import { readLocal, writeLocal } from '../storage';

export const SIDEBAR_WIDTH_KEY = 'ulmora.sidebarWidth';
export const SIDEBAR_DEFAULT = 248;
export const SIDEBAR_MIN = 200;
export const SIDEBAR_MAX = 400;

export function clampSidebarWidth(width: number): number {
  return Math.round(Math.min(SIDEBAR_MAX, Math.max(SIDEBAR_MIN, width)));
}

/** The stored width, clamped and rounded; nothing stored, 0 or not a number gives the default. */
export function readSidebarWidth(): number {
  const value = Number(readLocal(SIDEBAR_WIDTH_KEY) ?? '');
  return Number.isFinite(value) && value !== 0 ? clampSidebarWidth(value) : SIDEBAR_DEFAULT;
}

export function useSidebarWidth(): { width: number; setWidth(width: number): void } {
  const [width, setState] = useState(readSidebarWidth);
  const setWidth = useCallback((next: number) => {
    const clamped = clampSidebarWidth(next);
    setState(clamped);
    writeLocal(SIDEBAR_WIDTH_KEY, String(clamped));
  }, []);
  return { width, setWidth };
}
