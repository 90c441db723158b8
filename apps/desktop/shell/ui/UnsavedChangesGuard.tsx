import { useBlocker } from 'react-router';
import { appTexts } from '../../domain';
import { ConfirmDialog } from './Dialog';

/**
 * While `when` holds, an in-program navigation to another path (back and
 * forward included) waits for the user's answer; a change of the query or
 * the hash alone passes.
 */
export function UnsavedChangesGuard({ when }: { when: boolean }) {
  const blocker = useBlocker(
    ({ currentLocation, nextLocation }) => when && currentLocation.pathname !== nextLocation.pathname,
  );
  return (
    <ConfirmDialog
      open={blocker.state === 'blocked'}
      title={appTexts.leave.title}
      body={appTexts.leave.body}
      action={appTexts.leave.leave}
      cancel={appTexts.leave.stay}
      onCancel={() => blocker.reset?.()}
      onConfirm={() => blocker.proceed?.()}
    />
  );
}
