import { useCallback, useEffect, useRef, useState } from 'react';
import { isDesktopShell } from '../native/bridge';
import { checkForUpdate, installUpdate, type FoundUpdate } from './updater';

export const UPDATE_CHECK_INTERVAL_MS = 21_600_000;

export type UpdateState =
  | { status: 'none' }
  | { status: 'ready'; version: string; install(): void }
  | { status: 'installing'; version: string; percent: number | null }
  | { status: 'failed'; version: string; install(): void };

/**
 * Looks for a newer version at once and then every six hours, while the
 * signed-in sidebar is shown; only in the desktop host. A failed check is
 * silent; a check that answers during an installation changes nothing.
 */
export function useUpdate(): UpdateState {
  const [state, setState] = useState<UpdateState>({ status: 'none' });
  const installing = useRef(false);
  const live = useRef(true);

  const makeInstall = useCallback((update: FoundUpdate) => {
    const install = () => {
      installing.current = true;
      setState({ status: 'installing', version: update.version, percent: null });
      installUpdate(update, (percent) => {
        if (live.current) setState({ status: 'installing', version: update.version, percent });
      }).catch(() => {
        installing.current = false;
        if (live.current) setState({ status: 'failed', version: update.version, install });
      });
    };
    return install;
  }, []);

  useEffect(() => {
    live.current = true;
    if (!isDesktopShell()) return;
    const check = () => {
      checkForUpdate().then(
        (update) => {
          if (!live.current || !update || installing.current) return;
          setState({ status: 'ready', version: update.version, install: makeInstall(update) });
        },
        () => undefined,
      );
    };
    check();
    const timer = setInterval(check, UPDATE_CHECK_INTERVAL_MS);
    return () => {
      live.current = false;
      clearInterval(timer);
    };
  }, [makeInstall]);

  return state;
}
