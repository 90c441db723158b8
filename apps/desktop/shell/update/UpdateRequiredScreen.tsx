import { useState } from 'react';
import { appTexts } from '../../domain';
import { openExternal } from '../native/shellCommands';
import { Button, EmptyView } from '../ui';
import { installNow } from './updater';
import { DOWNLOAD_PAGE_URL, updateTexts } from './updateTexts';
import './update.css';

type ScreenState = { status: 'idle' } | { status: 'busy'; percent: number | null } | { status: 'failed' };

/** Shown in place of everything once the API refuses this version; stays until the program restarts. */
export function UpdateRequiredScreen() {
  const [state, setState] = useState<ScreenState>({ status: 'idle' });

  const install = async () => {
    setState({ status: 'busy', percent: null });
    try {
      const installed = await installNow((percent) => setState({ status: 'busy', percent }));
      // Installed: the program is being replaced and restarted.
      if (installed) return;
      setState({ status: 'idle' });
      openExternal(DOWNLOAD_PAGE_URL);
    } catch {
      setState({ status: 'failed' });
    }
  };

  const body =
    state.status === 'failed'
      ? updateTexts.failed
      : state.status === 'busy'
        ? state.percent === null
          ? updateTexts.installingUnknown
          : updateTexts.installing(state.percent)
        : appTexts.outdated.body;

  return (
    <main className="update-required">
      <EmptyView title={appTexts.outdated.title} body={body}>
        <div className="update-required-actions">
          <Button disabled={state.status === 'busy'} onClick={() => void install()}>
            {state.status === 'failed' ? updateTexts.retry : updateTexts.install}
          </Button>
          <Button kind="ghost" onClick={() => openExternal(DOWNLOAD_PAGE_URL)}>
            {updateTexts.manualDownload}
          </Button>
        </div>
      </EmptyView>
    </main>
  );
}
