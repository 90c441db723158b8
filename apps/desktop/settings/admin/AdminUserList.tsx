import { useRef, useState } from 'react';
import { Link } from 'react-router';
import {
  adminScreenTexts,
  adminUserFilters,
  adminUserSorts,
  formatInstantDate,
  platformAdminTexts,
  searchLimit,
  adminUserListQuerySchema,
  type AdminUserFilter,
  type AdminUserSort,
  type PlatformUser,
} from '../../domain';
import {
  errorText,
  FilterBar,
  FormError,
  ListLoading,
  PillSelect,
  searchQuery,
  useDebounced,
  useResultRows,
} from '../../shell';
import { useAdminUsers } from './queries';
import { UserBadges } from './UserBadges';

const sortOptions = adminUserSorts.map((value) => ({ value, label: adminScreenTexts.userSort[value] }));
const filterOptions = adminUserFilters.map((value) => ({ value, label: platformAdminTexts.userFilters[value] }));

// A long paste searches its beginning instead of being refused.
const qLimit = searchLimit(adminUserListQuerySchema);

/** Every user of the platform; starts afresh each time with all users, newest first. */
export function AdminUserList({ shownId }: { shownId: string | undefined }) {
  const [text, setText] = useState('');
  const [filter, setFilter] = useState<AdminUserFilter>('all');
  const [sort, setSort] = useState<AdminUserSort>('newest');
  const typed = searchQuery(text, qLimit);
  const q = useDebounced(typed);
  const users = useAdminUsers(q, filter, sort);
  const box = useRef<HTMLInputElement>(null);
  const rows = useResultRows(users.data?.users ?? null, { search: { typed, searched: q }, query: users, box });
  return (
    <div className="adm-list">
      <input
        ref={box}
        type="search"
        className="ui-input"
        aria-label={platformAdminTexts.userSearch}
        placeholder={platformAdminTexts.userSearch}
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
      <FilterBar
        sort={
          <PillSelect<AdminUserSort>
            label={adminScreenTexts.sortLabel}
            value={sort}
            onChange={setSort}
            options={sortOptions}
          />
        }
      >
        <PillSelect<AdminUserFilter>
          label={platformAdminTexts.homeTabs.users}
          value={filter}
          onChange={setFilter}
          options={filterOptions}
          on={filter !== 'all'}
        />
      </FilterBar>
      {filter === 'deleted' ? <p className="muted adm-note">{platformAdminTexts.deletionsInfo}</p> : null}
      <ListLoading query={users} />
      {users.isError && !users.data ? <FormError>{errorText(users.error)}</FormError> : null}
      {rows.shown ? (
        <ul className="ui-plain-list" {...rows.props}>
          {rows.shown.length === 0 ? <li className="muted">{platformAdminTexts.noUsers}</li> : null}
          {rows.shown.map((user) => (
            <li key={user.id}>
              <UserRow user={user} shown={user.id === shownId} />
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}

function UserRow({ user, shown }: { user: PlatformUser; shown: boolean }) {
  return (
    <Link
      to={`/admin/users/${user.id}`}
      className={shown ? 'set-row set-row-on' : 'set-row'}
      aria-current={shown ? 'page' : undefined}
    >
      <span className="ui-row-wrap">
        <strong>{user.name || user.email}</strong>
        <UserBadges user={user} />
      </span>
      <span className="muted">{user.email}</span>
      <span className="muted set-row-meta">
        {platformAdminTexts.shopCount(user.shops)} · {platformAdminTexts.signedUp(formatInstantDate(user.createdAt))}
      </span>
    </Link>
  );
}
