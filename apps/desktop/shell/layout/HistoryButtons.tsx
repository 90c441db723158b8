import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { appTexts } from '../../domain';
import { ChevronLeftIcon, ChevronRightIcon } from '../ui';
import { liveHistoryPosition, useHistoryPosition } from './historyPosition';

export function isMac(): boolean {
  return navigator.userAgent.includes('Mac');
}

/**
 * Back and forward within the program: the two buttons, Alt+←/→ (⌘[ and ⌘]
 * on a Mac) and the mouse's back and forward buttons.
 */
export function HistoryButtons() {
  const navigate = useNavigate();
  const { position, furthest } = useHistoryPosition();
  const canBack = position > 0;
  const canForward = position < furthest;

  useEffect(() => {
    const mac = isMac();
    const go = (delta: -1 | 1) => {
      const live = liveHistoryPosition();
      if (delta < 0 ? live.position > 0 : live.position < live.furthest) void navigate(delta);
    };
    const onKeyDown = (event: KeyboardEvent) => {
      let delta: -1 | 1 | undefined;
      if (mac) {
        if (event.metaKey && !event.altKey && !event.ctrlKey)
          delta = event.key === '[' ? -1 : event.key === ']' ? 1 : undefined;
      } else if (event.altKey && !event.ctrlKey && !event.metaKey) {
        delta = event.key === 'ArrowLeft' ? -1 : event.key === 'ArrowRight' ? 1 : undefined;
      }
      if (delta === undefined) return;
      event.preventDefault();
      go(delta);
    };
    const onMouseDown = (event: MouseEvent) => {
      if (event.button === 3 || event.button === 4) event.preventDefault();
    };
    const onMouseUp = (event: MouseEvent) => {
      if (event.button !== 3 && event.button !== 4) return;
      event.preventDefault();
      go(event.button === 3 ? -1 : 1);
    };
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('mousedown', onMouseDown);
    window.addEventListener('mouseup', onMouseUp);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      window.removeEventListener('mousedown', onMouseDown);
      window.removeEventListener('mouseup', onMouseUp);
    };
  }, [navigate]);

  const mac = isMac();
  const backTitle = `${appTexts.history.back} (${mac ? '⌘[' : 'Alt+←'})`;
  const forwardTitle = `${appTexts.history.forward} (${mac ? '⌘]' : 'Alt+→'})`;
  return (
    <div className="history-buttons">
      <button
        type="button"
        className="ui-icon-btn"
        aria-label={appTexts.history.back}
        title={backTitle}
        disabled={!canBack}
        onClick={() => void navigate(-1)}
      >
        <ChevronLeftIcon />
      </button>
      <button
        type="button"
        className="ui-icon-btn"
        aria-label={appTexts.history.forward}
        title={forwardTitle}
        disabled={!canForward}
        onClick={() => void navigate(1)}
      >
        <ChevronRightIcon />
      </button>
    </div>
  );
}
