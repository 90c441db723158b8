import { useState, type KeyboardEvent, type Ref } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import {
  isOneOf,
  repairDueFilters,
  repairListQuerySchema,
  repairSorts,
  repairTexts as t,
  repairViews,
  searchLimit,
  type RepairDueFilter,
  type RepairSort,
  type RepairView,
} from '../../domain';
import {
  FilterBar,
  FilterToggle,
  PillSelect,
  RetryIconButton,
  SearchBox,
  useListSearch,
  useReadyShop,
} from '../../shell';
import { RepairListRow, useRepairs, type RepairFilters } from '../../shell/records';
import { ListRows } from './ListRows';
import { scannerAction } from './scanner';

/** The query of the list: a search looks through every ticket; else a due filter; else the view. */
export function listFilters(q: string, due: RepairDueFilter | null, view: RepairView, sort: RepairSort): RepairFilters {
  if (q !== '') return { q, sort };
  if (due) return { due, sort };
  return { status: view, sort };
}

/**
 * The tickets: views with their counts, due toggles, sort and a search box
 * that doubles as a scanner's target.
 */
export function RepairList({ ref }: { ref?: Ref<HTMLElement> }) {
  const shop = useReadyShop();
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const [view, setView] = useState<RepairView>('active');
  // The due filter of the address is read once, when the list first shows.
  const [due, setDue] = useState<RepairDueFilter | null>(() => {
    const asked = params.get('due');
    return isOneOf(repairDueFilters, asked) ? asked : null;
  });
  const [sort, setSort] = useState<RepairSort>('newest');
  const search = useListSearch(searchLimit(repairListQuerySchema));
  const { q } = search;
  const searching = q !== '';

  const list = useRepairs(shop.shopId, listFilters(q, due, view, sort));
  const pages = list.data?.pages ?? [];
  const rows = pages.flatMap((page) => page.repairs);
  const counts = pages[0]?.counts;
  const branchOf = (id: string) =>
    shop.branches.length > 1 && shop.branch === null ? (shop.branches.find((b) => b.id === id)?.name ?? null) : null;

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    const scan = search.take();
    if (!scan) return;
    const action = scannerAction(scan.text);
    if ('open' in action) {
      search.done(scan);
      void navigate(`/repairs/${action.open}`);
    } else {
      search.show(scan, action.search);
    }
  };

  const empty = searching ? t.empty : due ? t.emptyDue[due] : t.emptyView[view];

  return (
    <section ref={ref} className="rp-list" aria-label={t.title}>
      <SearchBox
        search={search}
        label={t.search}
        className="rp-search"
        autoComplete="off"
        spellCheck={false}
        onKeyDown={onKeyDown}
      />
      <div role="tablist" aria-label={t.title} aria-disabled={searching || undefined} className="rp-tabs">
        {repairViews.map((v) => {
          const count = v === 'closed' ? undefined : counts?.[v];
          const chosen = v === view && !searching && due === null;
          return (
            <button
              key={v}
              type="button"
              role="tab"
              aria-selected={chosen}
              className={chosen ? 'rp-tab rp-tab-on' : 'rp-tab'}
              disabled={searching}
              onClick={() => {
                setView(v);
                setDue(null);
              }}
            >
              {t.views[v]}
              {count !== undefined ? (
                <span className={v === 'ready' && count > 0 ? 'rp-count rp-count-alert' : 'rp-count'}>{count}</span>
              ) : null}
            </button>
          );
        })}
      </div>
      <FilterBar
        sort={
          <PillSelect<RepairSort>
            label={t.sortLabel}
            value={sort}
            onChange={setSort}
            options={repairSorts.map((s) => ({ value: s, label: t.sort[s] }))}
          />
        }
      >
        {repairDueFilters.map((d) => (
          <FilterToggle
            key={d}
            label={t.due[d]}
            alert={d === 'overdue'}
            on={due === d && !searching}
            disabled={searching}
            onChange={(on) => setDue(on ? d : null)}
          />
        ))}
      </FilterBar>
      {searching ? <p className="muted">{t.searchingAll}</p> : null}
      <ListRows
        search={search}
        query={list}
        count={rows.length}
        retry={<RetryIconButton onRetry={() => void list.refetch()} />}
        empty={empty}
        more={t.more}
      >
        {rows.map((r) => (
          <RepairListRow key={r.id} r={r} branch={branchOf(r.branchId)} />
        ))}
      </ListRows>
    </section>
  );
}
