import { useState } from 'react';
import {
  productTexts,
  stockAdjustReasons,
  stockReasonLabels,
  stockTexts,
  type StockAdjustMode,
  type StockAdjustReason,
  type StockLevel,
} from '../../domain';
import { Button, ChoiceGroup, Dialog, FormError, TextField, errorText, useReadyShop } from '../../shell';
import { useAdjustStock } from './api';
import { adjustError, adjustValue } from './forms';

/** Corrects a product's quantity in one branch: the counted quantity, or a signed difference, with a reason. */
export function AdjustStockDialog({
  open,
  productId,
  levels,
  onClose,
}: {
  open: boolean;
  productId: string;
  levels: readonly StockLevel[];
  onClose(): void;
}) {
  const shop = useReadyShop();
  const adjust = useAdjustStock(shop.shopId, productId);
  const close = () => {
    if (adjust.isPending) return;
    adjust.reset();
    onClose();
  };
  return (
    <Dialog open={open} onClose={close} title={productTexts.adjust}>
      {open ? (
        <AdjustForm levels={levels} adjust={adjust} onCancel={close} onDone={() => (adjust.reset(), onClose())} />
      ) : null}
    </Dialog>
  );
}

interface AdjustEntry {
  branchId: string | null;
  mode: StockAdjustMode;
  /** The value as typed. */
  text: string;
  reason: StockAdjustReason;
  note: string;
}

function AdjustForm({
  levels,
  adjust,
  onCancel,
  onDone,
}: {
  levels: readonly StockLevel[];
  adjust: ReturnType<typeof useAdjustStock>;
  onCancel(): void;
  onDone(): void;
}) {
  const shop = useReadyShop();
  // The form's one state: what it shows, what its body is built from and the clerk's entry of the write.
  const [entry, setEntry] = useState<AdjustEntry>(() => ({
    branchId: shop.branch?.id ?? levels[0]?.branchId ?? null,
    mode: 'count',
    text: '',
    reason: 'count',
    note: '',
  }));
  const { branchId, mode, text, reason, note } = entry;
  const set = (patch: Partial<AdjustEntry>) => setEntry((current) => ({ ...current, ...patch }));
  const value = adjustValue(mode, text);
  const current = levels.find((level) => level.branchId === branchId)?.qty ?? 0;

  const submit = () => {
    if (value === null || !branchId || adjust.isPending) return;
    const trimmed = note.trim();
    adjust.mutate(
      { branchId, mode, value, reason, ...(trimmed ? { note: trimmed } : {}) },
      { entry, onSuccess: onDone },
    );
  };

  return (
    <form
      className="trade-form"
      onSubmit={(event) => {
        event.preventDefault();
        submit();
      }}
    >
      {levels.length > 1 ? (
        <ChoiceGroup
          label={productTexts.branch}
          options={levels.map((level) => ({ value: level.branchId, label: level.branch }))}
          value={branchId}
          onChange={(next) => set({ branchId: next })}
        />
      ) : null}
      <p className="trade-hint">{productTexts.current(current)}</p>
      <ChoiceGroup<StockAdjustMode>
        options={[
          { value: 'count', label: productTexts.modeCount },
          { value: 'delta', label: productTexts.modeDelta },
        ]}
        value={mode}
        onChange={(next) => set({ mode: next, text: '' })}
      />
      <TextField
        key={mode}
        label={mode === 'count' ? productTexts.countLabel : productTexts.deltaLabel}
        required
        autoFocus
        inputMode={mode === 'count' ? 'numeric' : 'text'}
        value={text}
        onChange={(next) => set({ text: next })}
        error={adjustError(mode, text)}
      />
      <ChoiceGroup<StockAdjustReason>
        label={productTexts.reason}
        options={stockAdjustReasons.map((code) => ({ value: code, label: stockReasonLabels[code] }))}
        value={reason}
        onChange={(next) => set({ reason: next })}
      />
      <TextField label={productTexts.note} value={note} onChange={(next) => set({ note: next })} />
      <FormError>{adjust.isError ? errorText(adjust.error) : null}</FormError>
      <div className="ui-dialog-actions">
        <Button kind="second" disabled={adjust.isPending} onClick={onCancel}>
          {stockTexts.cancel}
        </Button>
        <Button type="submit" disabled={value === null || adjust.isPending}>
          {productTexts.save}
        </Button>
      </div>
    </form>
  );
}
