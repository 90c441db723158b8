import { useEffect, useRef, useState } from 'react';
import { passcodeKindLabels, repairTexts as t, type Passcode, type PasscodeKind } from '../../domain';
import { Button, Card, FormError, errorText } from '../../shell';
import { fetchPasscode } from '../api/repairWrites';
import { COPIED_MS } from '../print/NotifyButtons';
import { copyText } from '../print/notify';
import { PatternPad } from './PatternPad';
import { patternDots } from './pattern';

/** How long a revealed passcode stays on screen. */
export const PASSCODE_REVEAL_MS = 60_000;

type Reveal =
  | { state: 'hidden' }
  | { state: 'loading' }
  | { state: 'shown'; passcode: Passcode }
  | { state: 'failed'; error: unknown };

/**
 * "Cihaz şifresi": hidden until a clerk asks, then shown for one minute.
 * The value lives only in this card's state: hiding, the timer or leaving
 * the card drops it, and nothing goes to the cache or to storage.
 */
export function PasscodeCard({
  shopId,
  repairId,
  kind,
}: {
  shopId: string;
  repairId: string;
  kind: PasscodeKind | null;
}) {
  const [reveal, setReveal] = useState<Reveal>({ state: 'hidden' });
  const [copied, setCopied] = useState(false);
  // Each request has a number; an answer that arrives after a hide or a newer request is dropped.
  const request = useRef(0);
  const copiedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const hide = () => {
    request.current += 1;
    clearTimeout(copiedTimer.current);
    setCopied(false);
    setReveal({ state: 'hidden' });
  };

  useEffect(() => {
    if (reveal.state !== 'shown') return;
    const timer = setTimeout(hide, PASSCODE_REVEAL_MS);
    return () => clearTimeout(timer);
  }, [reveal]);

  useEffect(
    () => () => {
      request.current += 1;
      clearTimeout(copiedTimer.current);
    },
    [],
  );

  const show = () => {
    const mine = ++request.current;
    setReveal({ state: 'loading' });
    fetchPasscode(shopId, repairId).then(
      (passcode) => mine === request.current && setReveal({ state: 'shown', passcode }),
      (error: unknown) => mine === request.current && setReveal({ state: 'failed', error }),
    );
  };

  const copy = async (value: string) => {
    if (!(await copyText(value))) return;
    setCopied(true);
    clearTimeout(copiedTimer.current);
    copiedTimer.current = setTimeout(() => setCopied(false), COPIED_MS);
  };

  const shownKind = reveal.state === 'shown' ? reveal.passcode.kind : kind;
  const title = shownKind ? `${t.passcode} · ${passcodeKindLabels[shownKind] ?? shownKind}` : t.passcode;

  return (
    <Card title={title} className="rp-passcode">
      {reveal.state === 'shown' ? (
        <div className="rp-passcode-shown">
          {reveal.passcode.kind === 'pattern' ? (
            <div className="rp-passcode-pattern">
              <PatternPad value={reveal.passcode.value} size={150} />
              <span className="mono">{patternDots(reveal.passcode.value).join(' → ')}</span>
            </div>
          ) : (
            <div className="rp-passcode-value">
              <span className="mono rp-secret">{reveal.passcode.value}</span>
              <Button kind="second" onClick={() => reveal.state === 'shown' && void copy(reveal.passcode.value)}>
                {copied ? t.copied : t.copy}
              </Button>
            </div>
          )}
          <Button kind="ghost" onClick={hide}>
            {t.hide}
          </Button>
        </div>
      ) : (
        <div className="rp-passcode-hidden">
          <span className="mono rp-secret" aria-hidden="true">
            ••••••
          </span>
          <Button kind="second" disabled={reveal.state === 'loading'} onClick={show}>
            {t.reveal}
          </Button>
        </div>
      )}
      {reveal.state === 'failed' ? <FormError>{errorText(reveal.error)}</FormError> : null}
    </Card>
  );
}
