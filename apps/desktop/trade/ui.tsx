/**
 * Small pieces that several trade screens share: a captioned text area, the
 * wear-grade radio cards, the split view's tab list, a list's failed load,
 * the line table of the basket and the product purchase, and the void dialog.
 */
import { useId, useState, type ReactNode } from 'react';
import { Link } from 'react-router';
import {
  appTexts,
  conditionLabels,
  dealWizardTexts,
  deviceTexts,
  digitsOnly,
  lineTextError,
  productTexts,
  stockTexts,
  type DealKind,
  type DeviceCondition,
} from '../domain';
import {
  Button,
  Dialog,
  FormError,
  TextField,
  errorText,
  mayHaveBeenBooked,
  radioOption,
  useBookedAfterLoss,
  useReadyShop,
} from '../shell';
import { useDeal } from './deals/api';
import { useVoidDeal } from './stock/api';
import './trade.css';

export function TextAreaField({
  label,
  value,
  onChange,
  maxLength,
  error,
}: {
  label: string;
  value: string;
  onChange(text: string): void;
  maxLength?: number;
  error?: string;
}) {
  const id = useId();
  const errorId = `${id}-error`;
  return (
    <div className="ui-field">
      <label className="ui-field-caption" htmlFor={id}>
        {label}
      </label>
      <textarea
        id={id}
        className="ui-input trade-textarea"
        value={value}
        maxLength={maxLength}
        aria-invalid={error ? true : undefined}
        aria-describedby={error ? errorId : undefined}
        onChange={(event) => onChange(event.target.value)}
      />
      {error ? (
        <span className="ui-field-error" id={errorId}>
          {error}
        </span>
      ) : null}
    </div>
  );
}

/**
 * Wear grades as radio cards, each with its label and hint: one Tab stop
 * whose arrow keys, Home and End choose, as the program's other choices.
 */
export function ConditionRadio({
  label,
  grades,
  value,
  onChange,
  error,
}: {
  label: string;
  grades: readonly DeviceCondition[];
  value: DeviceCondition | null;
  onChange(grade: DeviceCondition): void;
  error?: string | null;
}) {
  const name = useId();
  const radio = radioOption(grades, value, onChange);
  return (
    <div className="ui-field">
      <span className="ui-field-caption" id={`${name}-caption`}>
        {label}
      </span>
      <div role="radiogroup" aria-labelledby={`${name}-caption`} className="trade-grades">
        {grades.map((grade) => {
          // The native radio states the check; the group's keys need the role written out to find the options.
          const { role, tabIndex, onKeyDown } = radio(grade);
          return (
            <label key={grade} className="trade-grade">
              <input
                type="radio"
                role={role}
                tabIndex={tabIndex}
                onKeyDown={onKeyDown}
                name={name}
                checked={value === grade}
                onChange={() => onChange(grade)}
              />
              <span className="trade-grade-text">
                <strong>{grade === 'new' ? deviceTexts.kindNew : conditionLabels[grade]}</strong>
                <span>{deviceTexts.conditionHints[grade]}</span>
              </span>
            </label>
          );
        })}
      </div>
      {error ? <span className="ui-field-error">{error}</span> : null}
    </div>
  );
}

/** A list's failed first load: the error and a "↻" that tries again. */
export function ListError({ error, onRetry }: { error: unknown; onRetry(): void }) {
  return (
    <div className="trade-empty" role="alert">
      <span>{errorText(error)}</span>
      <Button kind="second" aria-label={appTexts.common.retry} title={appTexts.common.retry} onClick={onRetry}>
        ↻
      </Button>
    </div>
  );
}

/** The table of a deal's lines: product, quantity (or warranty), unit price, line total and a remove button. */
export function LinesTable({
  qtyHead,
  priceHead,
  children,
}: {
  qtyHead: string;
  priceHead: string;
  children: ReactNode;
}) {
  return (
    <table className="trade-lines">
      <thead>
        <tr>
          <th>{dealWizardTexts.product}</th>
          <th>{qtyHead}</th>
          <th>{priceHead}</th>
          <th className="trade-num">{dealWizardTexts.lineTotal}</th>
          <th aria-label={productTexts.remove} />
        </tr>
      </thead>
      <tbody>{children}</tbody>
    </table>
  );
}

/** A line's quantity field between − and + buttons; typing keeps only the digits. */
export function QtyStepper({
  value,
  lessDisabled,
  moreDisabled,
  onLess,
  onMore,
  onType,
}: {
  value: string;
  lessDisabled: boolean;
  moreDisabled?: boolean;
  onLess(): void;
  onMore(): void;
  onType(digits: string): void;
}) {
  return (
    <span className="trade-stepper">
      <button type="button" className="trade-stepper-btn" aria-label="−" disabled={lessDisabled} onClick={onLess}>
        −
      </button>
      <input
        className="ui-input"
        inputMode="numeric"
        aria-label={productTexts.quantity}
        value={value}
        onChange={(event) => onType(digitsOnly(event.target.value))}
      />
      <button type="button" className="trade-stepper-btn" aria-label="+" disabled={moreDisabled} onClick={onMore}>
        +
      </button>
    </span>
  );
}

