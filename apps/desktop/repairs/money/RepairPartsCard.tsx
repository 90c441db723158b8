import { useState, type FormEvent } from 'react';
import {
  formatMoney,
  lineTextError,
  moneyBoundError,
  parseMoney,
  repairActionTexts as a,
  repairTexts as t,
  type Repair,
} from '../../domain';
import { Button, Card, Dialog, FormError, KeyValue, TextField, errorText, useWriteGuard } from '../../shell';
import { useAddPart, useRemovePart } from '../api/repairWrites';
import { partCost, priceRow } from './deliverForm';

/**
 * "Parçalar": the parts used, their cost and what the repair earns after
 * them. Parts change only while the device is in the shop.
 */
export function RepairPartsCard({ shopId, r }: { shopId: string; r: Repair }) {
  const guard = useWriteGuard();
  const remove = useRemovePart(shopId, r.id);
  const [adding, setAdding] = useState(false);
  const editable = !r.deliveredAt;
  const total = r.parts.reduce((sum, part) => sum + partCost(part), 0);
  const price = priceRow(r);

  return (
    <Card title={t.parts} className="rp-parts">
      {r.parts.length === 0 ? (
        <p className="muted">{t.noParts}</p>
      ) : (
        <ul className="rp-lines">
          {r.parts.map((part) => {
            const cost = partCost(part);
            return (
              <li key={part.id} className="rp-line">
                <span className="rp-line-text">{part.qty > 1 ? `${part.qty} × ${part.name}` : part.name}</span>
                {cost !== 0 ? <strong className="rp-line-amount">{formatMoney(cost)}</strong> : null}
                {editable ? (
                  <button
                    type="button"
                    className="ui-icon-btn"
                    aria-label={a.remove}
                    title={guard.title ?? a.remove}
                    disabled={guard.disabled || remove.isPending}
                    onClick={() => remove.mutate(part.id)}
                  >
                    ✕
                  </button>
                ) : null}
              </li>
            );
          })}
        </ul>
      )}
      {total > 0 ? (
        <>
          <KeyValue k={t.partsCost} v={formatMoney(total)} />
          {price ? (
            <KeyValue
              k={a.profit}
              v={formatMoney(price.amount - total)}
              {...(price.amount < total ? { tone: 'danger' as const } : {})}
            />
          ) : null}
        </>
      ) : null}
      <FormError>{remove.error ? errorText(remove.error) : null}</FormError>
      {editable ? (
        <Button kind="ghost" {...guard} onClick={() => setAdding(true)}>
          {`+ ${a.addPart}`}
        </Button>
      ) : null}
      {adding ? <AddPartDialog shopId={shopId} repairId={r.id} onClose={() => setAdding(false)} /> : null}
    </Card>
  );
}

/** The quantity field keeps at most three digits. */
export function qtyInput(text: string): string {
  return text.replace(/[^0-9]/g, '').slice(0, 3);
}

/** A part with its name, quantity (1 when left empty or 0) and optional unit cost. */
export function AddPartDialog({ shopId, repairId, onClose }: { shopId: string; repairId: string; onClose(): void }) {
  const add = useAddPart(shopId, repairId);
  // The form's one state: what it shows, what its body is built from and the clerk's entry of the write.
  const [entry, setEntry] = useState({ name: '', qty: '1', cost: '' });
  const { name, qty, cost } = entry;
  const set = (patch: Partial<typeof entry>) => setEntry((current) => ({ ...current, ...patch }));
  const unitCost = cost.trim() === '' ? undefined : parseMoney(cost);
  const costError = unitCost === null ? a.invalidAmount : moneyBoundError(unitCost);
  const costBad = costError !== undefined;
  const nameError = lineTextError(name);
  const ready = name.trim() !== '' && !nameError && !costBad && !add.isPending;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!ready) return;
    add.mutate(
      {
        name: name.trim(),
        qty: Number(qty) || 1,
        ...(unitCost !== undefined && unitCost !== null ? { unitCost } : {}),
      },
      { entry, onSuccess: onClose },
    );
  };

  return (
    <Dialog open onClose={() => (add.isPending ? undefined : onClose())} title={a.addPart}>
      <form noValidate className="rp-form" onSubmit={submit}>
        <TextField
          label={a.partName}
          required
          autoFocus
          maxLength={80}
          autoComplete="off"
          value={name}
          onChange={(next) => set({ name: next })}
          error={nameError}
        />
        <div className="ui-form-row">
          <TextField
            label={a.qty}
            required
            inputMode="numeric"
            maxLength={3}
            autoComplete="off"
            value={qty}
            onChange={(text) => set({ qty: qtyInput(text) })}
          />
          <TextField
            label={a.unitCost}
            inputMode="decimal"
            autoComplete="off"
            value={cost}
            error={costError}
            onChange={(next) => set({ cost: next })}
          />
        </div>
        <FormError>{add.error ? errorText(add.error) : null}</FormError>
        <Button type="submit" className="ui-btn-block" disabled={!ready}>
          {a.addPart}
        </Button>
      </form>
    </Dialog>
  );
}
