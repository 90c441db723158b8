import { useId, useState } from 'react';
import {
  digitsOnly,
  lineTextError,
  multilineTextError,
  productCategoryLabels,
  productTexts,
  sortProductCategories,
  stockTexts,
  type Product,
  type ProductCategory,
} from '../../domain';
import { Button, Dialog, FormError, TextField, errorText, useFormBranch, useReadyShop } from '../../shell';
import { moneyInputText } from '../money';
import { TextAreaField } from '../ui';
import { useSaveProduct } from './api';
import { productFormBody, type ProductAmountField, type ProductFormState } from './forms';

// Offering order without usage counts: by Turkish label, "other" last.
const CATEGORY_ORDER = sortProductCategories({});

export interface ProductFormDialogProps {
  open: boolean;
  /** The product to edit; without it a new product is made. */
  product?: Product | null;
  /** The first name or barcode of a new product. */
  initial?: { name: string } | { barcode: string } | null;
  onClose(): void;
  onSaved(product: Product): void;
}

/** Creates a product, with opening stock per branch, or edits one. */
export function ProductFormDialog({ open, product, initial, onClose, onSaved }: ProductFormDialogProps) {
  const shop = useReadyShop();
  const save = useSaveProduct(shop.shopId, product?.id);
  const close = () => {
    if (save.isPending) return;
    save.reset();
    onClose();
  };
  return (
    <Dialog open={open} onClose={close} title={product ? productTexts.editTitle : productTexts.newProduct} wide>
      {open ? (
        <ProductForm
          product={product ?? null}
          initial={initial ?? null}
          save={save}
          onCancel={close}
          onSaved={(saved) => {
            save.reset();
            onSaved(saved);
          }}
        />
      ) : null}
    </Dialog>
  );
}

function ProductForm({
  product,
  initial,
  save,
  onCancel,
  onSaved,
}: {
  product: Product | null;
  initial: { name: string } | { barcode: string } | null;
  save: ReturnType<typeof useSaveProduct>;
  onCancel(): void;
  onSaved(product: Product): void;
}) {
  const shop = useReadyShop();
  const formBranch = useFormBranch();
  const categoryId = useId();
  // Opening stock goes to the sidebar's branch when one is chosen, else to each branch a new record may use.
  const openingBranches = shop.branch ? [shop.branch] : formBranch.open;
  // With several branches in the shop, a quantity always names its branch: the sidebar may move while the dialog is open.
  const namesBranch = formBranch.open.length > 1;
  const [form, setForm] = useState<ProductFormState>(() => ({
    name: product?.name ?? (initial && 'name' in initial ? initial.name : ''),
    barcode: product?.barcode ?? (initial && 'barcode' in initial ? initial.barcode : ''),
    category: (product?.category ?? 'other') as ProductCategory,
    list: moneyInputText(product?.listPrice),
    min: moneyInputText(product?.minPrice),
    description: product?.description ?? '',
    opening: {},
    unitCost: '',
  }));
  // A quantity whose field is no longer shown (the sidebar moved) goes with its field, before anything renders
  // without it: what the form holds, and so what it sends and compares, is what it shows.
  const shownOpening = openingBranches.map((branch) => branch.id).join(' ');
  const [openingShown, setOpeningShown] = useState(shownOpening);
  if (openingShown !== shownOpening) {
    setOpeningShown(shownOpening);
    setForm((current) => ({
      ...current,
      opening: Object.fromEntries(
        Object.entries(current.opening).filter(([id]) => openingBranches.some((branch) => branch.id === id)),
      ),
    }));
  }
  // A failing amount check is shown under its field, any other under the form.
  const [error, setError] = useState<{ text: string; field?: ProductAmountField } | null>(null);
  const fieldError = (field: ProductAmountField) => (error?.field === field ? error.text : undefined);
  const change = (patch: Partial<ProductFormState>) => {
    setForm((current) => ({ ...current, ...patch }));
    setError(null);
  };

  const nameError = lineTextError(form.name);
  const descriptionError = multilineTextError(form.description);
  const submit = () => {
    if (form.name.trim() === '' || nameError || descriptionError || save.isPending) return;
    const result = productFormBody(form, product === null ? openingBranches.map((branch) => branch.id) : null);
    if ('error' in result) {
      setError({ text: result.error, field: result.field });
      return;
    }
    save.mutate(result.body, { entry: form, onSaved });
  };

  return (
    <form
      className="trade-form"
      onSubmit={(event) => {
        event.preventDefault();
        submit();
      }}
    >
      <TextField
        label={productTexts.name}
        required
        autoFocus
        maxLength={120}
        value={form.name}
        onChange={(name) => change({ name })}
        error={nameError}
      />
      <div className="trade-field-row">
        <TextField label={productTexts.barcode} mono value={form.barcode} onChange={(barcode) => change({ barcode })} />
        <div className="ui-field">
          <label className="ui-field-caption" htmlFor={categoryId}>
            {productTexts.category}
          </label>
          <select
            id={categoryId}
            className="ui-select"
            value={form.category}
            onChange={(event) => change({ category: event.target.value as ProductCategory })}
          >
            {CATEGORY_ORDER.map((category) => (
              <option key={category} value={category}>
                {productCategoryLabels[category]}
              </option>
            ))}
          </select>
        </div>
      </div>
      <div className="trade-field-row">
        <TextField
          label={productTexts.listPrice}
          required
          inputMode="decimal"
          value={form.list}
          onChange={(list) => change({ list })}
          error={fieldError('list')}
        />
        <TextField
          label={productTexts.minPrice}
          inputMode="decimal"
          value={form.min}
          onChange={(min) => change({ min })}
          error={fieldError('min')}
        />
      </div>
      <p className="trade-hint">{stockTexts.minPriceHint}</p>
      <TextAreaField
        label={productTexts.description}
        maxLength={500}
        value={form.description}
        onChange={(description) => change({ description })}
        error={descriptionError}
      />
      {product === null ? (
        <fieldset className="trade-form">
          <legend className="ui-field-caption">{productTexts.opening}</legend>
          <div className="trade-field-row">
            {openingBranches.map((branch) => (
              <TextField
                key={branch.id}
                label={namesBranch ? `${productTexts.quantity} · ${branch.name}` : productTexts.quantity}
                inputMode="numeric"
                value={form.opening[branch.id] ?? ''}
                onChange={(text) => change({ opening: { ...form.opening, [branch.id]: digitsOnly(text) } })}
              />
            ))}
            <TextField
              label={productTexts.unitCost}
              inputMode="decimal"
              value={form.unitCost}
              onChange={(unitCost) => change({ unitCost })}
              error={fieldError('unitCost')}
            />
          </div>
        </fieldset>
      ) : null}
      <FormError>{error && !error.field ? error.text : save.isError ? errorText(save.error) : null}</FormError>
      <div className="ui-dialog-actions">
        <Button kind="second" disabled={save.isPending} onClick={onCancel}>
          {stockTexts.cancel}
        </Button>
        <Button type="submit" disabled={form.name.trim() === '' || !!nameError || !!descriptionError || save.isPending}>
          {productTexts.save}
        </Button>
      </div>
    </form>
  );
}
