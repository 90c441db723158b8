import { useState } from 'react';
import { operatorFinanceTexts, parseMoney, type FinanceCurrency, type FinanceSnapshot } from '../../domain';
import { Button, Card, ChoiceGroup, ConfirmDialog, errorText, FormError, TextField } from '../../shell';
import { amountBoundError, amountField, SNAPSHOT_AMOUNT_MAX, snapshotLine } from './finance';
import { currencyOptions } from './FinanceEntryDialog';
import { useDeleteSnapshot, useSaveSnapshot } from './queries';

/** The balance at the shown month's end; rebuilt whenever the month or the stored snapshot changes. */
export function FinanceSnapshotCard({ month, stored }: { month: string; stored: FinanceSnapshot | null }) {
  const t = operatorFinanceTexts;
  const startCurrency: FinanceCurrency = stored?.currency === 'USD' ? 'USD' : 'TRY';
  const [currency, setCurrency] = useState<FinanceCurrency>(startCurrency);
  const [assets, setAssets] = useState(() => amountField(startCurrency === 'USD' ? stored?.assetsUsd : stored?.assets));
  const [cash, setCash] = useState(() => amountField(startCurrency === 'USD' ? stored?.cashUsd : stored?.cash));
  const [note, setNote] = useState(stored?.note ?? '');
  const [confirming, setConfirming] = useState(false);
  const save = useSaveSnapshot();
  const deletion = useDeleteSnapshot();
  const assetsValue = parseMoney(assets);
  const cashValue = parseMoney(cash);
  const assetsError = amountBoundError(assetsValue, SNAPSHOT_AMOUNT_MAX, currency);
  const cashError = amountBoundError(cashValue, SNAPSHOT_AMOUNT_MAX, currency);
  const canSave = assetsValue !== null && cashValue !== null && !assetsError && !cashError && !save.isPending;
  const line = stored ? snapshotLine(stored) : null;
  const error = save.isError ? errorText(save.error) : deletion.isError ? errorText(deletion.error) : null;

  return (
    <Card title={t.snapshot} className="adm-snapshot">
      {line ? (
        <p className="adm-snapshot-line">
          <strong>{line.total}</strong>
          {line.usd ? <span className="muted"> · {line.usd}</span> : null}
        </p>
      ) : (
        <p className="muted set-hint">{t.snapshotHint}</p>
      )}
      <form
        className="set-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          if (!canSave || assetsValue === null || cashValue === null) return;
          const trimmed = note.trim();
          save.mutate({
            period: month,
            input: { assets: assetsValue, cash: cashValue, currency, ...(trimmed ? { note: trimmed } : {}) },
          });
        }}
      >
        <ChoiceGroup<FinanceCurrency>
          label={t.currency}
          options={currencyOptions}
          value={currency}
          onChange={setCurrency}
        />
        <div className="ui-form-row">
          <TextField label={t.assets} inputMode="decimal" value={assets} onChange={setAssets} error={assetsError} />
          <TextField label={t.cash} inputMode="decimal" value={cash} onChange={setCash} error={cashError} />
        </div>
        <TextField label={t.note} maxLength={200} value={note} onChange={setNote} />
        <FormError>{error}</FormError>
        <div className="set-actions">
          <Button type="submit" kind="second" disabled={!canSave}>
            {t.save}
          </Button>
          {stored ? (
            <Button kind="ghost" onClick={() => setConfirming(true)}>
              {t.remove}
            </Button>
          ) : null}
        </div>
      </form>
      <ConfirmDialog
        open={confirming}
        title={t.snapshot}
        body={t.removeConfirm(t.snapshot)}
        action={t.remove}
        cancel={t.cancel}
        pending={deletion.isPending}
        onCancel={() => setConfirming(false)}
        onConfirm={() => deletion.mutate(month, { onSettled: () => setConfirming(false) })}
      />
    </Card>
  );
}
