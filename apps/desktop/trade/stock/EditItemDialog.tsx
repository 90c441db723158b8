import { useState } from 'react';
import {
  deviceConditions,
  deviceTexts,
  multilineTextError,
  stockTexts,
  type DeviceCondition,
  type Item,
} from '../../domain';
import { Button, Dialog, FormError, TextField, errorText, useReadyShop } from '../../shell';
import { amountError, moneyInputText, optionalAmount } from '../money';
import { ConditionRadio, TextAreaField } from '../ui';
import { useUpdateItem } from './api';

/** Edits a unit in stock: its list and lowest price, its wear grade and its note. */
export function EditItemDialog({ open, item, onClose }: { open: boolean; item: Item; onClose(): void }) {
  const shop = useReadyShop();
  const update = useUpdateItem(shop.shopId, item.id);
  // Closing is ignored while the edit is saved.
  const close = () => {
    if (update.isPending) return;
    update.reset();
    onClose();
  };
  return (
    <Dialog open={open} onClose={close} title={deviceTexts.edit} wide>
      {/* Mounted while open only, so every opening starts from the unit's values. */}
      {open ? <EditItemForm item={item} update={update} onClose={close} onSaved={onClose} /> : null}
    </Dialog>
  );
}

function EditItemForm({
  item,
  update,
  onClose,
  onSaved,
}: {
  item: Item;
  update: ReturnType<typeof useUpdateItem>;
  onClose(): void;
  onSaved(): void;
}) {
  const [list, setList] = useState(moneyInputText(item.listPrice));
  const [min, setMin] = useState(moneyInputText(item.minPrice));
  const [condition, setCondition] = useState<DeviceCondition | null>(item.condition ?? null);
  const [note, setNote] = useState(item.note ?? '');
  const [errors, setErrors] = useState<{ list?: string; min?: string }>({});

  const save = () => {
    const listError = amountError(list, { optional: true });
    const minError = amountError(min, { optional: true });
    // A price that does not read is reported under the list price; one above the bound under its own field.
    const found =
      listError === stockTexts.invalidAmount || minError === stockTexts.invalidAmount
        ? { list: stockTexts.invalidAmount }
        : { list: listError, min: minError };
    setErrors(found);
    const listPrice = optionalAmount(list);
    const minPrice = optionalAmount(min);
    if (found.list || found.min || listPrice === undefined || minPrice === undefined) return;
    const trimmed = note.trim();
    update.mutate(
      { listPrice, minPrice, ...(condition ? { condition } : {}), note: trimmed === '' ? null : trimmed },
      {
        onSuccess: () => {
          update.reset();
          onSaved();
        },
      },
    );
  };

  return (
    <form
      className="trade-form"
      onSubmit={(event) => {
        event.preventDefault();
        save();
      }}
    >
      <div className="trade-field-row">
        <TextField
          label={deviceTexts.listPrice}
          inputMode="decimal"
          autoFocus
          value={list}
          onChange={(text) => {
            setList(text);
            setErrors({});
          }}
          error={errors.list}
        />
        <TextField
          label={deviceTexts.minPrice}
          inputMode="decimal"
          value={min}
          onChange={(text) => {
            setMin(text);
            setErrors({});
          }}
          error={errors.min}
        />
      </div>
      <p className="trade-hint">{stockTexts.minPriceHint}</p>
      <ConditionRadio
        label={deviceTexts.condition}
        grades={deviceConditions}
        value={condition}
        onChange={setCondition}
      />
      <TextAreaField
        label={deviceTexts.note}
        value={note}
        maxLength={500}
        onChange={setNote}
        error={multilineTextError(note)}
      />
      <FormError>{update.isError ? errorText(update.error) : null}</FormError>
      <div className="ui-dialog-actions">
        <Button kind="second" disabled={update.isPending} onClick={onClose}>
          {stockTexts.cancel}
        </Button>
        <Button type="submit" disabled={update.isPending || multilineTextError(note) !== undefined}>
          {deviceTexts.save}
        </Button>
      </div>
    </form>
  );
}
