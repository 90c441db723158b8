import { useId, useState } from 'react';
import { Link } from 'react-router';
import {
  balanceText,
  formatMoney,
  ledgerEntryTitle,
  ledgerTexts,
  lineTextError,
  repairActionTexts,
  type LedgerEntry,
} from '../../domain';
import { Button, errorText, FormError } from '../../shell';
import { useVoidPayment } from '../../shell/records';
import { isStruck, isVoidable, ledgerMetaLine, signedAmount } from './ledgerRow';

export interface LedgerEntryRowProps {
  shopId: string;
  entry: LedgerEntry;
  /** Recorded in one of the branches this user works in. */
  mine: boolean;
  /** Writes are not blocked. */
  canVoid: boolean;
}

/** One movement of the account: title, signed amount, what and where, the balance after it, and its void. */
export function LedgerEntryRow({ shopId, entry, mine, canVoid }: LedgerEntryRowProps) {
  const struck = isStruck(entry);
  const title = ledgerEntryTitle(entry);
  const [voiding, setVoiding] = useState(false);
  const voidable = isVoidable(entry, mine, canVoid);

  return (
    <li className="acc-ledger-row" data-testid="ledger-entry">
      <div className="acc-ledger-line">
        <strong className={struck ? 'acc-struck' : undefined}>
          {mine && entry.repairId ? <Link to={`/repairs/${entry.repairId}`}>{title}</Link> : title}
        </strong>
        <span
          className={['acc-amount', entry.amount > 0 ? 'acc-plus' : 'acc-minus', struck ? 'acc-struck' : '']
            .filter(Boolean)
            .join(' ')}
        >
          {signedAmount(entry.amount)}
        </span>
      </div>
      <div className="muted acc-ledger-meta">{ledgerMetaLine(entry)}</div>
      {struck ? <div className="acc-voided">{ledgerTexts.voided(entry.voidReason)}</div> : null}
      <div className="muted acc-ledger-after">{`${ledgerTexts.after}: ${balanceText(entry.balance)}`}</div>
      {voidable && !voiding ? (
        <Button kind="ghost" className="acc-small-btn" onClick={() => setVoiding(true)}>
          {repairActionTexts.voidShort}
        </Button>
      ) : null}
      {voidable && voiding && entry.paymentId ? (
        <VoidPanel
          shopId={shopId}
          paymentId={entry.paymentId}
          amount={entry.amount}
          onClose={() => setVoiding(false)}
        />
      ) : null}
    </li>
  );
}

function VoidPanel({
  shopId,
  paymentId,
  amount,
  onClose,
}: {
  shopId: string;
  paymentId: string;
  amount: number;
  onClose(): void;
}) {
  const [reason, setReason] = useState('');
  const voidPayment = useVoidPayment(shopId);
  const reasonId = useId();
  const running = voidPayment.isPending;
  const reasonError = lineTextError(reason);

  const send = () => {
    const trimmed = reason.trim();
    voidPayment.mutate(trimmed === '' ? paymentId : { paymentId, reason: trimmed }, { onSuccess: onClose });
  };

  return (
    <div className="acc-void-panel" role="group" aria-label={repairActionTexts.voidPayment}>
      <p>{repairActionTexts.voidAccountPayment(formatMoney(Math.abs(amount)))}</p>
      <div className="ui-field">
        <label className="ui-field-caption" htmlFor={reasonId}>
          {repairActionTexts.voidReasonOptional}
        </label>
        <input
          id={reasonId}
          className="ui-input"
          autoFocus
          maxLength={200}
          value={reason}
          aria-invalid={reasonError ? true : undefined}
          onChange={(event) => setReason(event.target.value)}
        />
        {reasonError ? <span className="ui-field-error">{reasonError}</span> : null}
      </div>
      <FormError>{voidPayment.isError ? errorText(voidPayment.error) : null}</FormError>
      <div className="acc-actions ui-row-wrap">
        <Button
          kind="second"
          disabled={running}
          onClick={() => {
            setReason('');
            voidPayment.reset();
            onClose();
          }}
        >
          {repairActionTexts.voidBack}
        </Button>
        <Button className="ui-btn-danger" disabled={running || !!reasonError} onClick={send}>
          {repairActionTexts.voidGo}
        </Button>
      </div>
    </div>
  );
}
