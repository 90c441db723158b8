import { Suspense, useRef, useState } from 'react';
import { Link, NavLink, useNavigate } from 'react-router';
import { adminScreenTexts, appTexts, roleLabels } from '../../domain';
import { useAuth } from '../auth/AuthContext';
import type { NavItem } from '../routes/navItems';
import { useShellPlugins } from '../routes/screens';
import { useReadyShop } from '../shop/ActiveShopProvider';
import { useTheme, type ThemePref } from '../theme/ThemeProvider';
import { UpdateNotice } from '../update/UpdateNotice';
import { Badge, Button, FormError, radioOption } from '../ui';
import { HistoryButtons } from './HistoryButtons';
import { layoutTexts } from './layoutTexts';
import { SidebarResizer } from './SidebarResizer';
import { useScrollEdges } from './useScrollEdges';
import { useSidebarWidth } from './useSidebarWidth';
import { useZoom, zoomSteps, type ZoomStep } from './useZoom';

const ADD_SHOP = '__add';

function ShopSwitcher() {
  const shop = useReadyShop();
  const navigate = useNavigate();
  const [error, setError] = useState('');
  const t = appTexts.shop;

  if (shop.viewing !== null) {
    const viewed = shop.viewing;
    return (
      <div className="sidebar-block">
        <div className="sidebar-shop-name">{shop.shopName}</div>
        <Button
          kind="second"
          className="ui-btn-block"
          onClick={() => {
            void shop.viewShop(null).then(() => navigate(`/admin/shops/${viewed}`));
          }}
        >
          {adminScreenTexts.stopViewing}
        </Button>
      </div>
    );
  }

  return (
    <div className="sidebar-block">
      <label className="sidebar-select">
        <select
          className="ui-select"
          aria-label={t.switch}
          title={t.switch}
          value={shop.shopId}
          onChange={(event) => {
            const value = event.target.value;
            if (value === ADD_SHOP) {
              void navigate('/new-shop');
              return;
            }
            setError('');
            shop.pickShop(value).catch(() => setError(appTexts.common.network));
          }}
        >
          {shop.shops.map((m) => (
            <option key={m.shopId} value={m.shopId}>
              {m.shopName}
            </option>
          ))}
          <option value={ADD_SHOP}>{t.add}</option>
        </select>
      </label>
      <FormError>{error}</FormError>
    </div>
  );
}

/** The sidebar's choice of branch; exported for the tests that move it while a page is open. */
export function BranchSelect() {
  const shop = useReadyShop();
  if (shop.branches.length <= 1) return null;
  return (
    <label className="sidebar-select sidebar-block">
      <span className="ui-field-caption">{appTexts.shop.branch}</span>
      <select
        className="ui-select"
        aria-label={appTexts.shop.branch}
        title={appTexts.shop.branch}
        value={shop.branch?.id ?? 'all'}
        onChange={(event) => shop.pickBranch(event.target.value === 'all' ? null : event.target.value)}
      >
        <option value="all">{appTexts.shop.allBranches}</option>
        {/* Work is booked where the sidebar points, so a closed branch is not offered; "all" still shows its records. */}
        {shop.branches
          .filter((b) => !b.closed)
          .map((b) => (
            <option key={b.id} value={b.id}>
              {b.name}
            </option>
          ))}
      </select>
    </label>
  );
}

function ZoomSelect() {
  const { zoom, setZoom } = useZoom();
  return (
    <label className="sidebar-setting" title={appTexts.theme.zoomKeys}>
      <span>{appTexts.theme.zoom}</span>
      <select
        className="sidebar-mini-select"
        aria-label={appTexts.theme.zoom}
        value={String(zoom)}
        onChange={(event) => setZoom(Number(event.target.value) as ZoomStep)}
      >
        {zoomSteps.map((step) => (
          <option key={step} value={String(step)}>
            %{Math.round(step * 100)}
          </option>
        ))}
      </select>
    </label>
  );
}

function ThemeSwitch() {
  const { pref, setPref } = useTheme();
  const t = appTexts.theme;
  const options: Array<[ThemePref, string]> = [
    ['system', t.system],
    ['light', t.light],
    ['dark', t.dark],
  ];
  const radio = radioOption(
    options.map(([value]) => value),
    pref,
    setPref,
  );
  return (
    <div className="sidebar-setting">
      <span id="theme-switch-label">{t.title}</span>
      <div role="radiogroup" aria-labelledby="theme-switch-label" className="sidebar-segment">
        {options.map(([value, label]) => (
          <button key={value} type="button" {...radio(value)} onClick={() => setPref(value)}>
            {label}
          </button>
        ))}
      </div>
    </div>
  );
}

/**
 * The sections. On a short window they scroll, and a shade with an arrow at
 * the top or the bottom edge says that more lie beyond it.
 */
function SidebarNav({ items }: { items: readonly NavItem[] }) {
  const nav = useRef<HTMLElement>(null);
  const { above, below } = useScrollEdges(nav);
  return (
    <div className="sidebar-nav-frame">
      {above ? <span className="sidebar-more sidebar-more-above" aria-hidden="true" /> : null}
      <nav ref={nav} className="sidebar-nav" aria-label={layoutTexts.sections}>
        {items.map((item) => (
          <NavLink key={item.path} to={item.path} end={item.path === '/'} className="sidebar-link">
            {item.label}
          </NavLink>
        ))}
      </nav>
      {below ? <span className="sidebar-more sidebar-more-below" aria-hidden="true" /> : null}
    </div>
  );
}

/** The signed-in program's frame: shop and branch, navigation, settings of this computer, sign-out. */
export function Sidebar({ items }: { items: readonly NavItem[] }) {
  const shop = useReadyShop();
  const { signOut } = useAuth();
  const { sidebarFoot = [] } = useShellPlugins();
  const { width, setWidth } = useSidebarWidth();
  const who =
    shop.viewing !== null && shop.platform !== null
      ? adminScreenTexts.platformRole[shop.platform]
      : roleLabels[shop.role];

  return (
    <aside className="sidebar" aria-label={layoutTexts.sidebar} style={{ width }}>
      <div className="sidebar-head">
        <Link to="/" className="sidebar-brand">
          Ulmora
        </Link>
        <HistoryButtons />
      </div>
      <ShopSwitcher />
      <BranchSelect />
      {shop.viewOnly ? (
        <div className="sidebar-block">
          <Badge tone="orange" label={appTexts.shop.viewOnly} />
        </div>
      ) : null}
      <SidebarNav items={items} />
      <div className="sidebar-foot">
        <UpdateNotice />
        {sidebarFoot.map((Widget, index) => (
          // A widget may load its code on demand; meanwhile it shows nothing
          // and the rest of the frame stays.
          <Suspense key={index} fallback={null}>
            <Widget />
          </Suspense>
        ))}
        <ZoomSelect />
        <ThemeSwitch />
        <div className="sidebar-account">
          <div className="sidebar-user">
            <div className="sidebar-email">{shop.email}</div>
            <div className="muted">{who}</div>
          </div>
          <Button kind="ghost" className="ui-btn-block sidebar-sign-out" onClick={() => void signOut()}>
            {appTexts.common.signOut}
          </Button>
        </div>
      </div>
      <SidebarResizer width={width} onChange={setWidth} />
    </aside>
  );
}
