import { useState, type KeyboardEvent } from 'react';
import { useNavigate } from 'react-router';
import {
  deviceCategoryLabels,
  deviceTexts,
  extractImeis,
  formatMoney,
  lookup,
  searchLimit,
  stockFilters,
  stockListQuerySchema,
  stockSorts,
  stockTexts,
  type DeviceCategory,
  type ItemOwnership,
  type StockFilter,
  type StockListItem,
  type StockSort,
} from '../../domain';
import {
  Badge,
  FilterBar,
  MoreButton,
  PillSelect,
  SearchBox,
  searchQuery,
  ListLoading,
  useListSearch,
  useReadyShop,
  type BadgeTone,
  useResultRows,
} from '../../shell';
import { EmptyList, ListError, RowLink } from '../ui';
import { fetchStock, useModelCategories, useStock } from './api';
import { DeviceFacts } from './DeviceFacts';

/** The colour of a unit's ownership badge. */
export const ownershipTone: Record<ItemOwnership, BadgeTone> = { stock: 'blue', sold: 'green', customer: 'gray' };

/**
 * The first IMEI in a scanned or typed text, else the trimmed text: a
 * scanner's Enter searches for the unit, not for the surrounding words.
 */
export function scanSearchValue(text: string): string {
  return extractImeis(text)[0] ?? text.trim();
}

/** The search of the device list: Enter opens a single match at once, sold units included. */
export function DeviceList({ selectedId }: { selectedId: string | null }) {
  const shop = useReadyShop();
  const navigate = useNavigate();
  const search = useListSearch(searchLimit(stockListQuerySchema));
  const { text, setText, q } = search;
  const [filter, setFilter] = useState<StockFilter>('stock');
  const [category, setCategory] = useState<DeviceCategory | ''>('');
  const [sort, setSort] = useState<StockSort>('newest');

  // The "sim" filter has an order of its own on the server, used unless another sort is chosen.
  const sortParam = filter === 'sim' && sort === 'newest' ? null : sort;
  const list = useStock(shop.shopId, { q, filter, category: category || null, sort: sortParam });
  const categories = useModelCategories(shop.shopId);
  const shown = useResultRows<StockListItem[]>(list.data?.pages.flatMap((page) => page.items) ?? [], {
    search: { typed: search.typed, searched: q },
    query: list,
    box: search.box,
  });
  const rows = shown.shown;
  const filtered = text.trim() !== '' || filter !== 'stock' || category !== '';
  const showBranch = shop.branchCount > 1 && shop.branch === null;
  const branchName = (id: string) => shop.branches.find((b) => b.id === id)?.name ?? null;

  const onKeyDown = async (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    const scan = search.take();
    if (!scan) return;
    const value = scanSearchValue(scan.text);
    try {
      const found = await fetchStock(shop.shopId, { q: searchQuery(value, search.limit), filter: 'all' });
      // A scan made or typing begun since then goes before this one.
      if (found.items.length === 1) {
        if (search.done(scan)) void navigate(`/stock/devices/${found.items[0]!.id}`);
        return;
      }
    } catch {
      // The scanned value stays as the search below.
    }
    search.show(scan, value);
  };

  const clearFilters = () => {
    setText('');
    setFilter('stock');
    setCategory('');
  };

  return (
    <>
      <SearchBox
        search={search}
        label={deviceTexts.search}
        className="trade-search"
        onKeyDown={(event) => void onKeyDown(event)}
      />
      <FilterBar
        sort={
          <PillSelect<StockSort>
            label={stockTexts.sortLabel}
            value={sort}
            onChange={setSort}
            options={stockSorts.map((value) => ({ value, label: stockTexts.sort[value] }))}
          />
        }
      >
        <PillSelect<StockFilter>
          label={stockTexts.statusLabel}
          value={filter}
          onChange={setFilter}
          on={filter !== 'stock'}
          options={stockFilters.map((value) => ({ value, label: deviceTexts.filters[value] }))}
        />
        <PillSelect<DeviceCategory | ''>
          label={stockTexts.categoryLabel}
          value={category}
          onChange={setCategory}
          on={category !== ''}
          options={[
            { value: '' as const, label: stockTexts.allCategories },
            ...(categories.data?.categories ?? []).map((value) => ({
              value,
              label: lookup(deviceCategoryLabels, value) ?? value,
            })),
          ]}
        />
      </FilterBar>
      {list.isError && rows.length === 0 ? (
        <ListError error={list.error} onRetry={() => void list.refetch()} />
      ) : (
        <div className="trade-rows" {...shown.props}>
          <ListLoading query={list} />
          {list.isSuccess && rows.length === 0 ? (
            <EmptyList
              text={filtered ? deviceTexts.noMatches : deviceTexts.empty}
              onClear={filtered ? clearFilters : null}
            />
          ) : null}
          {rows.map((item) => (
            <RowLink
              key={item.id}
              to={`/stock/devices/${item.id}`}
              current={item.id === selectedId}
              main={
                <>
                  <span className="trade-row-title">{item.device}</span>
                  <span className="trade-row-price">{item.listPrice !== null ? formatMoney(item.listPrice) : ''}</span>
                </>
              }
              sub={
                <>
                  <DeviceFacts
                    condition={item.condition}
                    refurbished={item.refurbished}
                    origin={item.origin}
                    branch={showBranch ? branchName(item.branchId) : null}
                    compact
                  />
                  {item.ownership !== 'stock' ? (
                    <Badge dot tone={ownershipTone[item.ownership]} label={deviceTexts.ownership[item.ownership]} />
                  ) : null}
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
