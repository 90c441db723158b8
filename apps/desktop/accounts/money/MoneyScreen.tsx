import { useState } from 'react';
import { useParams, useSearchParams } from 'react-router';
import {
  isOneOf,
  moneyEntryKinds,
  moneyTexts,
  type MoneyEntryKind,
  type MoneyEntrySort,
  type MoneyKindFilter,
} from '../../domain';
import { Button, EmptyView, LoadingView, TabButtons, useBlocked, useReadyShop } from '../../shell';
import type { MoneyFilters } from '../keys';
import { accountMarks } from '../texts';
import { useNewShortcut } from '../useNewShortcut';
import { MoneyEntryDetail } from './MoneyEntryDetail';
import { MoneyEntryForm } from './MoneyEntryForm';
import { MoneyList } from './MoneyList';
import { useMoneyEntries } from './queries';
import '../accounts.css';

const segments: readonly MoneyKindFilter[] = ['all', 'income', 'expense'];

/**
 * "/money/:id?": the shop's other income and expenses month by month, one
 * entry's detail, and the form of a new one. "?kind=income" or
 * "?kind=expense" opens the screen on that kind.
 */
export function MoneyScreen() {
  const shop = useReadyShop();
  const { id } = useParams();
  const [params] = useSearchParams();
  const { blocked, message } = useBlocked();
  const [segment, setSegment] = useState<MoneyKindFilter>(() => {
    const kind = params.get('kind');
    return isOneOf(moneyEntryKinds, kind) ? kind : 'all';
  });
  const [category, setCategory] = useState<string | null>(null);
  const [sort, setSort] = useState<MoneyEntrySort>('newest');
  const [formOpen, setFormOpen] = useState(false);
  const kind: MoneyEntryKind | null = segment === 'all' ? null : segment;
  const filters: MoneyFilters = { kind, category, sort };
  const entries = useMoneyEntries(shop.shopId, filters);
  useNewShortcut(() => setFormOpen(true), blocked);

  const loaded = entries.data?.pages.flatMap((page) => page.entries) ?? [];
  const selected = id ? loaded.find((entry) => entry.id === id) : undefined;
  let pane;
  if (!id) pane = <EmptyView body={moneyTexts.pick} />;
  else if (selected) pane = <MoneyEntryDetail key={selected.id} entry={selected} />;
  else if (entries.isPending) pane = <LoadingView />;
  else pane = <EmptyView body={moneyTexts.notLoaded} />;

  const onSaved = (saved: MoneyEntryKind) => {
    if (segment !== 'all' && segment !== saved) setSegment(saved);
    setCategory(null);
    setSort('newest');
  };

  return (
    <div className="acc-screen">
      <header className="acc-head">
        <h1 className="page-title">{moneyTexts.listTitle}</h1>
        <TabButtons
          label={moneyTexts.kind}
          className="acc-segments"
          tabClassName="acc-segment"
          options={segments.map((value) => ({ value, label: moneyTexts.filters[value] }))}
          value={segment}
          onChange={(value) => {
            setSegment(value);
            setCategory(null);
          }}
        />
        <Button
          disabled={blocked}
          title={blocked ? message : accountMarks.newShortcut}
          onClick={() => setFormOpen(true)}
        >
          {accountMarks.add(segment === 'income' ? moneyTexts.addIncome : moneyTexts.addExpense)}
        </Button>
      </header>
      <div className="acc-split">
        <MoneyList
          kind={kind}
          category={category}
          sort={sort}
          onCategory={setCategory}
          onSort={setSort}
          entries={entries}
          openId={id}
        />
        <section className="acc-pane">{pane}</section>
      </div>
      {formOpen ? (
        <MoneyEntryForm
          initialKind={segment === 'income' ? 'income' : 'expense'}
          onClose={() => setFormOpen(false)}
          onSaved={onSaved}
        />
      ) : null}
    </div>
  );
}

export default MoneyScreen;
