import { useState, type KeyboardEvent } from 'react';
import { useNavigate } from 'react-router';
import {
  formatMoney,
  productCategoryLabel,
  productListQuerySchema,
  productSorts,
  productTexts,
  searchLimit,
  stockTexts,
  type Product,
  type ProductCategory,
  type ProductSort,
} from '../../domain';
import {
  Badge,
  Button,
  FilterBar,
  MoreButton,
  PillSelect,
  SearchBox,
  ListLoading,
  useListSearch,
  useReadyShop,
  useWriteGuard,
  useResultRows,
} from '../../shell';
import { EmptyList, ListError, RowLink } from '../ui';
import { findProductByBarcode, useProducts } from './api';
import { isBarcodeLike, newProductInitial } from './forms';

export type NewProductInitial = { name: string } | { barcode: string };

/** The products tab's list: search by name or barcode, a scanned barcode opens its product. */
export function ProductList({
  selectedId,
  onNew,
}: {
  selectedId: string | null;
  onNew(initial: NewProductInitial): void;
}) {
  const shop = useReadyShop();
  const navigate = useNavigate();
  const guard = useWriteGuard();
  const search = useListSearch(searchLimit(productListQuerySchema));
  const { text, setText, q } = search;
  const [category, setCategory] = useState<ProductCategory | ''>('');
  const [archived, setArchived] = useState(false);
  const [sort, setSort] = useState<ProductSort>('nameAsc');

  const list = useProducts(shop.shopId, q, { category: category || null, archived, sort });
  const shown = useResultRows<Product[]>(list.data?.pages.flatMap((page) => page.products) ?? [], {
    search: { typed: search.typed, searched: q },
    query: list,
    box: search.box,
  });
  const rows = shown.shown;
  const inUse = Object.keys(list.data?.pages[0]?.categories ?? {});
  const filtered = text.trim() !== '' || category !== '' || archived;

  const onKeyDown = async (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    const barcodeLike = isBarcodeLike(text);
    const scan = search.take();
    if (!scan || !barcodeLike) return;
    try {
      const product = await findProductByBarcode(shop.shopId, scan.text);
      // A scan made or typing begun since then goes before this one.
      if (product && search.done(scan)) void navigate(`/stock/products/${product.id}`);
    } catch {
      // A failed lookup leaves the box as it is.
    }
  };

  const clearFilters = () => {
    setText('');
    setCategory('');
    setArchived(false);
  };

  const newLabel =
    q !== '' && list.isSuccess && !list.isPlaceholderData && rows.length === 0
      ? productTexts.newNamed(q)
      : productTexts.newProduct;

  return (
    <>
      <SearchBox
        search={search}
        label={productTexts.search}
        className="trade-search"
        onKeyDown={(event) => void onKeyDown(event)}
      />
      <FilterBar
        sort={
          <PillSelect<ProductSort>
            label={stockTexts.sortLabel}
            value={sort}
            onChange={setSort}
            options={productSorts.map((value) => ({ value, label: stockTexts.productSort[value] }))}
          />
        }
      >
        <PillSelect<'active' | 'archived'>
          label={stockTexts.statusLabel}
          value={archived ? 'archived' : 'active'}
          onChange={(value) => setArchived(value === 'archived')}
          on={archived}
          options={[
            { value: 'active', label: productTexts.active },
            { value: 'archived', label: productTexts.showArchived },
          ]}
        />
        <PillSelect<ProductCategory | ''>
          label={stockTexts.categoryLabel}
          value={category}
          onChange={setCategory}
          on={category !== ''}
          options={[
            { value: '', label: stockTexts.allCategories },
            ...(inUse as ProductCategory[]).map((value) => ({ value, label: productCategoryLabel(value) })),
          ]}
        />
      </FilterBar>
      {list.isError && rows.length === 0 ? (
        <ListError error={list.error} onRetry={() => void list.refetch()} />
      ) : (
        <div className="trade-rows" {...shown.props}>
          <ListLoading query={list} />
          {!archived ? (
            // The box as it is at the click, not the last search: a barcode
            // scanned a moment ago has not been searched yet.
            <Button kind="second" className="trade-new-row" {...guard} onClick={() => onNew(newProductInitial(text))}>
              {`+ ${newLabel}`}
            </Button>
          ) : null}
          {list.isSuccess && rows.length === 0 ? (
            <EmptyList
              text={
                text.trim() !== '' || category !== ''
                  ? productTexts.noMatches
                  : archived
                    ? productTexts.noArchived
                    : productTexts.empty
              }
              onClear={filtered ? clearFilters : null}
            />
          ) : null}
          {rows.map((product) => (
            <RowLink
              key={product.id}
              to={`/stock/products/${product.id}`}
              current={product.id === selectedId}
              main={
                <>
                  <span className="trade-row-title">{product.name}</span>
                  {product.units > 0 ? (
                    <Badge tone="blue" label={productTexts.units(product.units)} />
                  ) : (
                    <Badge tone="orange" label={productTexts.noStock} />
                  )}
                </>
              }
              sub={
                <>
                  <span>{formatMoney(product.listPrice)}</span>
                  <span>{productCategoryLabel(product.category)}</span>
                  {product.archivedAt ? <Badge dot tone="gray" label={productTexts.archivedBadge} /> : null}
                </>
              }
            />
          ))}
        </div>
      )}
      <MoreButton query={list}>{stockTexts.more}</MoreButton>
    </>
  );
}
