import { useRef, useState } from 'react';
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
  useResultRows,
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
  const typed = searchQuery(text, qLimit);
  const q = useDebounced(typed);
  const shops = useAdminShops(q, sort);
  const box = useRef<HTMLInputElement>(null);
  const rows = useResultRows(shops.data?.shops ?? null, { search: { typed, searched: q }, query: shops, box });
  const setSort = (value: AdminShopSort) => {
    rememberedSort = value;
    setSortState(value);
  };
  return (
    <div className="adm-list">
      <input
        ref={box}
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
      {rows.shown ? (
        <ul className="ui-plain-list" {...rows.props}>
          {rows.shown.length === 0 ? <li className="muted">{platformAdminTexts.noShops}</li> : null}
          {rows.shown.map((shop) => (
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
