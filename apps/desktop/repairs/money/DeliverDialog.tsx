import { useState, type FormEvent } from 'react';
import {
  formatMoney,
  moneyBoundError,
  parseMoney,
  paymentMethodLabels,
  paymentMethods,
  repairActionTexts as t,
  type DeliveryOutcome,
  type PaymentMethod,
  type Repair,
} from '../../domain';
import { Button, ChoiceGroup, Dialog, FormError, TextField, errorText } from '../../shell';
import { PaymentPicker } from '../../shell/records';
import { useDeliverRepair } from '../api/repairWrites';
import {
  deliverBody,
  deliverFigures,
  initialDeliverState,
  warrantyInput,
  withOutcome,
  type DeliverState,
  type OverpayChoice,
} from './deliverForm';

export interface DeliverDialogProps {
  shopId: string;
  r: Repair;
  /** The shop's repair warranty in days. */
  defaultWarranty: number;
  onClose(): void;
}

/**
 * Hands the device back: the outcome, the final price, the warranty and
 * the settlement of what is owed or was overpaid. Mounted while open, so
 * each opening has one key for all its attempts. When a lost answer's
 * refresh shows the ticket delivered, the dialog closes on it.
 */
export function DeliverDialog({ shopId, r, defaultWarranty, onClose }: DeliverDialogProps) {
  const [state, setState] = useState<DeliverState>(() => initialDeliverState(r, defaultWarranty));
  const deliver = useDeliverRepair(shopId, r.id, { shows: () => Boolean(r.deliveredAt), onBooked: onClose });
  const returned = r.status === 'returned_unrepaired';
  const figures = deliverFigures(r, state);
  const { refund, owed, credit } = figures.settlement;
  const set = (patch: Partial<DeliverState>) => setState((current) => ({ ...current, ...patch }));

  const submit = (event?: FormEvent) => {
    event?.preventDefault();
    if (deliver.isPending) return;
    const input = deliverBody(r, state);
    if (!input) return;
    // The body follows the ticket's figures, which the refresh after a lost
    // answer changes; a retry of what the clerk entered sends the first body.
    deliver.mutate(input, { entry: state, onSuccess: onClose });
  };

  return (
    <Dialog
      open
      wide
      onClose={() => (deliver.isPending ? undefined : onClose())}
      title={returned ? t.returnTitle : t.deliverTitle}
    >
      <form noValidate className="rp-form" onSubmit={submit}>
        {returned ? null : (
          <ChoiceGroup<DeliveryOutcome>
            options={[
              { value: 'repaired', label: t.outcome.repaired },
              { value: 'unrepaired', label: t.outcome.unrepaired },
            ]}
            value={state.outcome}
            onChange={(outcome) => setState((current) => withOutcome(r, current, outcome))}
          />
        )}
        <div className="ui-form-row">
          <TextField
            label={t.finalPrice}
            required
            autoFocus
            inputMode="decimal"
            autoComplete="off"
            value={state.finalText}
            error={
              figures.finalPrice === null
                ? (moneyBoundError(parseMoney(state.finalText)) ?? t.invalidAmount)
                : undefined
            }
            onChange={(finalText) => set({ finalText })}
          />
          {state.outcome === 'repaired' ? (
            <TextField
              label={t.warrantyDays}
              required
              inputMode="numeric"
              maxLength={3}
              autoComplete="off"
              value={state.warrantyText}
              error={figures.badWarranty ? t.invalidWarranty : undefined}
              onChange={(text) => set({ warrantyText: warrantyInput(text) })}
            />
          ) : null}
        </div>
        {figures.paid > 0 ? <p className="muted">{t.paidSoFar(formatMoney(figures.paid))}</p> : null}
        {refund > 0 ? (
          <div className="rp-settle">
            <p className="rp-warn">{t.overpaid(formatMoney(refund))}</p>
            <ChoiceGroup<OverpayChoice>
              options={[
                { value: 'refund', label: t.overpayChoice.refund },
                { value: 'keep', label: t.overpayChoice.keep },
              ]}
              value={state.overpay}
              onChange={(overpay) => set({ overpay })}
            />
            {state.overpay === 'refund' ? (
              <>
                <p>{t.refundNow(formatMoney(refund))}</p>
                <ChoiceGroup<PaymentMethod>
                  label={t.method}
                  options={paymentMethods.map((m) => ({ value: m, label: paymentMethodLabels[m] }))}
                  value={state.refundMethod}
                  onChange={(refundMethod) => set({ refundMethod })}
                />
              </>
            ) : (
              <p>{t.keepCredit(formatMoney(refund))}</p>
            )}
          </div>
        ) : owed > 0 ? (
          <div className="rp-settle">
            <PaymentPicker owed={owed} value={state.choice} credit={credit} onChange={(choice) => set({ choice })} />
            {figures.tooMuch ? <p className="ui-field-error">{t.takingTooMuch}</p> : null}
          </div>
        ) : null}
        {credit > 0 && state.choice.mode !== 'mixed' ? (
          <p className="rp-warn">{t.toCredit(formatMoney(credit))}</p>
        ) : refund === 0 && !figures.tooMuch && figures.finalPrice !== null && credit === 0 ? (
          <p className="rp-ok">{t.paidInFull}</p>
        ) : null}
        <FormError>{deliver.error ? errorText(deliver.error) : null}</FormError>
        <Button type="submit" className="ui-btn-block" disabled={!figures.canSubmit || deliver.isPending}>
          {t.deliverAction}
        </Button>
      </form>
    </Dialog>
  );
}
