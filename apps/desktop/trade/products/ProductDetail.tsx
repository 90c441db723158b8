import { useState } from 'react';
import { Link, useNavigate } from 'react-router';
import {
  deviceTexts,
  formatDay,
  formatMoney,
  lookup,
  productCategoryLabel,
  productMovementLabels,
  productTexts,
  stockReasonLabels,
  stockTexts,
  type StockMovement,
} from '../../domain';
import {
  Badge,
  Button,
  Card,
  MoreButton,
  FormError,
  KeyValue,
  ShownRecord,
  errorText,
  useBlocked,
  useReadyShop,
} from '../../shell';
import { AdjustStockDialog } from './AdjustStockDialog';
import { useArchiveProduct, useMovements, useProduct } from './api';
import { ProductFormDialog } from './ProductFormDialog';

/** One product: prices, quantity per branch, movements, and its edit, adjustment and archive. */
export function ProductDetail({ productId }: { productId: string }) {
  const shop = useReadyShop();
  const detail = useProduct(shop.shopId, productId);
  const movements = useMovements(shop.shopId, productId);
  const both = {
    data: detail.data && movements.data ? { ...detail.data, movements: movements.data } : undefined,
    error: detail.error ?? movements.error,
    refetch() {
      void detail.refetch();
      void movements.refetch();
    },
  };
  return (
    <ShownRecord query={both} identity={productId}>
      {(shown) => <ProductPage detail={shown} movements={movements} />}
    </ShownRecord>
  );
}

type MovementsQuery = ReturnType<typeof useMovements>;
/** The product's answer with its movements, as the page shows them. */
type ShownProduct = NonNullable<ReturnType<typeof useProduct>['data']> & {
  movements: NonNullable<MovementsQuery['data']>;
};

function ProductPage({ detail, movements }: { detail: ShownProduct; movements: MovementsQuery }) {
  const shop = useReadyShop();
  const blocked = useBlocked();
  const navigate = useNavigate();
  const archive = useArchiveProduct(shop.shopId, detail.product.id);
  const [dialog, setDialog] = useState<'edit' | 'adjust' | null>(null);

  const { product, levels } = detail;
  const total = levels.reduce((sum, level) => sum + level.qty, 0);
  const archived = product.archivedAt !== null;
  const guard = blocked.blocked ? { disabled: true, title: blocked.message } : {};
  const rows: StockMovement[] = detail.movements.pages.flatMap((page) => page.movements);

  return (
    <article className="trade-detail">
      <header className="trade-detail-head">
        <div className="trade-detail-title">
          <h2>{product.name}</h2>
          <div className="trade-detail-meta">
            <span className="muted">{productCategoryLabel(product.category)}</span>
            {archived ? <Badge dot tone="gray" label={productTexts.archivedBadge} /> : null}
          </div>
        </div>
        <div className="ui-row-wrap">
          {total > 0 && !archived ? (
            <Button {...guard} onClick={() => void navigate(`/deals/sale/new?productId=${product.id}`)}>
              {deviceTexts.sell}
            </Button>
          ) : null}
          <Button kind="second" {...guard} onClick={() => setDialog('edit')}>
            {productTexts.edit}
          </Button>
          {shop.role !== 'staff' ? (
            <Button kind="second" {...guard} onClick={() => setDialog('adjust')}>
              {productTexts.adjust}
            </Button>
          ) : null}
          <Button
            kind="second"
            disabled={blocked.blocked || archive.isPending}
            title={blocked.blocked ? blocked.message : undefined}
            onClick={() => archive.mutate(!archived)}
          >
            {archived ? productTexts.unarchive : productTexts.archive}
          </Button>
          <Link to="/stock/products" className="ui-icon-btn" aria-label={stockTexts.close} title={stockTexts.close}>
            ✕
          </Link>
        </div>
      </header>
      <FormError>{archive.isError ? errorText(archive.error) : null}</FormError>

      <Card>
        <KeyValue k={productTexts.listPrice} v={formatMoney(product.listPrice)} strong />
        {product.minPrice !== null ? (
          <KeyValue k={productTexts.minPriceShort} v={formatMoney(product.minPrice)} />
        ) : null}
        <KeyValue k={productTexts.avgCost} v={product.avgCost !== null ? formatMoney(product.avgCost) : '—'} />
        <KeyValue k={productTexts.quantity} v={productTexts.units(total)} />
        {product.barcode ? (
          <KeyValue k={productTexts.barcodeShort} v={<span className="mono">{product.barcode}</span>} />
        ) : null}
        {product.description ? <p className="trade-hint">{product.description}</p> : null}
      </Card>
      {levels.length > 1 ? (
        <Card title={productTexts.levels}>
          {levels.map((level) => (
            <KeyValue key={level.branchId} k={level.branch} v={productTexts.units(level.qty)} />
          ))}
        </Card>
      ) : null}

      <h3 className="trade-section-title">{productTexts.movements}</h3>
      <Card>
        {rows.length === 0 ? (
          <p className="muted">{productTexts.noMovements}</p>
        ) : (
          rows.map((movement) => <MovementRow key={movement.id} movement={movement} />)
        )}
        <MoreButton query={movements} kind="ghost">
          {productTexts.more}
        </MoreButton>
      </Card>

      <ProductFormDialog
        open={dialog === 'edit'}
        product={product}
        onClose={() => setDialog(null)}
        onSaved={() => setDialog(null)}
      />
      <AdjustStockDialog
        open={dialog === 'adjust'}
        productId={product.id}
        levels={levels}
        onClose={() => setDialog(null)}
      />
    </article>
  );
}

function MovementRow({ movement }: { movement: StockMovement }) {
  const qty = movement.qty > 0 ? `+${movement.qty}` : String(movement.qty);
  const sub = [
    movement.reason ? (lookup(stockReasonLabels, movement.reason) ?? movement.reason) : null,
    movement.note,
    movement.by,
    movement.branch,
    formatDay(movement.createdAt),
  ]
    .filter((part): part is string => Boolean(part))
    .join(' · ');
  const head = (
    <span>
      <strong className={movement.qty > 0 ? 'trade-gain' : 'trade-loss'}>{qty}</strong>{' '}
      {lookup(productMovementLabels, movement.kind) ?? movement.kind}
    </span>
  );
  const link = movement.saleId
    ? `/deals/sale/${movement.saleId}`
    : movement.purchaseId
      ? `/deals/purchase/${movement.purchaseId}`
      : null;
  return (
    <div className="trade-movement">
      {link ? <Link to={link}>{head}</Link> : head}
      <span className="muted">{sub}</span>
    </div>
  );
}
