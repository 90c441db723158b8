import { useRef, useState } from 'react';
import {
  apiErrorMessage,
  dealWizardTexts,
  productListQuerySchema,
  productTexts,
  searchLimit,
  type Product,
} from '../../domain';
import { errorText, useInTurn } from '../../shell';
import { PickerBox, PickerNote, PickerOption, usePicker } from '../picker';
import { findProductByBarcode, useProducts } from '../products/api';
import { isBarcodeLike, newProductInitial } from '../products/forms';
import { ProductFormDialog } from '../products/ProductFormDialog';

type NewProduct = { name: string } | { barcode: string };

/**
 * Finds an active product to buy by name or barcode, or makes a new one: a
 * scanned barcode picks its product at once, an unknown one of six or more
 * digits opens the new-product form with it. Scans made in a row each add
 * their own product in the order they were scanned: the form of an unknown
 * code opens in its turn, once the scanner has finished the code it is
 * typing, and the scans after it wait for it.
 */
export function ProductPicker({ shopId, onPick }: { shopId: string; onPick(product: Product): void }) {
  const picker = usePicker(searchLimit(productListQuerySchema));
  const inTurn = useInTurn();
  const [creating, setCreating] = useState<NewProduct | null>(null);
  // The form's outcome for whoever opened it: the saved product, or null once it is closed unsaved.
  const answer = useRef<((product: Product | null) => void) | null>(null);
  const formTurn = useRef<Promise<unknown>>(Promise.resolve());
  const searching = picker.q !== '';
  const list = useProducts(shopId, picker.q, { archived: false, sort: searching ? null : 'lowStock' });
  const hits = (list.data?.pages[0]?.products ?? []).slice(0, searching ? 8 : 10);
  const typed = picker.text.trim();

  const pick = (product: Product) => {
    picker.clear();
    onPick(product);
  };

  /** Opens the new-product form once no other is open; settles with what it saved, or null. */
  const create = (initial: NewProduct) => {
    const saved = formTurn.current.then(
      () =>
        new Promise<Product | null>((resolve) => {
          answer.current = resolve;
          setCreating(initial);
        }),
    );
    formTurn.current = saved;
    return saved;
  };

  const closeForm = (product: Product | null) => {
    setCreating(null);
    const resolve = answer.current;
    answer.current = null;
    resolve?.(product);
  };

  const onEnter = (highlight: string | null) => {
    const chosen = hits.find((product) => product.id === highlight);
    if (chosen) return pick(chosen);
    const barcodeLike = isBarcodeLike(picker.text);
    const scan = picker.take();
    if (!scan || !barcodeLike) return;
    inTurn(
      findProductByBarcode(shopId, scan.text),
      async (product) => {
        if (product?.archivedAt) return picker.report(scan.text, apiErrorMessage('product_archived'));
        if (product) {
          picker.done(scan);
          return onPick(product);
        }
        if (!/^[0-9]{6,}$/.test(scan.text)) return picker.report(scan.text, productTexts.noBarcode);
        // The form takes the focus: not while the scanner is still typing a code into the box.
        await picker.quiet();
        const created = await create({ barcode: scan.text });
        if (created) {
          picker.done(scan);
          onPick(created);
        }
      },
      (error) => picker.report(scan.text, errorText(error)),
    );
  };

  return (
    <PickerBox
      picker={picker}
      label={productTexts.search}
      keys={hits.map((product) => product.id)}
      onEnter={onEnter}
      query={list}
      options={
        <>
          {!searching && hits.length > 0 ? <PickerNote kind="group">{dealWizardTexts.lowStockFirst}</PickerNote> : null}
          {hits.map((product) => (
            <PickerOption key={product.id} picker={picker} hitKey={product.id} onPick={() => pick(product)}>
              <strong>{product.name}</strong>
              <span className="muted">{productTexts.units(product.units)}</span>
            </PickerOption>
          ))}
          {list.isSuccess && !list.isPlaceholderData && hits.length === 0 ? (
            <PickerNote kind="none">{productTexts.noMatches}</PickerNote>
          ) : null}
          <li role="presentation">
            <button
              type="button"
              className="ui-btn ui-btn-ghost ui-btn-block trade-new-row"
              onClick={() => void create(newProductInitial(picker.text)).then((product) => product && pick(product))}
            >
              {`+ ${typed !== '' ? productTexts.newNamed(typed) : productTexts.newProduct}`}
            </button>
          </li>
        </>
      }
    >
      <ProductFormDialog
        open={creating !== null}
        initial={creating}
        onClose={() => closeForm(null)}
        onSaved={(product) => closeForm(product)}
      />
    </PickerBox>
  );
}