/** A line's amount field in lira. */
export function LineAmountInput({
  label,
  value,
  invalid,
  onChange,
}: {
  label: string;
  value: string;
  invalid: boolean;
  onChange(text: string): void;
}) {
  return (
    <span className="trade-money">
      <input
        className="ui-input trade-line-input"
        inputMode="decimal"
        placeholder="0"
        aria-label={label}
        aria-invalid={invalid}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
      ₺
    </span>
  );
}

/** The ✕ that takes a line out. */
export function RemoveLineButton({ label, onClick }: { label: string; onClick(): void }) {
  return (
    <button type="button" className="ui-icon-btn" title={productTexts.remove} aria-label={label} onClick={onClick}>
      ✕
    </button>
  );
}

/** A list that found nothing: why, and while filters narrow it, the button that clears them. */
export function EmptyList({ text, onClear }: { text: string; onClear?: (() => void) | null }) {
  return (
    <div className="trade-empty">
      <span>{text}</span>
      {onClear ? (
        <Button kind="second" onClick={onClear}>
          {stockTexts.clearFilters}
        </Button>
      ) : null}
    </div>
  );
}

/** A row of a split view's list that opens its record; the open one is marked current. */
export function RowLink({
  to,
  current,
  className = 'trade-row',
  main,
  sub,
}: {
  to: string;
  current: boolean;
  className?: string;
  main: ReactNode;
  sub: ReactNode;
}) {
  return (
    <Link to={to} className={className} aria-current={current ? 'page' : undefined}>
      <span className="trade-row-main">{main}</span>
      <span className="trade-row-sub">{sub}</span>
    </Link>
  );
}

/** The tab list of a split-view screen; each tab is a link. */
export function RouteTabs({
  label,
  tabs,
}: {
  label: string;
  tabs: ReadonlyArray<{ to: string; label: string; selected: boolean }>;
}) {
  return (
    <nav className="ui-tab-track" role="tablist" aria-label={label}>
      {tabs.map((tab) => (
        <Link key={tab.to} to={tab.to} role="tab" aria-selected={tab.selected} className="trade-tab">
          {tab.label}
        </Link>
      ))}
    </nav>
  );
}

/**
 * Voids a sale or a purchase with a required reason of at most 200
 * characters. Closing is ignored while the request runs; otherwise it forgets
 * the reason and the failure. `describeError` may word a refusal its own way.
 * When the void's answer was lost and the deal, read again, reads voided,
 * the void went through and the dialog closes on it.
 */
export function VoidDealDialog({
  kind,
  dealId,
  open,
  onClose,
  describeError,
}: {
  kind: DealKind;
  dealId: string;
  open: boolean;
  onClose(): void;
  describeError?: (error: unknown) => string;
}) {
  const shop = useReadyShop();
  const voiding = useVoidDeal(shop.shopId);
  const [reason, setReason] = useState('');
  const title = kind === 'sale' ? deviceTexts.voidSale : deviceTexts.voidPurchase;
  const done = () => {
    setReason('');
    voiding.reset();
    onClose();
  };
  const close = () => {
    if (!voiding.isPending) done();
  };
  const lost = voiding.isError && mayHaveBeenBooked(voiding.error);
  const deal = useDeal(shop.shopId, kind, dealId, lost);
  useBookedAfterLoss(voiding.error, Boolean(deal.data?.deal.voidedAt), done);
  const reasonError = lineTextError(reason);
  const submit = () => {
    const trimmed = reason.trim();
    if (trimmed === '' || reasonError || voiding.isPending) return;
    voiding.mutate({ kind, id: dealId, reason: trimmed }, { onSuccess: done });
  };
  let failure: ReactNode = null;
  if (voiding.isError) failure = describeError ? describeError(voiding.error) : errorText(voiding.error);
  return (
    <Dialog open={open} onClose={close} title={title}>
      <form
        className="trade-form"
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <TextField
          label={deviceTexts.voidReason}
          required
          autoFocus
          maxLength={200}
          value={reason}
          onChange={setReason}
          error={reasonError}
        />
        <FormError>{failure}</FormError>
        <div className="ui-dialog-actions">
          <Button kind="second" onClick={close} disabled={voiding.isPending}>
            {stockTexts.cancel}
          </Button>
          <Button
            type="submit"
            className="ui-btn-danger"
            disabled={reason.trim() === '' || !!reasonError || voiding.isPending}
          >
            {title}
          </Button>
        </div>
      </form>
    </Dialog>
  );
}
