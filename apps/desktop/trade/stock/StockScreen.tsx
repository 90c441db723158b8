import { useEffect, useState } from 'react';
import { useNavigate, useParams } from 'react-router';
import { productTexts, stockTexts, deviceTexts, type Product } from '../../domain';
import { Button, EmptyView, useBlocked, useReadyShop, type EnabledModules } from '../../shell';
import { ProductDetail } from '../products/ProductDetail';
import { ProductFormDialog } from '../products/ProductFormDialog';
import { ProductList, type NewProductInitial } from '../products/ProductList';
import { RouteTabs } from '../ui';
import { DeviceDetail } from './DeviceDetail';
import { DeviceList } from './DeviceList';
import '../trade.css';

export type StockTab = 'devices' | 'products';

/** The tab of the route: products only when asked for and both modules are on; with one module, its tab. */
export function stockTab(routeId: string | undefined, modules: Pick<EnabledModules, 'devices' | 'products'>): StockTab {
  if (modules.devices && modules.products) return routeId === 'products' ? 'products' : 'devices';
  return modules.products ? 'products' : 'devices';
}

/** "/stock": devices and products, each a list beside the chosen record. */
export function StockScreen() {
  const { id, mode } = useParams();
  const shop = useReadyShop();
  const blocked = useBlocked();
  const navigate = useNavigate();
  const tab = stockTab(id, shop.modules);
  const selected = mode ?? null;
  const [creating, setCreating] = useState<NewProductInitial | null>(null);

  // Ctrl+N (⌘+N) on the products tab opens a new product.
  useEffect(() => {
    if (tab !== 'products' || blocked.blocked) return;
    const onKey = (event: KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'n') {
        event.preventDefault();
        setCreating({ name: '' });
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [tab, blocked.blocked]);

  const both = shop.modules.devices && shop.modules.products;
  const buy =
    tab === 'devices'
      ? { to: '/deals/purchase/new', label: deviceTexts.buyTitle }
      : { to: '/deals/purchase/products', label: productTexts.buyTitle };

  return (
    <div className="trade-screen">
      <header className="trade-head">
        <h1 className="page-title">{stockTexts.title}</h1>
        {both ? (
          <RouteTabs
            label={stockTexts.title}
            tabs={[
              { to: '/stock/devices', label: productTexts.devices, selected: tab === 'devices' },
              { to: '/stock/products', label: productTexts.products, selected: tab === 'products' },
            ]}
          />
        ) : null}
        <div className="trade-head-actions">
          <Button
            disabled={blocked.blocked}
            title={blocked.blocked ? blocked.message : undefined}
            onClick={() => void navigate(buy.to)}
          >
            {buy.label}
          </Button>
        </div>
      </header>
      <div className="trade-split">
        <section className="trade-list-col">
          {tab === 'devices' ? (
            <DeviceList selectedId={selected} />
          ) : (
            <ProductList selectedId={selected} onNew={setCreating} />
          )}
        </section>
        <section className="trade-detail-col">
          {selected === null ? (
            <EmptyView body={tab === 'devices' ? stockTexts.pickDevice : stockTexts.pickProduct} />
          ) : tab === 'devices' ? (
            <DeviceDetail key={selected} itemId={selected} />
          ) : (
            <ProductDetail key={selected} productId={selected} />
          )}
        </section>
      </div>
      <ProductFormDialog
        open={creating !== null}
        initial={creating}
        onClose={() => setCreating(null)}
        onSaved={(product: Product) => {
          setCreating(null);
          void navigate(`/stock/products/${product.id}`);
        }}
      />
    </div>
  );
}
