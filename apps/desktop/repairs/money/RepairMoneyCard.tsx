import { useState } from 'react';
import {
  formatDay,
  formatMoney,
  paymentMethodLabels,
  repairActionTexts as a,
  repairTexts as t,
  type Payment,
  type Repair,
} from '../../domain';
import { Button, Card, ConfirmDialog, FormError, KeyValue, errorText, useWriteGuard } from '../../shell';
import { TakePaymentDialog, useVoidPayment } from '../../shell/records';
import { useTakeRepairPayment } from '../api/repairWrites';
import { priceRow } from './deliverForm';

/** The minus sign of a refund's amount. */
const MINUS = '\u2212';

function paymentLine(p: Payment): string {
  return [
    formatDay(p.createdAt),
    paymentMethodLabels[p.method] ?? p.method,
    p.direction === 'out' ? t.refund : null,
    p.by,
    p.voidedAt ? t.voided : null,
  ]
    .filter(Boolean)
    .join(' · ');
}

/**
 * "Ödeme": the price that counts, what was paid, what is left or overpaid,
 * the payments with their void, and a payment taken before delivery.
 */
export function RepairMoneyCard({ shopId, r }: { shopId: string; r: Repair }) {
  const guard = useWriteGuard();
  const voidPayment = useVoidPayment(shopId);
  const [taking, setTaking] = useState(false);
  const [voiding, setVoiding] = useState<Payment | null>(null);
  const delivered = Boolean(r.deliveredAt);
  const price = priceRow(r);
  const rest = price ? price.amount - r.paid : null;

  return (
    <Card title={t.money} className="rp-money">
      {price ? <KeyValue k={t.price[price.kind]} v={formatMoney(price.amount)} /> : null}
      <KeyValue k={t.paid} v={formatMoney(r.paid)} />
      {rest !== null && rest > 0 ? (
        <KeyValue k={delivered ? t.credit : t.remaining} v={formatMoney(rest)} strong={!delivered} />
      ) : null}
      {rest !== null && rest < 0 ? <KeyValue k={t.overpaid} v={formatMoney(-rest)} strong tone="payable" /> : null}
      {r.payments.length > 0 ? (
        <ul className="rp-lines">
          {r.payments.map((p) => (
            <li key={p.id} className={p.voidedAt ? 'rp-line rp-line-void' : 'rp-line'}>
              <span className="rp-line-text">{paymentLine(p)}</span>
              <span className="rp-line-amount">
                {p.direction === 'out' ? MINUS : ''}
                {formatMoney(p.amount)}
              </span>
              {p.voidedAt ? null : (
                <button
                  type="button"
                  className="ui-icon-btn"
                  aria-label={a.voidPayment}
                  title={guard.title ?? a.voidPayment}
                  disabled={guard.disabled}
                  onClick={() => {
                    voidPayment.reset();
                    setVoiding(p);
                  }}
                >
                  ✕
                </button>
              )}
            </li>
          ))}
        </ul>
      ) : null}
      {voiding === null ? <FormError>{voidPayment.error ? errorText(voidPayment.error) : null}</FormError> : null}
      {delivered ? null : (
        <Button kind="second" {...guard} onClick={() => setTaking(true)}>
          {a.collect}
        </Button>
      )}

      <ConfirmDialog
        open={voiding !== null}
        title={a.voidPayment}
        body={voiding ? a.voidConfirm(formatMoney(voiding.amount)) : null}
        action={a.voidPayment}
        cancel={a.voidBack}
        pending={voidPayment.isPending}
        onCancel={() => !voidPayment.isPending && setVoiding(null)}
        onConfirm={() =>
          voiding && !voidPayment.isPending && voidPayment.mutate(voiding.id, { onSettled: () => setVoiding(null) })
        }
      />
      {taking ? (
        <RepairPaymentDialog
          shopId={shopId}
          repairId={r.id}
          suggested={rest !== null && rest > 0 ? rest : null}
          onClose={() => setTaking(false)}
        />
      ) : null}
    </Card>
  );
}

/** "Ödeme al" on a ticket: mounted while open, so each opening has its own key. */
function RepairPaymentDialog({
  shopId,
  repairId,
  suggested,
  onClose,
}: {
  shopId: string;
  repairId: string;
  suggested: number | null;
  onClose(): void;
}) {
  const take = useTakeRepairPayment(shopId, repairId);
  return (
    <TakePaymentDialog
      suggested={suggested}
      pending={take.isPending}
      error={take.error ? errorText(take.error) : null}
      onClose={onClose}
      // The dialog holds its submit until the request settles.
      onSubmit={(payment, _till, entry) => take.mutateAsync(payment, { entry, onSuccess: onClose })}
    />
  );
}
