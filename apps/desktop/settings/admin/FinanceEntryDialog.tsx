import { useState } from 'react';
import { operatorFinanceTexts, parseMoney, type FinanceCurrency, type FinanceEntryKind } from '../../domain';
import { Button, ChoiceGroup, Dialog, errorText, FormError, TextField } from '../../shell';
import { DateField } from '../../shell/calendar';
import { amountBoundError, defaultEntryDay, ENTRY_AMOUNT_MAX } from './finance';
import { useAddFinanceEntry } from './queries';

export const currencyOptions: { value: FinanceCurrency; label: string }[] = [
  { value: 'TRY', label: '₺' },
  { value: 'USD', label: '$' },
];

interface FinanceEntryForm {
  name: string;
  amountText: string;
  currency: FinanceCurrency;
  day: string | null;
  note: string;
}

/** A new income or expense of the finance book, in lira or dollars. */
export function FinanceEntryDialog({
  kind,
  month,
  onClose,
}: {
  kind: FinanceEntryKind;
  month: string;
  onClose(): void;
}) {
  const t = operatorFinanceTexts;
  // The form's one state: what it shows, what its body is built from and the clerk's entry of the write.
  const [entry, setEntry] = useState<FinanceEntryForm>(() => ({
    name: '',
    amountText: '',
    currency: 'TRY',
    day: defaultEntryDay(month),
    note: '',
  }));
  const { name, amountText, currency, day, note } = entry;
  const set = (patch: Partial<FinanceEntryForm>) => setEntry((current) => ({ ...current, ...patch }));
  const add = useAddFinanceEntry();
  const amount = parseMoney(amountText);
  const amountError = amountBoundError(amount, ENTRY_AMOUNT_MAX, currency);
  const canSave =
    name.trim() !== '' && amount !== null && amount !== 0 && !amountError && day !== null && !add.isPending;

  const save = () => {
    if (!canSave || amount === null || day === null) return;
    const trimmedNote = note.trim();
    add.mutate(
      { kind, name: name.trim(), amount, currency, day, ...(trimmedNote ? { note: trimmedNote } : {}) },
      // The kind is the opening's own, fixed while the dialog is open.
      { entry, onSuccess: onClose },
    );
  };

  return (
    <Dialog open onClose={onClose} title={kind === 'expense' ? t.addExpense : t.addIncome}>
      <form
        className="set-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          save();
        }}
      >
        <TextField
          label={t.name}
          required
          autoFocus
          maxLength={80}
          placeholder={t.namePlaceholder[kind]}
          value={name}
          onChange={(next) => set({ name: next })}
        />
        <div className="adm-amount-row">
          <TextField
            label={t.amount}
            required
            inputMode="decimal"
            value={amountText}
            onChange={(next) => set({ amountText: next })}
            error={amountError}
          />
          <ChoiceGroup<FinanceCurrency>
            label={t.currency}
            options={currencyOptions}
            value={currency}
            onChange={(next) => set({ currency: next })}
          />
        </div>
        {currency === 'USD' ? <p className="muted adm-faint">{t.usdNote}</p> : null}
        <DateField label={t.day} required past value={day} onChange={(next) => set({ day: next })} />
        <TextField label={t.note} maxLength={200} value={note} onChange={(next) => set({ note: next })} />
        <FormError>{add.isError ? errorText(add.error) : null}</FormError>
        <div className="ui-dialog-actions">
          <Button kind="ghost" onClick={onClose}>
            {t.cancel}
          </Button>
          <Button type="submit" disabled={!canSave}>
            {t.save}
          </Button>
        </div>
      </form>
    </Dialog>
  );
}
