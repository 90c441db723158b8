import {
  formatMoney,
  moneyBoundError,
  parseMoney,
  paymentMethodLabels,
  paymentMethods,
  repairActionTexts as t,
  type PaymentChoice,
  type PaymentChoiceMode,
  type PaymentMethod,
} from '../../domain';
import { ChoiceGroup, TextField } from '../ui';
import { amountText } from './amountText';
import './records.css';

export interface PaymentPickerLabels {
  /** In place of "Tahsil edilecek". */
  owed?: string;
  /** In place of "Veresiye". */
  credit?: string;
  /** In place of "Alınan tutar (₺)". */
  received?: string;
}

export interface PaymentPickerProps {
  /** Kuruş to pay. */
  owed: number;
  value: PaymentChoice;
  onChange(choice: PaymentChoice): void;
  /** Kuruş that the choice leaves on the other party's account. */
  credit: number;
  labels?: PaymentPickerLabels;
  disabled?: boolean;
}

/**
 * Why a typed amount cannot be paid, said at its field: it does not read, or
 * it is more than one payment may carry. An empty field is no money.
 */
function amountError(text: string): string | undefined {
  if (text.trim() === '') return undefined;
  const kurus = parseMoney(text);
  return kurus === null ? t.invalidAmount : moneyBoundError(kurus);
}

/**
 * How the owed amount is paid: one method with the amount received, on
 * account ("Veresiye"), or amounts per method. The feature turns the choice
 * into payments with `paymentsFromChoice`, which refuses exactly the amounts
 * whose fields show an error here.
 */
export function PaymentPicker({ owed, value, onChange, credit, labels, disabled }: PaymentPickerProps) {
  const creditLabel = labels?.credit ?? t.onCredit;
  // Until the clerk types an amount, the whole owed amount is what is paid.
  const received = value.single ?? amountText(owed);
  const modes: Array<{ value: Exclude<PaymentChoiceMode, 'mixed'>; label: string }> = [
    ...paymentMethods.map((method) => ({ value: method, label: paymentMethodLabels[method] })),
    { value: 'credit', label: creditLabel },
  ];

  return (
    <div className="rec-payment">
      <div className="rec-payment-owed">
        <span>{labels?.owed ?? t.toCollect}</span>
        <strong>{formatMoney(owed)}</strong>
      </div>
      {value.mode === 'mixed' ? (
        <>
          <div className="rec-payment-grid">
            {paymentMethods.map((method: PaymentMethod) => (
              <TextField
                key={method}
                label={paymentMethodLabels[method]}
                inputMode="decimal"
                placeholder="0"
                autoComplete="off"
                value={value.mixed[method]}
                error={amountError(value.mixed[method])}
                disabled={disabled}
                onChange={(text) => onChange({ ...value, mixed: { ...value.mixed, [method]: text } })}
              />
            ))}
          </div>
          <div className="rec-payment-credit">
            <span>{creditLabel}</span>
            <strong>{formatMoney(Math.max(credit, 0))}</strong>
          </div>
          <button
            type="button"
            className="ui-link-btn"
            disabled={disabled}
            onClick={() => onChange({ mode: 'cash', mixed: value.mixed })}
          >
            {t.singleMethod}
          </button>
        </>
      ) : (
        <>
          <ChoiceGroup
            label={t.method}
            options={modes}
            value={value.mode}
            disabled={disabled}
            onChange={(mode) => onChange({ ...value, mode })}
          />
          {value.mode !== 'credit' ? (
            <TextField
              label={labels?.received ?? t.received}
              inputMode="decimal"
              autoComplete="off"
              value={received}
              error={amountError(received)}
              disabled={disabled}
              onChange={(text) => onChange({ ...value, single: text })}
            />
          ) : null}
          <button
            type="button"
            className="ui-link-btn"
            disabled={disabled}
            onClick={() => onChange({ ...value, mode: 'mixed' })}
          >
            {t.splitPayment}
          </button>
        </>
      )}
    </div>
  );
}
