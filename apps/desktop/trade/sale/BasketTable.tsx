import {
  dealWizardTexts,
  deviceTexts,
  digitsOnly,
  formatDate,
  formatMoney,
  productTexts,
  warrantyDayPresets,
} from '../../domain';
import { positiveAmount } from '../money';
import { basketLineUnits, priceWarning, type BasketLine } from './basket';

export interface BasketTableProps {
  lines: readonly BasketLine[];
  onChange(id: string, patch: Partial<BasketLine>): void;
  onRemove(id: string): void;
}

/** The basket's lines with their warranty or quantity, price and total. */
export function BasketTable({ lines, onChange, onRemove }: BasketTableProps) {
  if (lines.length === 0) return <p className="muted">{productTexts.basketEmpty}</p>;
  return (
    <table className="trade-lines">
      <thead>
        <tr>
          <th>{dealWizardTexts.product}</th>
          <th>{dealWizardTexts.qtyOrWarranty}</th>
          <th>{deviceTexts.salePrice}</th>
          <th className="trade-num">{dealWizardTexts.lineTotal}</th>
          <th aria-label={productTexts.remove} />
        </tr>
      </thead>
      <tbody>
        {lines.map((line) => (
          <BasketLineRow key={`${line.kind}:${line.id}`} line={line} onChange={(patch) => onChange(line.id, patch)} onRemove={() => onRemove(line.id)} />
        ))}
      </tbody>
    </table>
  );
}

/** The notes under a line: the SIM window or registration lock of an imported device, and the price warnings. */
export function basketLineNotes(line: BasketLine): Array<{ text: string; tone?: 'danger' | 'notice' }> {
  const notes: Array<{ text: string; tone?: 'danger' | 'notice' }> = [];
  if (line.kind === 'device' && line.sim) notes.push({ text: deviceTexts.simNotice(line.sim.daysLeft, line.sim.unknown) });
  if (line.kind === 'device' && line.simLock) notes.push({ text: deviceTexts.lockNotice(line.simLock.until ? formatDate(line.simLock.until) : null) });
  const warning = priceWarning(line);
  if (line.price.trim() !== '' && positiveAmount(line.price) === null) notes.push({ text: deviceTexts.invalidAmount, tone: 'danger' });
  else if (warning === 'below_cost') notes.push({ text: productTexts.belowCost, tone: 'danger' });
  else if (warning === 'below_min' && line.minPrice !== null) notes.push({ text: productTexts.belowMinWarn(formatMoney(line.minPrice)), tone: 'notice' });
  return notes;
}

export function BasketLineRow({ line, onChange, onRemove }: { line: BasketLine; onChange(patch: Partial<BasketLine>): void; onRemove(): void }) {
  const price = positiveAmount(line.price);
  const notes = basketLineNotes(line);
  const setQty = (qty: number) => {
    if (line.kind === 'product') onChange({ qty: Math.min(Math.max(qty, 1), line.max) });
  };
  return (
    <>
      <tr className={notes.length > 0 ? 'trade-has-notes' : undefined}>
        <td>
          <strong>{line.label}</strong>
          {line.kind === 'device' && line.ident ? <div className="mono muted">{line.ident}</div> : null}
        </td>
        <td>
          {line.kind === 'device' ? (
            <select
              className="ui-select trade-line-input"
              aria-label={deviceTexts.warranty}
              value={line.warrantyDays}
              onChange={(event) => onChange({ warrantyDays: Number(event.target.value) })}
            >
              {warrantyDayPresets.map((days) => (
                <option key={days} value={days}>
                  {deviceTexts.warrantyChip(days)}
                </option>
              ))}
            </select>
          ) : (
            <div>
              <span className="trade-stepper">
                <button type="button" className="trade-stepper-btn" aria-label="−" disabled={line.qty <= 1} onClick={() => setQty(line.qty - 1)}>
                  −
                </button>
                <input
                  className="ui-input"
                  inputMode="numeric"
                  aria-label={productTexts.quantity}
                  value={String(line.qty)}
                  onChange={(event) => setQty(Number(digitsOnly(event.target.value)) || 1)}
                />
                <button type="button" className="trade-stepper-btn" aria-label="+" disabled={line.qty >= line.max} onClick={() => setQty(line.qty + 1)}>
                  +
                </button>
              </span>
              <div className="muted">{productTexts.inStock(line.max)}</div>
            </div>
          )}
        </td>
        <td>
          <span className="trade-money">
            <input
              className="ui-input trade-line-input"
              inputMode="decimal"
              placeholder="0"
              aria-label={deviceTexts.salePrice}
              aria-invalid={price === null}
              value={line.price}
              onChange={(event) => onChange({ price: event.target.value })}
            />
            ₺
          </span>
        </td>
        <td className="trade-num">{price !== null ? formatMoney(price * basketLineUnits(line)) : '—'}</td>
        <td>
          <button type="button" className="ui-icon-btn" title={productTexts.remove} aria-label={`${line.label}, ${productTexts.remove}`} onClick={onRemove}>
            ✕
          </button>
        </td>
      </tr>
      {notes.length > 0 ? (
        <tr className="trade-line-notes">
          <td colSpan={5}>
            {notes.map((note) => (
              <p key={note.text} className={note.tone ? `trade-note trade-note-${note.tone}` : 'trade-note'}>
                {note.text}
              </p>
            ))}
          </td>
        </tr>
      ) : null}
    </>
  );
}
