import { useState } from 'react';
import {
  EDEVLET_IMEI_PAGE_URL,
  dealWizardTexts,
  deviceTexts,
  edevletResultLabels,
  edevletResults,
  formatDayTime,
  type EdevletResult,
} from '../../domain';
import { Button, openExternal } from '../../shell';
import { classifyEdevletStatus, edevletModelText } from '../edevlet/classify';
import type { EdevletMark, ImeiCheckView } from '../edevlet/useImeiChecks';

const RESULT_MARK: Record<EdevletResult, string> = { registered: '✓', unregistered: '!', stolen: '✕' };

/** "3569 3803 5643 809": an IMEI in groups of four digits. */
export function groupedImei(imei: string): string {
  return imei.replace(/(.{4})(?=.)/g, '$1 ');
}

export interface EdevletStepProps {
  imeis: readonly string[];
  views: Readonly<Record<string, ImeiCheckView>>;
  marks: Readonly<Record<string, EdevletMark>>;
  onRecheck(imei: string): void;
  /** A hand mark, or null to take the IMEI's mark back. */
  onMark(imei: string, mark: EdevletMark | null): void;
}

/** The e-Devlet check of each IMEI of the device, with the manual check when the portal cannot tell. */
export function EdevletStep({ imeis, views, marks, onRecheck, onMark }: EdevletStepProps) {
  const stolen = imeis.some((imei) => marks[imei]?.result === 'stolen');
  return (
    <div className="trade-form">
      {stolen ? (
        <p className="trade-block" role="alert">
          {deviceTexts.stolenBlock}
        </p>
      ) : null}
      {imeis.length === 0 ? <p className="muted">{deviceTexts.edevletNoImei}</p> : null}
      <div>
        {imeis.map((imei, index) => (
          <ImeiCheckRow
            key={imei}
            label={deviceTexts.imeiLabel(index, imeis.length)}
            imei={imei}
            view={views[imei]}
            mark={marks[imei]}
            onRecheck={() => onRecheck(imei)}
            onMark={(result) => onMark(imei, result === null ? null : { imei, result })}
          />
        ))}
      </div>
    </div>
  );
}

export function ImeiCheckRow({
  label,
  imei,
  view,
  mark,
  onRecheck,
  onMark,
}: {
  label: string;
  imei: string;
  view: ImeiCheckView | undefined;
  mark: EdevletMark | undefined;
  onRecheck(): void;
  onMark(result: EdevletResult | null): void;
}) {
  const [manual, setManual] = useState(false);
  const [details, setDetails] = useState(false);

  const evidence =
    mark?.statusText !== undefined
      ? {
          result: mark.result as EdevletResult | null,
          statusText: mark.statusText,
          model: mark.model ?? null,
          checkedAt: mark.checkedAt ?? null,
        }
      : view?.status === 'done'
        ? view
        : null;
  const unclassified = view?.status === 'done' && view.result === null && mark?.statusText === undefined;
  const failed = view?.status === 'failed' && !mark;
  const manualMode = manual || (mark !== undefined && mark.statusText === undefined);
  const pending = view?.status === 'pending';

  const openPortal = () => {
    // A refused clipboard still leaves the portal to open; the clerk types the IMEI then.
    navigator.clipboard?.writeText(imei).catch(() => undefined);
    setManual(true);
    openExternal(EDEVLET_IMEI_PAGE_URL);
  };

  let status;
  if (evidence) {
    const result = evidence.result ?? classifyEdevletStatus(evidence.statusText);
    const title =
      evidence.statusText.trim() === 'KAYIT BULUNAMADI'
        ? deviceTexts.edevletNotFound
        : result
          ? edevletResultLabels[result]
          : deviceTexts.edevletNeedsReview;
    const model = evidence.model ? edevletModelText(evidence.model) : null;
    status = (
      <div className="trade-imei-evidence">
        <span className={`trade-imei-mark trade-mark-${result ?? 'none'}`} aria-hidden="true">
          {result ? RESULT_MARK[result] : '?'}
        </span>
        <div className="trade-imei-text">
          <strong>{title}</strong>
          {result ? (
            model ? (
              <span>{deviceTexts.edevletModelLine(model)}</span>
            ) : null
          ) : (
            <span>{evidence.statusText}</span>
          )}
          <span className="muted">{evidence.checkedAt ? formatDayTime(evidence.checkedAt) : ''}</span>
          <button type="button" className="ui-link-btn" onClick={() => setDetails(!details)}>
            {details ? deviceTexts.edevletHideDetails : deviceTexts.edevletDetails}
          </button>
          {details ? (
            <span className="muted">{[evidence.statusText, evidence.model].filter(Boolean).join(' · ')}</span>
          ) : null}
        </div>
      </div>
    );
  } else if (pending) {
    status = <p className="muted">{deviceTexts.edevletChecking}</p>;
  } else if (failed) {
    status = (
      <p>
        <strong>{deviceTexts.edevletQueryFailedShort}</strong> · {deviceTexts.edevletQueryFailedSub}
      </p>
    );
  } else if (manualMode) {
    status = null;
  } else {
    status = <p className="muted">{deviceTexts.edevletWaiting}</p>;
  }

  return (
    <div className="trade-imei-row">
      <div className="trade-imei-head">
        <strong>{label}</strong>
        <span className="mono">{groupedImei(imei)}</span>
        <button
          type="button"
          className="ui-icon-btn"
          title={deviceTexts.edevletRecheck}
          aria-label={`${label}: ${deviceTexts.edevletRecheck}`}
          disabled={pending}
          onClick={onRecheck}
        >
          ↻
        </button>
      </div>
      {status}
      {(failed || unclassified) && !manualMode ? (
        <div className="ui-row-wrap">
          {failed ? (
            <Button kind="second" onClick={onRecheck}>
              {`↻ ${dealWizardTexts.retry}`}
            </Button>
          ) : null}
          <Button kind="second" onClick={openPortal}>
            {deviceTexts.edevletManual}
          </Button>
        </div>
      ) : null}
      {manualMode && mark?.statusText === undefined ? (
        <>
          <p className="trade-hint">{deviceTexts.edevletManualHint}</p>
          <div className="ui-row-wrap" role="group" aria-label={`${label}: ${deviceTexts.edevletTitle}`}>
            {edevletResults.map((result) => {
              const pressed = mark?.result === result;
              return (
                <button
                  key={result}
                  type="button"
                  className="trade-chip"
                  aria-pressed={pressed}
                  onClick={() => onMark(pressed ? null : result)}
                >
                  {edevletResultLabels[result]}
                </button>
              );
            })}
          </div>
        </>
      ) : null}
    </div>
  );
}
