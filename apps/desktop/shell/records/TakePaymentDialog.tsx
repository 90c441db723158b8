import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import {
  moneyBoundError,
  paymentMethodLabels,
  paymentMethods,
  parseMoney,
  repairActionTexts as t,
  type PaymentMethod,
} from '../../domain';
import { Button, ChoiceGroup, Dialog, FormError, TextField } from '../ui';
import { amountText } from './amountText';
import './records.css';

export interface TakenPayment {
  /** Kuruş, at least 1. */
  amount: number;
  method: PaymentMethod;
}

/** What the clerk entered in the dialog: the amount as typed, the method and the till chosen. */
export interface PaymentEntry {
  amount: string;
  method: PaymentMethod;
  branchId: string | null;
}

export interface TakePaymentDialogProps {
  /** The dialog's title and its submit button; "Ödeme al" by default. */
  title?: string;
  /** Kuruş proposed as the amount. */
  suggested?: number | null;
  /** The branches whose till may take the money; asked only when more than one is given. */
  branches?: ReadonlyArray<{ id: string; name: string }>;
  /** The caller's request is running. */
  pending?: boolean;
  /** The caller's request error, already written. */
  error?: string | null;
  onClose(): void;
  /**
   * Called with the payment, the chosen branch, if any, and the dialog's
   * state it was read from, which is the clerk's entry of the caller's keyed
   * write (mounted with the dialog, which holds its key). A promise returned holds the submit until it settles; otherwise the
   * submit is held until `pending` has come and gone or `error` has changed
   * (and for at most a second when neither happens).
   */
  onSubmit(payment: TakenPayment, branchId: string | null, entry: PaymentEntry): void | Promise<unknown>;
}

/**
 * How long a submit waits for the caller's `pending` to turn on before it
 * takes it that no request was started (the caller refused on its own).
 */
const PENDING_GRACE_MS = 1_000;

/**
 * Where a submit stands: waiting for the caller's `pending` to come (with
 * the error shown at the click, so an outcome that arrives without it is
 * seen), running, or held by the promise the caller returned.
 */
type Hold =
  { kind: 'none' } | { kind: 'awaitingPending'; error: string | null } | { kind: 'pending' } | { kind: 'promise' };

/**
 * The payment dialog: an amount, a method and, for a shop with several
 * tills, the branch. A submit is not taken again until its request has
 * settled, so a double click sends it once.
 */
export function TakePaymentDialog({
  title = t.collect,
  suggested,
  branches,
  pending: pendingProp,
  error,
  onClose,
  onSubmit,
}: TakePaymentDialogProps) {
  // A caller that reports no request of its own leaves the dialog nothing to wait for.
  const reportsPending = pendingProp !== undefined;
  const pending = pendingProp ?? false;
  const [entry, setEntry] = useState<PaymentEntry>(() => ({
    amount: suggested ? amountText(suggested) : '',
    method: 'cash',
    branchId: null,
  }));
  const { amount, method, branchId } = entry;
  const [amountError, setAmountError] = useState<string | null>(null);
  const askBranch = branches !== undefined && branches.length > 1;
  const chosenBranch =
    branches === undefined || branches.length === 0 ? null : branches.length === 1 ? branches[0]!.id : branchId;
  const blockedByBranch = askBranch && chosenBranch === null;

  // A submit holds the dialog from the click until its request settles. The
  // caller's `pending` comes a render or more after the click, too late for
  // a quick double click, so the hold is kept here: in a ref, which the
  // second click of the same instant already sees, and in state for the
  // button.
  const hold = useRef<Hold>({ kind: 'none' });
  const [held, setHeld] = useState(false);
  const graceTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const release = () => {
    clearTimeout(graceTimer.current);
    hold.current = { kind: 'none' };
    setHeld(false);
  };
  // A layout effect, so the button is free again in the same commit that
  // shows the request's outcome, never a moment after its error.
  useLayoutEffect(() => {
    const current = hold.current;
    if (current.kind === 'awaitingPending') {
      if (pending) {
        clearTimeout(graceTimer.current);
        hold.current = { kind: 'pending' };
      } else if ((error ?? null) !== current.error) {
        // A request that settles before the dialog renders again never shows
        // as pending; its outcome does.
        release();
      }
    } else if (current.kind === 'pending' && !pending) {
      release();
    }
  }, [pending, error]);
  useEffect(() => () => clearTimeout(graceTimer.current), []);

  const submit = () => {
    if (pending || blockedByBranch || hold.current.kind !== 'none') return;
    const kurus = parseMoney(amount);
    if (kurus === null || kurus === 0) {
      setAmountError(t.invalidAmount);
      return;
    }
    const tooLarge = moneyBoundError(kurus);
    if (tooLarge) {
      setAmountError(tooLarge);
      return;
    }
    const sent = onSubmit({ amount: kurus, method }, chosenBranch, entry);
    if (sent && typeof sent.then === 'function') {
      hold.current = { kind: 'promise' };
      setHeld(true);
      sent.then(release, release);
    } else if (reportsPending) {
      hold.current = { kind: 'awaitingPending', error: error ?? null };
      setHeld(true);
      graceTimer.current = setTimeout(() => hold.current.kind === 'awaitingPending' && release(), PENDING_GRACE_MS);
    }
  };

  const onEnter = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    submit();
  };

  return (
    <Dialog open onClose={() => (pending || held ? undefined : onClose())} title={title}>
      <div className="rec-form">
        <TextField
          label={t.amount}
          required
          autoFocus
          inputMode="decimal"
          autoComplete="off"
          value={amount}
          error={amountError}
          onChange={(text) => {
            setEntry((current) => ({ ...current, amount: text }));
            setAmountError(null);
          }}
          onKeyDown={onEnter}
        />
        <ChoiceGroup<PaymentMethod>
          label={t.method}
          options={paymentMethods.map((m) => ({ value: m, label: paymentMethodLabels[m] }))}
          value={method}
          onChange={(next) => setEntry((current) => ({ ...current, method: next }))}
        />
        {askBranch ? (
          <ChoiceGroup
            label={t.branch}
            options={branches.map((b) => ({ value: b.id, label: b.name }))}
            value={branchId}
            onChange={(next) => setEntry((current) => ({ ...current, branchId: next }))}
          />
        ) : null}
        <FormError>{error}</FormError>
        <Button className="ui-btn-block" disabled={pending || held || blockedByBranch} onClick={submit}>
          {title}
        </Button>
      </div>
    </Dialog>
  );
}
