import { useId, useState, type KeyboardEvent } from 'react';
import {
  apiErrorMessage,
  dealWizardTexts,
  deviceTexts,
  formatMoney,
  productTexts,
  stockTexts,
  type Product,
  type StockListItem,
} from '../../domain';
import { Fact, FormError, errorText, useDebounced } from '../../shell';
import { fetchProducts, findProductByBarcode, useProducts } from '../products/api';
import { fetchStock, useStock } from '../stock/api';

type Hit = { kind: 'device'; unit: StockListItem } | { kind: 'product'; product: Product };

export interface StockPickerProps {
  shopId: string;
  branchId: string;
  onDevice(unit: StockListItem): void;
  onProduct(product: Product): void;
}

/**
 * One search over the branch's devices and products in stock. A scanner's
 * Enter adds the single device or the single product with that exact barcode
 * at once, even while the drop-down still shows other hits.
 */
export function StockPicker({ shopId, branchId, onDevice, onProduct }: StockPickerProps) {
  const listId = useId();
  const [text, setText] = useState('');
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(-1);
  const [message, setMessage] = useState<string | null>(null);
  const q = useDebounced(text.trim(), 300);
  const searching = q !== '';

  const devices = useStock(shopId, { q, filter: 'stock', sort: 'newest', branchId });
  const products = useProducts(shopId, q, { inStock: true, branchId, sort: searching ? null : 'popular' });
  const deviceHits = (devices.data?.pages[0]?.items ?? []).slice(0, searching ? 6 : 5);
  const productHits = (products.data?.pages[0]?.products ?? []).slice(0, searching ? 6 : 8);
  const hits: Hit[] = [
    ...deviceHits.map((unit): Hit => ({ kind: 'device', unit })),
    ...productHits.map((product): Hit => ({ kind: 'product', product })),
  ];
  const answered = devices.isSuccess && products.isSuccess;
  const shown = open || text !== '';

  const pick = (hit: Hit) => {
    setText('');
    setHighlight(-1);
    setMessage(null);
    setOpen(false);
    if (hit.kind === 'device') onDevice(hit.unit);
    else onProduct(hit.product);
  };

  const scan = async (typed: string) => {
    try {
      const byBarcode = await findProductByBarcode(shopId, typed);
      if (byBarcode?.archivedAt) {
        setMessage(apiErrorMessage('product_archived'));
        return;
      }
      const [unitPage, productPage] = await Promise.all([
        fetchStock(shopId, { q: typed, filter: 'stock', sort: 'newest', branchId }),
        fetchProducts(shopId, typed, { inStock: true, branchId }),
      ]);
      const barcodeProducts = productPage.products.filter((product) => product.barcode === typed);
      if (unitPage.items.length === 1 && barcodeProducts.length === 0) return pick({ kind: 'device', unit: unitPage.items[0]! });
      if (barcodeProducts.length === 1 && unitPage.items.length === 0) return pick({ kind: 'product', product: barcodeProducts[0]! });
      if (hits.length === 1) pick(hits[0]!);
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
        if (chosen) return pick(chosen);
        const typed = text.trim();
        if (typed !== '') void scan(typed);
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
        placeholder={productTexts.searchBoth}
        aria-label={productTexts.searchBoth}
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
        <ul id={listId} role="listbox" className="trade-picker-list" aria-label={productTexts.searchBoth} onMouseDown={(event) => event.preventDefault()}>
          {hits.map((hit, index) => (
            <HitRow
              key={hit.kind === 'device' ? `d:${hit.unit.id}` : `p:${hit.product.id}`}
              id={`${listId}-${index}`}
              hit={hit}
              head={
                index === 0 && hit.kind === 'device'
                  ? searching
                    ? dealWizardTexts.groupDevices
                    : dealWizardTexts.newestDevices
                  : hit.kind === 'product' && (index === 0 || hits[index - 1]!.kind === 'device')
                    ? searching
                      ? dealWizardTexts.groupProducts
                      : dealWizardTexts.popularProducts
                    : null
              }
              highlighted={index === highlight}
              onHover={() => setHighlight(index)}
              onPick={() => pick(hit)}
            />
          ))}
          {answered && hits.length === 0 ? (
            <li className="trade-picker-none" role="presentation">
              {searching ? productTexts.noMatches : dealWizardTexts.nothingInBranch}
            </li>
          ) : null}
        </ul>
      ) : null}
      <FormError>{message}</FormError>
    </div>
  );
}

function HitRow({
  id,
  hit,
  head,
  highlighted,
  onHover,
  onPick,
}: {
  id: string;
  hit: Hit;
  head: string | null;
  highlighted: boolean;
  onHover(): void;
  onPick(): void;
}) {
  return (
    <>
      {head ? (
        <li className="trade-picker-group" role="presentation">
          {head}
        </li>
      ) : null}
      <li
        id={id}
        role="option"
        aria-selected={highlighted}
        className="trade-picker-hit"
        onMouseEnter={onHover}
        onMouseDown={(event) => {
          if (event.button === 0) onPick();
        }}
      >
        {hit.kind === 'device' ? (
          <>
            <span className="trade-picker-hit-main">
              <strong>{hit.unit.device}</strong>
              {hit.unit.condition ? (
                <Fact
                  label={deviceTexts.conditionText(hit.unit.condition, hit.unit.refurbished)}
                  title={stockTexts.factCondition}
                  tone={hit.unit.condition === 'faulty' ? 'danger' : undefined}
                />
              ) : null}
            </span>
            <span>{hit.unit.listPrice !== null ? formatMoney(hit.unit.listPrice) : ''}</span>
          </>
        ) : (
          <>
            <span className="trade-picker-hit-main">
              <strong>{hit.product.name}</strong>
              <span className="muted">{productTexts.units(hit.product.units)}</span>
            </span>
            <span>{formatMoney(hit.product.listPrice)}</span>
          </>
        )}
      </li>
    </>
  );
}
