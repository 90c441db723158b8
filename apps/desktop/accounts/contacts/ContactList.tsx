import { useState } from 'react';
import { Link, useNavigate } from 'react-router';
import {
  balanceText,
  contactListQuerySchema,
  contactSorts,
  contactTexts,
  formatPhone,
  searchLimit,
  type ContactListItem,
  type ContactSort,
} from '../../domain';
import {
  Button,
  ListLoading,
  MoreButton,
  PillSelect,
  SearchBox,
  useListSearch,
  useReadyShop,
  useResultRows,
} from '../../shell';
import { useContacts } from '../../shell/records';
import { RetryLine } from '../common';
import { newContactPath, readContactSort, writeContactSort } from './contactRules';

/** The list column: search, sort, the contacts with their balances, and a new contact from a search that found nobody. */
export function ContactList({ formOpen, openId }: { formOpen: boolean; openId?: string | undefined }) {
  const shop = useReadyShop();
  const navigate = useNavigate();
  const search = useListSearch(searchLimit(contactListQuerySchema), formOpen);
  const settled = search.q;
  const [sort, setSort] = useState<ContactSort>(readContactSort);
  const contacts = useContacts(shop.shopId, settled, sort);

  const list = useResultRows<ContactListItem[]>(contacts.data?.pages.flatMap((page) => page.contacts) ?? [], {
    search: { typed: search.typed, searched: settled },
    query: contacts,
    box: search.box,
  });
  const rows = list.shown;
  const fresh = contacts.isSuccess && !contacts.isPlaceholderData;

  return (
    <aside className="acc-list" aria-label={contactTexts.title}>
      <div className="acc-list-tools ui-row-wrap">
        <SearchBox search={search} label={contactTexts.search} autoComplete="off" />
        <PillSelect<ContactSort>
          label={contactTexts.sortLabel}
          value={sort}
          options={contactSorts.map((value) => ({ value, label: contactTexts.sort[value] }))}
          onChange={(value) => {
            setSort(value);
            writeContactSort(value);
          }}
        />
      </div>
      {contacts.isError && rows.length === 0 ? (
        <RetryLine error={contacts.error} onRetry={() => void contacts.refetch()} />
      ) : null}
      <nav className="acc-rows" {...list.props}>
        {fresh && rows.length === 0 ? (
          <div className="acc-list-note">
            <p className="muted">{settled !== '' ? contactTexts.emptySearch : contactTexts.empty}</p>
            {settled !== '' ? (
              <Button kind="second" onClick={() => void navigate(newContactPath(search.text))}>
                {contactTexts.newNamed(settled)}
              </Button>
            ) : null}
          </div>
        ) : null}
        <ListLoading query={contacts} />
        {rows.map((row) => (
          <Link
            key={row.id}
            to={`/contacts/${row.id}`}
            className={row.id === openId ? 'acc-row acc-row-open' : 'acc-row'}
            aria-current={row.id === openId ? 'page' : undefined}
          >
            <span className="acc-row-top">
              <strong className="acc-row-name">{row.name}</strong>
              {row.balance !== 0 ? <span className={balanceClass(row.balance)}>{balanceText(row.balance)}</span> : null}
            </span>
            <span className="acc-row-foot muted">
              {row.phone ? <span>{formatPhone(row.phone)}</span> : null}
              {row.repairCount > 0 ? <span>{contactTexts.visits(row.repairCount)}</span> : null}
            </span>
          </Link>
        ))}
      </nav>
      <MoreButton query={contacts}>{contactTexts.more}</MoreButton>
    </aside>
  );
}

/** Owes (the contact owes the shop) and owed (the shop owes the contact) have their own colours. */
export function balanceClass(balance: number): string {
  return balance > 0 ? 'acc-owes' : balance < 0 ? 'acc-owed' : 'acc-even';
}
