import { useId, useState } from 'react';
import { Link } from 'react-router';
import {
  appTexts,
  formatDate,
  formatWeekdayTime,
  lineTextError,
  moneyCategoryLabel,
  moneyTexts,
  paymentMethodLabels,
  type MoneyEntry,
} from '../../domain';
import { Badge, Button, Card, errorText, FormError, KeyValue, useBlocked, useReadyShop } from '../../shell';
import { accountMarks } from '../texts';
import { moneyAmount } from './moneyList';
import { useVoidMoneyEntry } from './queries';

const REASON_MAX = 200;

/** One income or expense with its facts, and its void with a reason. */
export function MoneyEntryDetail({ entry }: { entry: MoneyEntry }) {
  const shop = useReadyShop();
  const { blocked } = useBlocked();
  const [voiding, setVoiding] = useState(false);
  const voided = entry.voidedAt !== null;
  const amountClass = [
    'acc-big-amount',
    entry.kind === 'income' && !voided ? 'acc-income' : '',
    voided ? 'acc-struck' : '',
  ]
    .filter(Boolean)
    .join(' ');

  return (
    <div className="acc-detail">
      <header className="acc-detail-head">
        <div className="acc-detail-who">
          <span>
            <Badge
              tone={entry.kind === 'income' ? 'green' : 'gray'}
              label={entry.kind === 'income' ? moneyTexts.income : moneyTexts.expense}
            />
          </span>
          <h2 className="acc-detail-name">{moneyCategoryLabel(entry.kind, entry.category, entry.customCategory)}</h2>
          <strong className={amountClass}>{moneyAmount(entry)}</strong>
          {voided ? (
            <span>
              <Badge tone="red" dot label={moneyTexts.voided} />
            </span>
          ) : null}
        </div>
        <Link className="ui-icon-btn" to="/money" aria-label={appTexts.common.close} title={appTexts.common.close}>
          {accountMarks.close}
        </Link>
      </header>
      <Card>
        <KeyValue k={moneyTexts.method} v={paymentMethodLabels[entry.method]} />
        <KeyValue k={moneyTexts.day} v={formatDate(entry.occurredOn)} />
        {shop.branches.length > 1 ? <KeyValue k={moneyTexts.branch} v={entry.branch} /> : null}
        <KeyValue k={moneyTexts.enteredBy} v={entry.by} />
        <KeyValue k={moneyTexts.enteredAt} v={formatWeekdayTime(entry.createdAt)} />
      </Card>
      {entry.note ? (
        <Card title={moneyTexts.note}>
          <p className="acc-note-text">{entry.note}</p>
        </Card>
      ) : null}
      {voided ? (
        <Card title={moneyTexts.voidReason}>
          <p className="acc-note-text">{entry.voidReason}</p>
        </Card>
      ) : null}
      {!voided && !blocked && !voiding ? (
        <span>
          <Button kind="second" className="ui-btn-danger" onClick={() => setVoiding(true)}>
            {moneyTexts.voidTitle}
          </Button>
        </span>
      ) : null}
      {!voided && !blocked && voiding ? <VoidCard entryId={entry.id} onClose={() => setVoiding(false)} /> : null}
    </div>
  );
}

function VoidCard({ entryId, onClose }: { entryId: string; onClose(): void }) {
  const shop = useReadyShop();
  const [reason, setReason] = useState('');
  const voidEntry = useVoidMoneyEntry(shop.shopId);
  const reasonId = useId();
  const trimmed = reason.trim();
  const reasonError = lineTextError(reason);
  return (
    <Card title={moneyTexts.voidTitle} className="acc-void-card">
      <div className="ui-field">
        <label className="ui-field-caption ui-required" htmlFor={reasonId}>
          {moneyTexts.voidReason}
        </label>
        <input
          id={reasonId}
          className="ui-input"
          autoFocus
          required
          maxLength={REASON_MAX}
          value={reason}
          aria-invalid={reasonError ? true : undefined}
          onChange={(event) => setReason(event.target.value)}
        />
        {reasonError ? <span className="ui-field-error">{reasonError}</span> : null}
      </div>
      <p className="muted">{moneyTexts.voidHint}</p>
      <FormError>{voidEntry.isError ? errorText(voidEntry.error) : null}</FormError>
      <div className="acc-actions ui-row-wrap">
        <Button
          kind="second"
          disabled={voidEntry.isPending}
          onClick={() => {
            setReason('');
            voidEntry.reset();
            onClose();
          }}
        >
          {moneyTexts.voidCancel}
        </Button>
        <Button
          className="ui-btn-danger"
          disabled={trimmed === '' || !!reasonError || voidEntry.isPending}
          onClick={() => voidEntry.mutate({ id: entryId, reason: trimmed }, { onSuccess: onClose })}
        >
          {moneyTexts.voidConfirm}
        </Button>
      </div>
    </Card>
  );
}
