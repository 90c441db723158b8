import { appTexts } from '../domain';
import { errorText } from '../shell';
import { accountMarks } from './texts';

/** A list's failed first load: the error and a "↻" that tries again. */
export function RetryLine({ error, onRetry }: { error: unknown; onRetry(): void }) {
  return (
    <div className="acc-list-note">
      <p role="alert">{errorText(error)}</p>
      <button type="button" className="ui-icon-btn" aria-label={appTexts.common.retry} title={appTexts.common.retry} onClick={onRetry}>
        {accountMarks.retry}
      </button>
    </div>
  );
}
