import { useState } from 'react';
import { Link } from 'react-router';
import {
  deviceTexts,
  formatMoney,
  formatWeekdayTime,
  productTexts,
  type DealDetail as DealAnswer,
  type DealKind,
} from '../../domain';
import {
  Badge,
  Button,
  Card,
  KeyValue,
  ShownRecord,
  dealListTexts,
  errorText,
  isApiError,
  useBlocked,
  useReadyShop,
} from '../../shell';
import { VoidDealDialog } from '../ui';
import { useDeal } from './api';

/**
 * The refusal of a purchase void that would take away units already gone:
 * how many of the line's units are no longer in stock. Other failures read
 * as their catalogue message.
 */
export function voidFailureText(error: unknown, lines: DealAnswer['lines']): string {
  if (
    isApiError(error) &&
    error.code === 'insufficient_stock' &&
    typeof error.details === 'object' &&
    error.details !== null
  ) {
    const details = error.details as { productId?: unknown; available?: unknown };
    const line = lines.find((l) => l.productId !== undefined && l.productId === details.productId);
    if (line) {
      const available = typeof details.available === 'number' ? details.available : 0;
      return productTexts.voidShort(line.label, line.quantity - available);
    }
  }
  return errorText(error);
}

/** One sale or purchase: the other party, the amounts, the lines and the void. */
export function DealDetail({ kind, id }: { kind: DealKind; id: string }) {
  const shop = useReadyShop();
  const detail = useDeal(shop.shopId, kind, id);
  return (
    <ShownRecord query={detail} identity={`${kind}:${id}`}>
      {(answer) => <DealPage kind={kind} id={id} answer={answer} />}
    </ShownRecord>
  );
}

function DealPage({ kind, id, answer }: { kind: DealKind; id: string; answer: DealAnswer }) {
  const blocked = useBlocked();
  const [voiding, setVoiding] = useState(false);

  const { deal, lines } = answer;
  const party =
    deal.contact?.name ?? deal.sellerName ?? (kind === 'sale' ? productTexts.walkIn : productTexts.noSeller);
  const voided = deal.voidedAt !== null;
  const voidTitle = kind === 'sale' ? deviceTexts.voidSale : deviceTexts.voidPurchase;

  return (
    <article className="trade-detail">
      <header className="trade-detail-head">
        <div className="trade-detail-title">
          <h2>{kind === 'sale' ? productTexts.saleTitle : productTexts.purchaseTitle}</h2>
          <div className="trade-detail-meta">
            <span className="muted">{formatWeekdayTime(deal.createdAt)}</span>
            {voided ? (
              <Badge
                dot
                tone="red"
                label={deal.voidReason ? `${deviceTexts.voided} · ${deal.voidReason}` : deviceTexts.voided}
              />
            ) : null}
          </div>
        </div>
        <div className="ui-row-wrap">
          {!voided ? (
            <Button
              kind="second"
              disabled={blocked.blocked}
              title={blocked.blocked ? blocked.message : undefined}
              onClick={() => setVoiding(true)}
            >
              {voidTitle}
            </Button>
          ) : null}
          <Link
            to={`/deals/${kind}`}
            className="ui-icon-btn"
            aria-label={dealListTexts.close}
            title={dealListTexts.close}
          >
            ✕
          </Link>
        </div>
      </header>

      <Card>
        <KeyValue
          k={kind === 'sale' ? deviceTexts.buyer : productTexts.seller}
          v={deal.contact ? <Link to={`/contacts/${deal.contact.id}`}>{party}</Link> : party}
        />
        <KeyValue k={productTexts.branch} v={deal.branch} />
        <KeyValue k={productTexts.by} v={deal.createdBy} />
      </Card>

      <Card>
        <KeyValue k={productTexts.total} v={formatMoney(deal.total)} strong />
        <KeyValue k={productTexts.paid} v={formatMoney(deal.paid)} />
        {deal.total > deal.paid ? (
          <KeyValue k={productTexts.rest} v={formatMoney(deal.total - deal.paid)} tone="payable" />
        ) : null}
      </Card>

      <Card>
        {lines.map((line) => (
          <Link
            key={line.id}
            to={line.itemId ? `/stock/devices/${line.itemId}` : `/stock/products/${line.productId}`}
            className="trade-row"
          >
            <span className="trade-row-main">
              <span className="trade-row-title">{line.label}</span>
              <span className="trade-row-price">{formatMoney(line.price * line.quantity)}</span>
            </span>
            <span className="trade-row-sub">
              <span>{productTexts.lineOf(line.quantity, formatMoney(line.price))}</span>
              {line.belowMin ? <Badge tone="orange" label={productTexts.belowMin} /> : null}
            </span>
          </Link>
        ))}
      </Card>

      {voiding ? (
        <VoidDealDialog
          open
          kind={kind}
          dealId={id}
          onClose={() => setVoiding(false)}
          describeError={(error) => voidFailureText(error, lines)}
        />
      ) : null}
    </article>
  );
}
