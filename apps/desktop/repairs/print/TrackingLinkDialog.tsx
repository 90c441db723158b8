import { useState } from 'react';
import { trackingLinkTexts as t, trackingUrl, repairActionTexts, type Repair } from '../../domain';
import { Button, ConfirmDialog, Dialog, errorText, openExternal, showToast, useBlocked } from '../../shell';
import { useRenewTrackCode } from '../api/repairWrites';
import { copyText } from './notify';

/**
 * The ticket's public tracking link: open it, copy it or a message with it,
 * or renew it when it reached the wrong person (the old link stops at once).
 */
export function TrackingLinkDialog({ shopId, r, onClose }: { shopId: string; r: Repair; onClose(): void }) {
  const block = useBlocked();
  const renew = useRenewTrackCode(shopId, r.id);
  const [confirming, setConfirming] = useState(false);
  const url = trackingUrl(r.trackCode);

  const copy = async (text: string, done: string) => {
    if (await copyText(text)) showToast({ ok: true, title: done });
  };
  const confirmRenew = () => {
    if (renew.isPending) return;
    renew.mutate(undefined, {
      onSuccess: () => showToast({ ok: true, title: t.renewed }),
      onError: (error) => showToast({ ok: false, title: errorText(error) }),
      onSettled: () => setConfirming(false),
    });
  };

  return (
    <Dialog open onClose={onClose} title={t.title}>
      <div className="rp-form">
        <p className="muted">{t.hint}</p>
        <button type="button" className="rp-track-url mono" title={t.open} onClick={() => openExternal(url)}>
          {url}
        </button>
        <div className="ui-row-wrap">
          <Button onClick={() => void copy(url, t.copied)}>{t.copy}</Button>
          <Button kind="second" onClick={() => void copy(t.shareText(r.ticketNo, url), t.messageCopied)}>
            {t.copyMessage}
          </Button>
          <Button kind="second" onClick={() => openExternal(url)}>
            {t.open}
          </Button>
        </div>
        <div className="rp-renew">
          <Button
            kind="ghost"
            disabled={block.blocked}
            title={block.blocked ? block.message : undefined}
            onClick={() => setConfirming(true)}
          >
            {t.renew}
          </Button>
          <span className="muted">{t.renewHint}</span>
        </div>
      </div>
      <ConfirmDialog
        open={confirming}
        title={t.renew}
        body={t.renewConfirm}
        action={t.renew}
        cancel={repairActionTexts.voidBack}
        pending={renew.isPending}
        onCancel={() => !renew.isPending && setConfirming(false)}
        onConfirm={confirmRenew}
      />
    </Dialog>
  );
}
