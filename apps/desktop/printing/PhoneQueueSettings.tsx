import { useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { printTexts, type PrintCounter } from '../domain';
import { ConfirmDialog, errorText, FormError, ToggleCard, useReadyShop } from '../shell';
import {
  printCountersQuery,
  printCounterKeys,
  queueBranchOf,
  releaseCounter,
  usePrintCounters,
  useTakeCounter,
} from './counters';
import {
  counterDescription,
  getPrintSettings,
  isThisDevice,
  usePrintSettings,
  writePrintSettings,
  type PrintSettings,
} from './settings';

const t = printTexts;
const NO_BRANCH = '';

/** The other computer that holds a branch's phone labels, if any. */
function otherHolder(counters: readonly PrintCounter[] | undefined, branchId: string | undefined): PrintCounter | null {
  if (!counters || !branchId) return null;
  return counters.find((c) => c.branchId === branchId && !isThisDevice(c)) ?? null;
}

/**
 * Whether this computer prints the labels that the shop's phones send, and
 * for which branch. Moving the branch's printing here from another computer
 * asks first.
 */
export function PhoneQueueSettings() {
  const shop = useReadyShop();
  const settings = usePrintSettings();
  const queryClient = useQueryClient();
  const counters = usePrintCounters(shop.shopId);
  const take = useTakeCounter(shop.shopId);
  const [failure, setFailure] = useState('');
  const [asking, setAsking] = useState<{ holder: PrintCounter; next: PrintSettings } | null>(null);

  const openBranches = shop.branches.filter((b) => !b.closed);
  const queueBranch = queueBranchOf(shop.branches, settings.queueBranchId);
  const holder = settings.serveQueue ? otherHolder(counters.data, queueBranch?.id) : null;

  const apply = async (change: { serveQueue: boolean; queueBranchId: string | undefined }) => {
    setFailure('');
    const current = getPrintSettings();
    const next: PrintSettings = { ...current, serveQueue: change.serveQueue };
    if (change.queueBranchId === undefined) delete next.queueBranchId;
    else next.queueBranchId = change.queueBranchId;
    const nextBranch = queueBranchOf(shop.branches, next.queueBranchId);
    const servedBranch = current.serveQueue ? queueBranchOf(shop.branches, current.queueBranchId) : null;
    if (servedBranch && (!next.serveQueue || nextBranch?.id !== servedBranch.id)) {
      await releaseCounter(shop.shopId, servedBranch.id);
    }
    if (next.serveQueue && nextBranch) {
      // Ask the API who holds the branch now; the list on screen may be old.
      const latest = await queryClient.fetchQuery(printCountersQuery(shop.shopId)).catch(() => counters.data);
      const other = otherHolder(latest, nextBranch.id);
      if (other) {
        setAsking({ holder: other, next });
        return;
      }
    }
    writePrintSettings(next);
    void queryClient.invalidateQueries({ queryKey: printCounterKeys.shop(shop.shopId) });
  };

  return (
    <fieldset className="print-fieldset">
      <legend>{t.queue}</legend>
      <ToggleCard
        title={t.serveQueue}
        sub={t.queueHint}
        on={settings.serveQueue}
        onChange={(serveQueue) => void apply({ serveQueue, queueBranchId: settings.queueBranchId })}
      />
      {settings.serveQueue && openBranches.length > 1 ? (
        <label className="ui-field">
          <span className="ui-field-caption">{t.queueBranch}</span>
          <select
            className="ui-select"
            value={queueBranch?.id ?? NO_BRANCH}
            onChange={(event) =>
              void apply({
                serveQueue: true,
                queueBranchId: event.target.value === NO_BRANCH ? undefined : event.target.value,
              })
            }
          >
            <option value={NO_BRANCH}>—</option>
            {openBranches.map((b) => (
              <option key={b.id} value={b.id}>
                {b.name}
              </option>
            ))}
          </select>
        </label>
      ) : null}
      {holder ? (
        <p className="print-hint">
          {t.heldBy} <strong>{counterDescription(holder)}</strong>
        </p>
      ) : null}
      {settings.serveQueue && settings.labelMode !== 'zpl' ? <FormError>{t.queueNeedsZpl}</FormError> : null}
      <FormError>{failure}</FormError>
      <ConfirmDialog
        open={asking !== null}
        title={t.takeTitle}
        body={asking ? t.takeBody(counterDescription(asking.holder)) : null}
        action={t.takeAction}
        pending={take.isPending}
        onCancel={() => setAsking(null)}
        onConfirm={() => {
          if (!asking) return;
          const { holder: held, next } = asking;
          take.mutate(
            { branchId: held.branchId, settings: next },
            {
              onSuccess: () => {
                writePrintSettings(next);
                setAsking(null);
              },
              onError: (error) => {
                setFailure(errorText(error));
                setAsking(null);
              },
            },
          );
        }}
      />
    </fieldset>
  );
}
