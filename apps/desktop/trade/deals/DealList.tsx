import { useState, type KeyboardEvent } from 'react';
import {
  dealListQuerySchema,
  dealSorts,
  formatDay,
  formatMoney,
  productTexts,
  deviceTexts,
  searchLimit,
  type Deal,
  type DealKind,
  type DealSort,
} from '../../domain';
import {
  Badge,
  CalendarIcon,
  Fact,
  MoreButton,
  PillSelect,
  SearchBox,
  StoreIcon,
  dealListTexts,
  ListLoading,
  useListSearch,
  useReadyShop,
  useResultRows,
} from '../../shell';
import { EmptyList, ListError, RowLink } from '../ui';
import { scanSearchValue } from '../stock/DeviceList';
import { useDeals } from './api';

/** Sales or purchases, newest first by default; a scanned IMEI becomes the search. */
export function DealList({ kind, selectedId }: { kind: DealKind; selectedId: string | null }) {
  const shop = useReadyShop();
  const search = useListSearch(searchLimit(dealListQuerySchema));
  const { q } = search;
  const [sort, setSort] = useState<DealSort>('newest');
  const list = useDeals(shop.shopId, kind, q, sort);
  const shown = useResultRows<Deal[]>(list.data?.pages.flatMap((page) => page.deals) ?? [], {
    search: { typed: search.typed, searched: q },
    query: list,
    box: search.box,
  });
  const rows = shown.shown;

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    const scan = search.take();
    if (scan) search.show(scan, scanSearchValue(scan.text));
  };

  return (
    <>
      <div className="trade-search-row">
        <SearchBox search={search} label={productTexts.dealSearch} className="trade-search" onKeyDown={onKeyDown} />
        <PillSelect<DealSort>
          label={dealListTexts.sortLabel}
          value={sort}
          onChange={setSort}
          options={dealSorts.map((value) => ({
            value,
            label: dealListTexts.sort[value],
            short: dealListTexts.sortShort[value],
          }))}
        />
      </div>
      {list.isError && rows.length === 0 ? (
        <ListError error={list.error} onRetry={() => void list.refetch()} />
      ) : (
        <div className="trade-rows" {...shown.props}>
          <ListLoading query={list} />
          {list.isSuccess && rows.length === 0 ? (
            <EmptyList text={q !== '' ? productTexts.noDealMatches : productTexts.noDeals} />
          ) : null}
          {rows.map((deal) => {
            const voided = deal.voidedAt !== null;
            return (
              <RowLink
                key={deal.id}
                to={`/deals/${deal.kind}/${deal.id}`}
                className={voided ? 'trade-row trade-row-voided' : 'trade-row'}
                current={deal.id === selectedId}
                main={
                  <>
                    <span className={voided ? 'trade-row-title trade-struck' : 'trade-row-title'}>{deal.device}</span>
                    <span className={voided ? 'trade-row-price trade-struck' : 'trade-row-price'}>
                      {formatMoney(deal.price)}
                    </span>
                  </>
                }
                sub={
                  <>
                    <span>{deal.who ?? (deal.kind === 'sale' ? productTexts.walkIn : productTexts.noSeller)}</span>
                    <Fact icon={<CalendarIcon />} label={formatDay(deal.createdAt)} title={dealListTexts.dateLabel} />
                    {shop.branchCount > 1 && deal.branch ? (
                      <Fact icon={<StoreIcon />} label={deal.branch} title={dealListTexts.branchLabel} />
                    ) : null}
                    {voided ? <Badge dot tone="red" label={deviceTexts.voided} /> : null}
                  </>
                }
              />
            );
          })}
        </div>
      )}
      <MoreButton query={list}>{dealListTexts.more}</MoreButton>
    </>
  );
}
