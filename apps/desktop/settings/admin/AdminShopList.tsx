import { useState } from 'react';
import { Link } from 'react-router';
import {
  adminScreenTexts,
  adminShopSorts,
  formatInstantDate,
  platformAdminTexts,
  searchLimit,
  adminShopListQuerySchema,
  type AdminShopSort,
  type PlatformShop,
} from '../../domain';
import {
  Badge,
  errorText,
  FilterBar,
  FormError,
  ListLoading,
  PillSelect,
  searchQuery,
  useDebounced,
} from '../../shell';
import { useAdminShops } from './queries';

// The sort outlives the screen until the program restarts; the search does not.
let rememberedSort: AdminShopSort = 'newest';

const sortOptions = adminShopSorts.map((value) => ({ value, label: adminScreenTexts.shopSort[value] }));

// A long paste searches its beginning instead of being refused.
const qLimit = searchLimit(adminShopListQuerySchema);

/** Every shop of the platform, searched by name or owner and sorted. */
export function AdminShopList({ shownId }: { shownId: string | undefined }) {
  const [text, setText] = useState('');
  const [sort, setSortState] = useState<AdminShopSort>(rememberedSort);
  const q = useDebounced(searchQuery(text, qLimit));
  const shops = useAdminShops(q, sort);
  const setSort = (value: AdminShopSort) => {
    rememberedSort = value;
    setSortState(value);
  };
  return (
    <div className="adm-list">
      <input
        type="search"
        className="ui-input"
        aria-label={platformAdminTexts.search}
        placeholder={platformAdminTexts.search}
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
      <FilterBar
        sort={<PillSelect label={adminScreenTexts.sortLabel} value={sort} onChange={setSort} options={sortOptions} />}
      />
      <ListLoading query={shops} />
      {shops.isError && !shops.data ? <FormError>{errorText(shops.error)}</FormError> : null}
      {shops.data && shops.data.shops.length === 0 ? <p className="muted">{platformAdminTexts.noShops}</p> : null}
      {shops.data ? (
        <ul className={shops.isPlaceholderData ? 'ui-plain-list adm-stale' : 'ui-plain-list'}>
          {shops.data.shops.map((shop) => (
            <li key={shop.id}>
              <ShopRow shop={shop} shown={shop.id === shownId} />
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}

function ShopRow({ shop, shown }: { shop: PlatformShop; shown: boolean }) {
  const owner = [shop.ownerName, shop.ownerEmail].filter(Boolean).join(' · ') || platformAdminTexts.noOwner;
  const meta = [
    platformAdminTexts.counts(shop.branches, shop.members),
    shop.lastActivity ? platformAdminTexts.lastActivity(formatInstantDate(shop.lastActivity)) : '',
  ]
    .filter(Boolean)
    .join(' · ');
  return (
    <Link
      to={`/admin/shops/${shop.id}`}
      className={shown ? 'set-row set-row-on' : 'set-row'}
      aria-current={shown ? 'page' : undefined}
    >
      <span className="ui-row-wrap">
        <strong>{shop.name}</strong>
        {shop.hasOwner ? null : <Badge label={platformAdminTexts.noActiveOwner} tone="gray" dot />}
      </span>
      <span className="muted">{owner}</span>
      <span className="muted set-row-meta">{meta}</span>
    </Link>
  );
}
