import { appTexts } from '../../domain';

/** A centred "Yükleniyor…", marked busy. */
export function LoadingView() {
  return (
    <div className="ui-view" aria-busy="true">
      <span className="ui-spinner" aria-hidden="true" />
      <p className="muted">{appTexts.common.loading}</p>
    </div>
  );
}
