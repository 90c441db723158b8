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
  const [branchId, setBranchId] = useState<string | null>(() => shop.branch?.id ?? levels[0]?.branchId ?? null);
  const [mode, setMode] = useState<StockAdjustMode>('count');
  const [text, setText] = useState('');
  const [reason, setReason] = useState<StockAdjustReason>('count');
  const [note, setNote] = useState('');
  const value = adjustValue(mode, text);
  const current = levels.find((level) => level.branchId === branchId)?.qty ?? 0;

  const submit = () => {
    if (value === null || !branchId || adjust.isPending) return;
    const trimmed = note.trim();
    adjust.mutate(
      { branchId, mode, value, reason, ...(trimmed ? { note: trimmed } : {}) },
      { entry: { branchId, mode, text, reason, note }, onSuccess: onDone },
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
          onChange={setBranchId}
        />
      ) : null}
      <p className="trade-hint">{productTexts.current(current)}</p>
      <ChoiceGroup<StockAdjustMode>
        options={[
          { value: 'count', label: productTexts.modeCount },
          { value: 'delta', label: productTexts.modeDelta },
        ]}
        value={mode}
        onChange={(next) => {
          setMode(next);
          setText('');
        }}
      />
      <TextField
        key={mode}
        label={mode === 'count' ? productTexts.countLabel : productTexts.deltaLabel}
        required
        autoFocus
        inputMode={mode === 'count' ? 'numeric' : 'text'}
        value={text}
        onChange={setText}
        error={adjustError(mode, text)}
      />
      <ChoiceGroup<StockAdjustReason>
        label={productTexts.reason}
        options={stockAdjustReasons.map((code) => ({ value: code, label: stockReasonLabels[code] }))}
        value={reason}
        onChange={setReason}
      />
      <TextField label={productTexts.note} value={note} onChange={setNote} />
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
