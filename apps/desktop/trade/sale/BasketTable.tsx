import { dealWizardTexts, deviceTexts, formatDate, formatMoney, productTexts, warrantyDayPresets } from '../../domain';
import { amountError, positiveAmount } from '../money';
import { LinesTable, LineAmountInput, QtyStepper, RemoveLineButton } from '../ui';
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
    <LinesTable qtyHead={dealWizardTexts.qtyOrWarranty} priceHead={deviceTexts.salePrice}>
      {lines.map((line) => (
        <BasketLineRow
          key={`${line.kind}:${line.id}`}
          line={line}
          onChange={(patch) => onChange(line.id, patch)}
          onRemove={() => onRemove(line.id)}
        />
      ))}
    </LinesTable>
  );
}

/** The notes under a line: the SIM window or registration lock of an imported device, and the price warnings. */
export function basketLineNotes(line: BasketLine): Array<{ text: string; tone?: 'danger' | 'notice' }> {
  const notes: Array<{ text: string; tone?: 'danger' | 'notice' }> = [];
  if (line.kind === 'device' && line.sim)
    notes.push({ text: deviceTexts.simNotice(line.sim.daysLeft, line.sim.unknown) });
  if (line.kind === 'device' && line.simLock)
    notes.push({ text: deviceTexts.lockNotice(line.simLock.until ? formatDate(line.simLock.until) : null) });
  const warning = priceWarning(line);
  const priceError = line.price.trim() !== '' ? amountError(line.price) : undefined;
  if (priceError) notes.push({ text: priceError, tone: 'danger' });
  else if (warning === 'below_cost') notes.push({ text: productTexts.belowCost, tone: 'danger' });
  else if (warning === 'below_min' && line.minPrice !== null)
    notes.push({ text: productTexts.belowMinWarn(formatMoney(line.minPrice)), tone: 'notice' });
  return notes;
}

export function BasketLineRow({
  line,
  onChange,
  onRemove,
}: {
  line: BasketLine;
  onChange(patch: Partial<BasketLine>): void;
  onRemove(): void;
}) {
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
              <QtyStepper
                value={String(line.qty)}
                lessDisabled={line.qty <= 1}
                moreDisabled={line.qty >= line.max}
                onLess={() => setQty(line.qty - 1)}
                onMore={() => setQty(line.qty + 1)}
                onType={(digits) => setQty(Number(digits) || 1)}
              />
              <div className="muted">{productTexts.inStock(line.max)}</div>
            </div>
          )}
        </td>
        <td>
          <LineAmountInput
            label={deviceTexts.salePrice}
            value={line.price}
            invalid={price === null}
            onChange={(text) => onChange({ price: text })}
          />
        </td>
        <td className="trade-num">{price !== null ? formatMoney(price * basketLineUnits(line)) : '—'}</td>
        <td>
          <RemoveLineButton label={`${line.label}, ${productTexts.remove}`} onClick={onRemove} />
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
