import { useMemo } from 'react';
import {
  apiErrorMessage,
  dealWizardTexts,
  deviceTexts,
  formatMoney,
  productListQuerySchema,
  productTexts,
  searchLimit,
  stockListQuerySchema,
  stockTexts,
  type Product,
  type StockListItem,
} from '../../domain';
import { Fact, errorText, searchQuery, useInTurn } from '../../shell';
import { PickerBox, PickerNote, PickerOption, usePicker, type PickerState } from '../picker';
import { fetchProducts, findProductByBarcode, useProducts } from '../products/api';
import { fetchStock, useStock } from '../stock/api';

type Hit = { kind: 'device'; unit: StockListItem } | { kind: 'product'; product: Product };

const hitKey = (hit: Hit) => (hit.kind === 'device' ? `d:${hit.unit.id}` : `p:${hit.product.id}`);

/** The drop-down's hits for one search: its devices, then its products. */
function hitsOf(units: readonly StockListItem[], products: readonly Product[], searching: boolean): Hit[] {
  return [
    ...units.slice(0, searching ? 6 : 5).map((unit): Hit => ({ kind: 'device', unit })),
    ...products.slice(0, searching ? 6 : 8).map((product): Hit => ({ kind: 'product', product })),
  ];
}

export interface StockPickerProps {
  shopId: string;
  branchId: string;
  onDevice(unit: StockListItem): void;
  onProduct(product: Product): void;
}

// One search text goes to both lists, so it takes what the stricter of the two takes.
const SEARCH_LIMIT = Math.min(searchLimit(stockListQuerySchema), searchLimit(productListQuerySchema));

/**
 * One search over the branch's devices and products in stock. A scanner's
 * Enter adds the single device or the single product with that exact barcode
 * at once, even while the drop-down still shows other hits; else the single
 * hit of the scanned text's own answer. The drop-down's hits of an earlier
 * text are never taken for a scan. Scans made in a row, the next one while
 * the first is still looked up, each add their own record in the order they
 * were scanned, or say below the box that their code added nothing.
 */
export function StockPicker({ shopId, branchId, onDevice, onProduct }: StockPickerProps) {
  const picker = usePicker(SEARCH_LIMIT);
  const inTurn = useInTurn();
  const { q } = picker;
  const searching = q !== '';

  const devices = useStock(shopId, { q, filter: 'stock', sort: 'newest', branchId });
  const products = useProducts(shopId, q, { inStock: true, branchId, sort: searching ? null : 'popular' });
  const hits = hitsOf(devices.data?.pages[0]?.items ?? [], products.data?.pages[0]?.products ?? [], searching);
  const answered = devices.isSuccess && products.isSuccess;
  const answers = useMemo(() => [devices.data, products.data], [devices.data, products.data]);

  const add = (hit: Hit) => {
    if (hit.kind === 'device') onDevice(hit.unit);
    else onProduct(hit.product);
  };

  /** A hit taken by hand, from the list as it stands. */
  const pick = (hit: Hit) => {
    picker.clear();
    add(hit);
  };

  /**
   * What one scanned text adds: its hit, or the reason it adds nothing, or
   * null when it matches more than one record (the drop-down shows them).
   */
  const lookUp = async (typed: string): Promise<Hit | string | null> => {
    const byBarcode = await findProductByBarcode(shopId, typed);
    if (byBarcode?.archivedAt) return apiErrorMessage('product_archived');
    // The barcode lookup above takes the whole scan; the searches take its beginning.
    const scannedQ = searchQuery(typed, SEARCH_LIMIT);
    const [unitPage, productPage] = await Promise.all([
      fetchStock(shopId, { q: scannedQ, filter: 'stock', sort: 'newest', branchId }),
      fetchProducts(shopId, scannedQ, { inStock: true, branchId }),
    ]);
    const barcodeProducts = productPage.products.filter((product) => product.barcode === typed);
    if (unitPage.items.length === 1 && barcodeProducts.length === 0)
      return { kind: 'device', unit: unitPage.items[0]! };
    if (barcodeProducts.length === 1 && unitPage.items.length === 0)
      return { kind: 'product', product: barcodeProducts[0]! };
    // The drop-down's single hit, as it stands for this very text.
    const scannedHits = hitsOf(unitPage.items, productPage.products, scannedQ !== '');
    if (scannedHits.length === 1) return scannedHits[0]!;
    return scannedHits.length === 0 ? productTexts.noMatches : null;
  };

  const onEnter = (highlight: string | null) => {
    const chosen = hits.find((hit) => hitKey(hit) === highlight);
    if (chosen) return pick(chosen);
    const scan = picker.take();
    if (!scan) return;
    inTurn(
      lookUp(scan.text),
      (outcome) => {
        if (typeof outcome === 'string') picker.report(scan.text, outcome);
        else if (outcome) {
          picker.done(scan);
          add(outcome);
        }
      },
      (error) => picker.report(scan.text, errorText(error)),
    );
  };

  return (
    <PickerBox
      picker={picker}
      label={productTexts.searchBoth}
      keys={hits.map(hitKey)}
      onEnter={onEnter}
      query={{
        data: answers,
        isFetching: devices.isFetching || products.isFetching,
        isPlaceholderData: devices.isPlaceholderData || products.isPlaceholderData,
      }}
      options={
        <>
          {hits.map((hit, index) => (
            <HitRow
              key={hitKey(hit)}
              picker={picker}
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
              onPick={() => pick(hit)}
            />
          ))}
          {answered && hits.length === 0 ? (
            <PickerNote kind="none">{searching ? productTexts.noMatches : dealWizardTexts.nothingInBranch}</PickerNote>
          ) : null}
        </>
      }
    />
  );
}

function HitRow({ picker, hit, head, onPick }: { picker: PickerState; hit: Hit; head: string | null; onPick(): void }) {
  return (
    <>
      {head ? <PickerNote kind="group">{head}</PickerNote> : null}
      <PickerOption picker={picker} hitKey={hitKey(hit)} onPick={onPick}>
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
      </PickerOption>
    </>
  );
}
