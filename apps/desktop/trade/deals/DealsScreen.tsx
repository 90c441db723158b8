import { useEffect } from 'react';
import { useNavigate, useParams } from 'react-router';
import { deviceTexts, productTexts, stockTexts, type DealKind } from '../../domain';
import { Button, EmptyView, dealListTexts, useBlocked, useReadyShop } from '../../shell';
import { DevicePurchaseWizard } from '../purchase/DevicePurchaseWizard';
import { ProductPurchaseWizard } from '../purchase/ProductPurchaseWizard';
import { SalePage } from '../sale/SalePage';
import { RouteTabs } from '../ui';
import { DealDetail } from './DealDetail';
import { DealList } from './DealList';
import '../trade.css';

export type DealsView =
  | { view: 'sale' }
  | { view: 'devicePurchase' }
  | { view: 'productPurchase' }
  | { view: 'history'; kind: DealKind; dealId: string | null };

/** What the route shows: one of the three wizards, else the history of the tab ("purchase", anything else a sale). */
export function dealsView(routeId: string | undefined, mode: string | undefined): DealsView {
  const kind: DealKind = routeId === 'purchase' ? 'purchase' : 'sale';
  if (kind === 'sale' && mode === 'new') return { view: 'sale' };
  if (kind === 'purchase' && mode === 'new') return { view: 'devicePurchase' };
  if (kind === 'purchase' && mode === 'products') return { view: 'productPurchase' };
  return { view: 'history', kind, dealId: mode ?? null };
}

/** "/deals": the history of sales and purchases, and the three trade wizards in its place. */
export function DealsScreen() {
  const { id, mode } = useParams();
  const blocked = useBlocked();
  const navigate = useNavigate();
  const route = dealsView(id, mode);

  // Ctrl+N (⌘+N) anywhere on the screen, wizards included, opens a new sale.
  useEffect(() => {
    if (blocked.blocked) return;
    const onKey = (event: KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'n') {
        event.preventDefault();
        void navigate('/deals/sale/new');
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [blocked.blocked, navigate]);

  switch (route.view) {
    case 'sale':
      return <SalePage />;
    case 'devicePurchase':
      return <DevicePurchaseWizard />;
    case 'productPurchase':
      return <ProductPurchaseWizard />;
    case 'history':
      return <DealsHistory kind={route.kind} dealId={route.dealId} />;
  }
}

function DealsHistory({ kind, dealId }: { kind: DealKind; dealId: string | null }) {
  const shop = useReadyShop();
  const blocked = useBlocked();
  const navigate = useNavigate();
  const guard = blocked.blocked ? { disabled: true, title: blocked.message } : {};
  return (
    <div className="trade-screen">
      <header className="trade-head">
        <h1 className="page-title">{productTexts.dealsTitle}</h1>
        <RouteTabs
          label={productTexts.dealsTitle}
          tabs={[
            { to: '/deals/sale', label: productTexts.sales, selected: kind === 'sale' },
            { to: '/deals/purchase', label: productTexts.purchases, selected: kind === 'purchase' },
          ]}
        />
        <div className="trade-head-actions">
          {shop.modules.devices ? (
            <Button kind="second" {...guard} onClick={() => void navigate('/deals/purchase/new')}>
              {deviceTexts.buyTitle}
            </Button>
          ) : null}
          {shop.modules.products ? (
            <Button kind="second" {...guard} onClick={() => void navigate('/deals/purchase/products')}>
              {productTexts.buyTitle}
            </Button>
          ) : null}
          <Button
            disabled={blocked.blocked}
            title={blocked.blocked ? blocked.message : 'Ctrl/⌘ + N'}
            onClick={() => void navigate('/deals/sale/new')}
          >
            {`+ ${stockTexts.newSale}`}
          </Button>
        </div>
      </header>
      <div className="trade-split">
        <section className="trade-list-col">
          <DealList key={kind} kind={kind} selectedId={dealId} />
        </section>
        <section className="trade-detail-col">
          {dealId ? (
            <DealDetail key={`${kind}:${dealId}`} kind={kind} id={dealId} />
          ) : (
            <EmptyView body={dealListTexts.pick} />
          )}
        </section>
      </div>
    </div>
  );
}
