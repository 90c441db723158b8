import { useEffect } from 'react';
import { useLocation, useNavigationType } from 'react-router';
import { noteHistoryMove } from './historyMoves';

export {
  liveHistoryPosition,
  resetHistoryPositionForTests,
  useHistoryPosition,
  type HistoryPosition,
} from './historyMoves';

const moves = { PUSH: 'push', POP: 'pop', REPLACE: 'replace' } as const;

/** Follows every change of location the router makes or sees; mounted once, under the router. */
export function useHistoryTracking(): void {
  const location = useLocation();
  const navigationType = useNavigationType();
  useEffect(() => {
    noteHistoryMove(moves[navigationType]);
  }, [location.key, navigationType]);
}
