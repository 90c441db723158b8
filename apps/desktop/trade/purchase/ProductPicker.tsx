import { useState } from 'react';
import {
  apiErrorMessage,
  dealWizardTexts,
  productListQuerySchema,
  productTexts,
  searchLimit,
  type Product,
} from '../../domain';
import { errorText } from '../../shell';
import { PickerBox, PickerNote, PickerOption, usePicker } from '../picker';
import { findProductByBarcode, useProducts } from '../products/api';
import { isBarcodeLike, newProductInitial } from '../products/forms';
import { ProductFormDialog } from '../products/ProductFormDialog';

/**
 * Finds an active product to buy by name or barcode, or makes a new one: a
 * scanned barcode picks its product at once, an unknown one of six or more
 * digits opens the new-product form with it.
 */
export function ProductPicker({ shopId, onPick }: { shopId: string; onPick(product: Product): void }) {
  const picker = usePicker(searchLimit(productListQuerySchema));
  const [creating, setCreating] = useState<{ name: string } | { barcode: string } | null>(null);
  const searching = picker.q !== '';
  const list = useProducts(shopId, picker.q, { archived: false, sort: searching ? null : 'lowStock' });
  const hits = (list.data?.pages[0]?.products ?? []).slice(0, searching ? 8 : 10);
  const typed = picker.text.trim();

  const pick = (product: Product) => {
    picker.clear();
    onPick(product);
  };

  const scan = async () => {
    try {
      const product = await findProductByBarcode(shopId, typed);
      if (product?.archivedAt) picker.setMessage(apiErrorMessage('product_archived'));
      else if (product) pick(product);
      else if (/^[0-9]{6,}$/.test(typed)) setCreating({ barcode: typed });
    } catch (error) {
      picker.setMessage(errorText(error));
    }
  };

  const onEnter = (highlight: string | null) => {
    const chosen = hits.find((product) => product.id === highlight);
    if (chosen) pick(chosen);
    else if (isBarcodeLike(picker.text)) void scan();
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
              onClick={() => setCreating(newProductInitial(picker.text))}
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
        onClose={() => setCreating(null)}
        onSaved={(product) => {
          setCreating(null);
          pick(product);
        }}
      />
    </PickerBox>
  );
}
