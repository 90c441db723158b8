import { useId, useState, type KeyboardEvent } from 'react';
import { apiErrorMessage, dealWizardTexts, productTexts, type Product } from '../../domain';
import { FormError, errorText, useDebounced } from '../../shell';
import { findProductByBarcode, useProducts } from '../products/api';
import { isBarcodeLike, newProductInitial } from '../products/forms';
import { ProductFormDialog } from '../products/ProductFormDialog';

/**
 * Finds an active product to buy by name or barcode, or makes a new one: a
 * scanned barcode picks its product at once, an unknown one of six or more
 * digits opens the new-product form with it.
 */
export function ProductPicker({ shopId, onPick }: { shopId: string; onPick(product: Product): void }) {
  const listId = useId();
  const [text, setText] = useState('');
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(-1);
  const [message, setMessage] = useState<string | null>(null);
  const [creating, setCreating] = useState<{ name: string } | { barcode: string } | null>(null);
  const q = useDebounced(text.trim(), 300);
  const searching = q !== '';
  const list = useProducts(shopId, q, { archived: false, sort: searching ? null : 'lowStock' });
  const hits = (list.data?.pages[0]?.products ?? []).slice(0, searching ? 8 : 10);
  const shown = open || text !== '';
  const typed = text.trim();

  const pick = (product: Product) => {
    setText('');
    setHighlight(-1);
    setMessage(null);
    setOpen(false);
    onPick(product);
  };

  const scan = async () => {
    try {
      const product = await findProductByBarcode(shopId, typed);
      if (product?.archivedAt) setMessage(apiErrorMessage('product_archived'));
      else if (product) pick(product);
      else if (/^[0-9]{6,}$/.test(typed)) setCreating({ barcode: typed });
    } catch (error) {
      setMessage(errorText(error));
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    switch (event.key) {
      case 'ArrowDown':
        event.preventDefault();
        setOpen(true);
        setHighlight((index) => Math.min(index + 1, hits.length - 1));
        return;
      case 'ArrowUp':
        event.preventDefault();
        setHighlight((index) => Math.max(index - 1, -1));
        return;
      case 'Escape':
        event.preventDefault();
        setText('');
        setHighlight(-1);
        setOpen(false);
        return;
      case 'Enter': {
        event.preventDefault();
        const chosen = highlight >= 0 ? hits[highlight] : undefined;
        if (chosen) pick(chosen);
        else if (isBarcodeLike(text)) void scan();
        return;
      }
    }
  };

  return (
    <div className="trade-picker">
      <input
        type="search"
        role="combobox"
        className="ui-input"
        autoFocus
        placeholder={productTexts.search}
        aria-label={productTexts.search}
        aria-expanded={shown}
        aria-controls={listId}
        aria-activedescendant={shown && highlight >= 0 ? `${listId}-${highlight}` : undefined}
        value={text}
        onChange={(event) => {
          setText(event.target.value);
          setMessage(null);
          setOpen(true);
          setHighlight(-1);
        }}
        onClick={() => setOpen(true)}
        onBlur={() => setOpen(false)}
        onKeyDown={onKeyDown}
      />
      {shown ? (
        <ul id={listId} role="listbox" className="trade-picker-list" aria-label={productTexts.search} onMouseDown={(event) => event.preventDefault()}>
          {!searching && hits.length > 0 ? (
            <li className="trade-picker-group" role="presentation">
              {dealWizardTexts.lowStockFirst}
            </li>
          ) : null}
          {hits.map((product, index) => (
            <li
              key={product.id}
              id={`${listId}-${index}`}
              role="option"
              aria-selected={index === highlight}
              className="trade-picker-hit"
              onMouseEnter={() => setHighlight(index)}
              onMouseDown={(event) => {
                if (event.button === 0) pick(product);
              }}
            >
              <strong>{product.name}</strong>
              <span className="muted">{productTexts.units(product.units)}</span>
            </li>
          ))}
          {list.isSuccess && !list.isPlaceholderData && hits.length === 0 ? (
            <li className="trade-picker-none" role="presentation">
              {productTexts.noMatches}
            </li>
          ) : null}
          <li role="presentation">
            <button type="button" className="ui-btn ui-btn-ghost ui-btn-block trade-new-row" onClick={() => setCreating(newProductInitial(text))}>
              {`+ ${typed !== '' ? productTexts.newNamed(typed) : productTexts.newProduct}`}
            </button>
          </li>
        </ul>
      ) : null}
      <FormError>{message}</FormError>
      <ProductFormDialog
        open={creating !== null}
        initial={creating}
        onClose={() => setCreating(null)}
        onSaved={(product) => {
          setCreating(null);
          pick(product);
        }}
      />
    </div>
  );
}
