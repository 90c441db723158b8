import { Link } from 'react-router';
import {
  moneyCategoriesOf,
  moneyCategoryLabel,
  moneyEntrySorts,
  moneyTexts,
  paymentMethodLabels,
  formatDay,
  type MoneyEntry,
  type MoneyEntryKind,
  type MoneyEntrySort,
} from '../../domain';
import {
  Badge,
  ClockIcon,
  MoreButton,
  dealListTexts,
  Fact,
  FilterBar,
  ListLoading,
  PillSelect,
  StoreIcon,
  useReadyShop,
} from '../../shell';
import { RetryLine } from '../common';
import { moneyAmount, moneyListItems } from './moneyList';
import { useMoneyCategories, type useMoneyEntries } from './queries';

const ALL_CATEGORIES = '';

export interface MoneyListProps {
  kind: MoneyEntryKind | null;
  category: string | null;
  sort: MoneyEntrySort;
  onCategory(category: string | null): void;
  onSort(sort: MoneyEntrySort): void;
  entries: ReturnType<typeof useMoneyEntries>;
  openId?: string | undefined;
}

/** The cash book month by month, under its category and sort pills. */
export function MoneyList({ kind, category, sort, onCategory, onSort, entries, openId }: MoneyListProps) {
  const shop = useReadyShop();
  const pages = entries.data?.pages ?? [];
  const rows = pages.flatMap((page) => page.entries);
  const months = pages.flatMap((page) => page.months);
  const showBranch = shop.branches.length > 1 && shop.branch === null;
  const filter = kind ?? 'all';

  return (
    <aside className="acc-list">
      <FilterBar
        sort={
          <PillSelect<MoneyEntrySort>
            label={moneyTexts.sortLabel}
            value={sort}
            options={moneyEntrySorts.map((value) => ({
              value,
              label: dealListTexts.sort[value],
              short: dealListTexts.sortShort[value],
            }))}
            onChange={onSort}
          />
        }
      >
        {kind ? <CategoryPill kind={kind} category={category} onCategory={onCategory} /> : null}
      </FilterBar>
      {entries.isError && rows.length === 0 ? (
        <RetryLine error={entries.error} onRetry={() => void entries.refetch()} />
      ) : null}
      {entries.isSuccess && rows.length === 0 ? (
        <p className="muted acc-list-note">{moneyTexts.empty(filter, category !== null, shop.role === 'staff')}</p>
      ) : null}
      <nav className="acc-rows" aria-busy={entries.isFetching || undefined}>
        <ListLoading query={entries} />
        {moneyListItems(rows, months, sort).map((item) =>
          item.type === 'month' ? (
            <h2 key={`m:${item.month}`} className="acc-month">
              <span>{item.title}</span>
              {item.totals ? <span className="muted acc-month-totals">{item.totals}</span> : null}
            </h2>
          ) : (
            <MoneyRow key={item.entry.id} entry={item.entry} open={item.entry.id === openId} showBranch={showBranch} />
          ),
        )}
      </nav>
      <MoreButton query={entries}>{moneyTexts.more}</MoreButton>
    </aside>
  );
}

function CategoryPill({
  kind,
  category,
  onCategory,
}: {
  kind: MoneyEntryKind;
  category: string | null;
  onCategory(category: string | null): void;
}) {
  const shop = useReadyShop();
  const own = useMoneyCategories(shop.shopId, kind);
  const codes = moneyCategoriesOf(kind);
  const options = [
    { value: ALL_CATEGORIES, label: moneyTexts.allCategories },
    ...codes.map((code) => ({ value: code, label: moneyCategoryLabel(kind, code) })),
    // An own name that reads like a code is that code's filter already.
    ...(own.data?.categories ?? [])
      .filter((name) => !codes.includes(name))
      .map((name) => ({ value: name, label: name })),
  ];
  return (
    <PillSelect<string>
      label={moneyTexts.categoryLabel}
      value={category ?? ALL_CATEGORIES}
      on={category !== null}
      options={options}
      onChange={(value) => onCategory(value === ALL_CATEGORIES ? null : value)}
    />
  );
}

function MoneyRow({ entry, open, showBranch }: { entry: MoneyEntry; open: boolean; showBranch: boolean }) {
  const voided = entry.voidedAt !== null;
  const classes = ['acc-row', open ? 'acc-row-open' : '', voided ? 'acc-row-voided' : ''].filter(Boolean).join(' ');
  return (
    <Link to={`/money/${entry.id}`} className={classes} aria-current={open ? 'page' : undefined}>
      <span className="acc-row-top">
        <strong className="acc-row-name">{moneyCategoryLabel(entry.kind, entry.category, entry.customCategory)}</strong>
        <span
          className={['acc-amount', entry.kind === 'income' ? 'acc-income' : '', voided ? 'acc-struck' : '']
            .filter(Boolean)
            .join(' ')}
        >
          {moneyAmount(entry)}
        </span>
      </span>
      <span className="acc-row-foot muted">
        <Fact icon={<ClockIcon />} title={moneyTexts.day} label={formatDay(entry.occurredOn)} />
        <span>{paymentMethodLabels[entry.method]}</span>
        {showBranch ? <Fact icon={<StoreIcon />} title={moneyTexts.branch} label={entry.branch} /> : null}
        {entry.note ? <span className="acc-note">{entry.note}</span> : null}
        {voided ? <Badge tone="red" dot label={moneyTexts.voided} /> : null}
      </span>
    </Link>
  );
}
