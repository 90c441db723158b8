import { Button } from '../ui';
import { updateTexts } from './updateTexts';
import { useUpdate } from './useUpdate';
import './update.css';

/** The sidebar's notice of a newer version, with its installation. */
export function UpdateNotice() {
  const state = useUpdate();
  if (state.status === 'none') return null;
  return (
    <div role="status" className="update-notice">
      <strong>{updateTexts.noticeTitle(state.version)}</strong>
      {state.status === 'installing' ? (
        <span>{state.percent === null ? updateTexts.installingUnknown : updateTexts.installing(state.percent)}</span>
      ) : (
        <>
          <span className="muted">{state.status === 'failed' ? updateTexts.failed : updateTexts.noticeHint}</span>
          <Button className="ui-btn-block" onClick={state.install}>
            {state.status === 'failed' ? updateTexts.retry : updateTexts.install}
          </Button>
        </>
      )}
    </div>
  );
}
