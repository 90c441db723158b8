import { useState, type ReactNode } from 'react';
import { Link, useNavigate } from 'react-router';
import {
  accessoryLabel,
  deviceTexts,
  edevletResultLabels,
  expectedProfit,
  formatDate,
  formatDay,
  formatMoney,
  istanbulToday,
  productTexts,
  registrationEnd,
  simDaysLeft,
  stockTexts,
  type Identifier,
  type ItemDetail,
  type ItemPurchase,
  type ItemSale,
} from '../../domain';
import {
  Badge,
  Button,
  Card,
  Fact,
  InfoRow,
  KeyValue,
  ShownRecord,
  SimCardIcon,
  errorText,
  useBlocked,
  useReadyShop,
} from '../../shell';
import { VoidDealDialog } from '../ui';
import { useItem, useSellerNationalId } from './api';
import { DeviceFacts, simTone } from './DeviceFacts';
import { ownershipTone } from './DeviceList';
import { EditItemDialog } from './EditItemDialog';

/** One unit: prices, identity, SIM state and its history of sales, purchases and repairs. */
export function DeviceDetail({ itemId }: { itemId: string }) {
  const shop = useReadyShop();
  const detail = useItem(shop.shopId, itemId);
  return (
    <ShownRecord query={detail} identity={itemId}>
      {(answer) => <DevicePage detail={answer} />}
    </ShownRecord>
  );
}

function DevicePage({ detail }: { detail: ItemDetail }) {
  const shop = useReadyShop();
  const blocked = useBlocked();
  const navigate = useNavigate();
  const [editing, setEditing] = useState(false);

  const { item } = detail;
  const today = istanbulToday();
  const inStock = item.ownership === 'stock';
  const branch = shop.branchCount > 1 ? (shop.branches.find((b) => b.id === item.branchId)?.name ?? null) : null;
  const profit = inStock ? expectedProfit(item.cost, item.listPrice) : undefined;
  const guard = blocked.blocked ? { disabled: true, title: blocked.message } : {};

  return (
    <article className="trade-detail">
      <header className="trade-detail-head">
        <div className="trade-detail-title">
          <h2>{item.device}</h2>
          <div className="trade-detail-meta">
            <Badge dot tone={ownershipTone[item.ownership]} label={deviceTexts.ownership[item.ownership]} />
            {item.origin === 'abroad' && item.sim ? (
              <Fact
                icon={<SimCardIcon />}
                label={deviceTexts.simLeft(item.sim.daysLeft, item.sim.unknown)}
                title={stockTexts.factSim}
                tone={simTone(item.sim)}
              />
            ) : null}
            <DeviceFacts
              condition={item.condition}
              refurbished={item.refurbished}
              origin={item.origin}
              branch={branch}
            />
          </div>
        </div>
        <div className="ui-row-wrap">
          {inStock ? (
            <>
              <Button {...guard} onClick={() => void navigate(`/deals/sale/new?itemId=${item.id}`)}>
                {deviceTexts.sell}
              </Button>
              <Button kind="second" {...guard} onClick={() => setEditing(true)}>
                {deviceTexts.edit}
              </Button>
            </>
          ) : null}
          <Link to="/stock/devices" className="ui-icon-btn" aria-label={stockTexts.close} title={stockTexts.close}>
            ✕
          </Link>
        </div>
      </header>

      <Card>
        {item.cost !== null ? <KeyValue k={deviceTexts.cost} v={formatMoney(item.cost)} /> : null}
        {item.listPrice !== null ? <KeyValue k={deviceTexts.listPrice} v={formatMoney(item.listPrice)} strong /> : null}
        {item.minPrice !== null ? <KeyValue k={deviceTexts.minPrice} v={formatMoney(item.minPrice)} /> : null}
        {profit !== undefined ? (
          <KeyValue
            k={deviceTexts.expectedProfit}
            v={<span className={profit >= 0 ? 'trade-profit' : 'trade-loss'}>{formatMoney(profit)}</span>}
          />
        ) : null}
        {item.batteryHealth !== null ? <KeyValue k={deviceTexts.battery} v={`%${item.batteryHealth}`} /> : null}
        {item.warrantyEnd !== null ? (
          <KeyValue k={deviceTexts.warrantyEnd} v={deviceTexts.warrantyEndLabel(item.warrantyEnd, today, formatDate)} />
        ) : null}
      </Card>

      <Card>
        <IdentifierRows identifiers={item.identifiers} />
        {item.origin === 'abroad' ? <ImeiSimRows identifiers={item.identifiers} today={today} /> : null}
        {item.boxContents.length > 0 ? (
          <InfoRow k={deviceTexts.box}>{item.boxContents.map(accessoryLabel).join(', ')}</InfoRow>
        ) : null}
        {item.note ? <InfoRow k={deviceTexts.note}>{item.note}</InfoRow> : null}
      </Card>

      <h3 className="trade-section-title">{deviceTexts.timeline}</h3>
      <DeviceTimeline detail={detail} />

      {inStock ? <EditItemDialog open={editing} item={item} onClose={() => setEditing(false)} /> : null}
    </article>
  );
}

function IdentifierRows({ identifiers }: { identifiers: readonly Identifier[] }) {
  const imeiCount = identifiers.filter((id) => id.kind === 'imei').length;
  let imeiIndex = 0;
  return (
    <>
      {identifiers.map((id) => (
        <KeyValue
          key={`${id.kind}:${id.value}`}
          k={id.kind === 'imei' ? deviceTexts.imeiLabel(imeiIndex++, imeiCount) : stockTexts.serial}
          v={<span className="mono">{id.value}</span>}
        />
      ))}
    </>
  );
}

/** The Turkish-SIM use or registration of each IMEI of a device from abroad. */
export function ImeiSimRows({ identifiers, today }: { identifiers: readonly Identifier[]; today: string }) {
  const imeis = identifiers.filter((id) => id.kind === 'imei');
  return (
    <>
      {imeis.map((id, index) => (
        <KeyValue key={id.value} k={`${deviceTexts.imeiLabel(index, imeis.length)} · SIM`} v={simText(id, today)} />
      ))}
    </>
  );
}

function simText(id: Identifier, today: string): string {
  if (id.registered) {
    if (!id.registeredAt) return deviceTexts.registeredText(null, false);
    const end = registrationEnd(id.registeredAt);
    return deviceTexts.registeredText(formatDate(end), end <= today);
  }
  return deviceTexts.imeiSim(simDaysLeft(id, today) ?? null, id.simSince ?? null);
}

type TimelineEntry =
  | { kind: 'sale'; at: string; sale: ItemSale }
  | { kind: 'purchase'; at: string; purchase: ItemPurchase }
  | { kind: 'repair'; at: string; repair: ItemDetail['repairs'][number] };

/**
 * Sales, purchases and repairs of a unit, newest first. Only the latest live
 * sale of a sold unit, or the latest live purchase of a unit in stock, can be
 * voided here.
 */
export function DeviceTimeline({ detail }: { detail: ItemDetail }) {
  const blocked = useBlocked();
  const [voiding, setVoiding] = useState<{ kind: 'sale' | 'purchase'; id: string } | null>(null);
  const { item } = detail;
  const voidableSale = item.ownership === 'sold' ? detail.sales.find((sale) => !sale.voidedAt) : undefined;
  const voidablePurchase =
    item.ownership === 'stock' ? detail.purchases.find((purchase) => !purchase.voidedAt) : undefined;

  const entries: TimelineEntry[] = [
    ...detail.sales.map((sale): TimelineEntry => ({ kind: 'sale', at: sale.createdAt, sale })),
    ...detail.purchases.map((purchase): TimelineEntry => ({ kind: 'purchase', at: purchase.createdAt, purchase })),
    ...detail.repairs.map((repair): TimelineEntry => ({ kind: 'repair', at: repair.createdAt, repair })),
  ].sort((a, b) => (a.at < b.at ? 1 : a.at > b.at ? -1 : 0));

  const voidButton = (kind: 'sale' | 'purchase', id: string) =>
    blocked.blocked ? null : (
      <Button kind="second" onClick={() => setVoiding({ kind, id })}>
        {kind === 'sale' ? deviceTexts.voidSale : deviceTexts.voidPurchase}
      </Button>
    );

  return (
    <div className="trade-timeline">
      {entries.map((entry) => {
        if (entry.kind === 'sale') {
          const { sale } = entry;
          return (
            <DealCard
              key={`sale:${sale.id}`}
              title={deviceTexts.saleRow(sale.buyerName)}
              price={sale.price}
              voided={sale.voidedAt !== null}
              line={saleLine(sale)}
              link={{
                to: `/deals/sale/${sale.id}`,
                label: sale.otherLines > 0 ? productTexts.openBasket(sale.otherLines) : productTexts.openDeal,
              }}
            >
              {sale === voidableSale ? voidButton('sale', sale.id) : null}
            </DealCard>
          );
        }
        if (entry.kind === 'purchase') {
          const { purchase } = entry;
          return (
            <DealCard
              key={`purchase:${purchase.id}`}
              title={deviceTexts.purchaseRow(purchase.sellerName ?? deviceTexts.noSeller)}
              price={purchase.price}
              voided={purchase.voidedAt !== null}
              line={purchaseLine(purchase)}
              link={{
                to: `/deals/purchase/${purchase.id}`,
                label: purchase.otherLines > 0 ? productTexts.openBasket(purchase.otherLines) : productTexts.openDeal,
              }}
            >
              {purchase.hasNationalId ? <SellerNationalId purchaseId={purchase.id} /> : null}
              {purchase === voidablePurchase ? voidButton('purchase', purchase.id) : null}
            </DealCard>
          );
        }
        const { repair } = entry;
        return (
          <Link key={`repair:${repair.id}`} to={`/repairs/${repair.id}`} className="trade-deal-card trade-row">
            <span className="trade-deal-card-head">
              <span>
                #{repair.ticketNo} · {stockTexts.repairRow}
              </span>
              <span className="muted">{formatDay(repair.createdAt)}</span>
            </span>
          </Link>
        );
      })}
      {voiding ? (
        <VoidDealDialog open kind={voiding.kind} dealId={voiding.id} onClose={() => setVoiding(null)} />
      ) : null}
    </div>
  );
}

function voidedText(deal: { voidedAt: string | null; voidReason: string | null }): string | null {
  if (!deal.voidedAt) return null;
  return deal.voidReason ? `${deviceTexts.voided} · ${deal.voidReason}` : deviceTexts.voided;
}

function saleLine(sale: ItemSale): string {
  return [
    formatDay(sale.createdAt),
    sale.costSnapshot !== null ? `${deviceTexts.profit}: ${formatMoney(sale.price - sale.costSnapshot)}` : null,
    sale.warrantyDays !== 0 ? deviceTexts.warrantyDays(sale.warrantyDays) : null,
    voidedText(sale),
  ]
    .filter((part): part is string => part !== null)
    .join(' · ');
}

function purchaseLine(purchase: ItemPurchase): string {
  const results =
    purchase.edevletResults.length > 0
      ? purchase.edevletResults.map((r) => r.result).filter((r) => r !== null)
      : purchase.edevletResult
        ? [purchase.edevletResult]
        : [];
  return [
    results.length > 0
      ? `${deviceTexts.edevletShort}: ${results.map((r) => edevletResultLabels[r]).join(' · ')}`
      : null,
    voidedText(purchase),
  ]
    .filter((part): part is string => part !== null)
    .join(' · ');
}

export function DealCard({
  title,
  price,
  line,
  voided,
  link,
  children,
}: {
  title: string;
  price: number;
  line?: string;
  voided: boolean;
  link: { to: string; label: string };
  children?: ReactNode;
}) {
  return (
    <section className={voided ? 'trade-deal-card trade-deal-card-voided' : 'trade-deal-card'}>
      <div className="trade-deal-card-head">
        <span className="trade-deal-card-title">{title}</span>
        <span className="trade-deal-card-price">{formatMoney(price)}</span>
      </div>
      {line ? <div className="trade-deal-card-line">{line}</div> : null}
      <div className="trade-deal-card-foot">
        <Link to={link.to}>{link.label}</Link>
        {children}
      </div>
    </section>
  );
}

/** "TC’yi göster", replaced by the number once it has come for this purchase; a failure leaves the button. */
function SellerNationalId({ purchaseId }: { purchaseId: string }) {
  const shop = useReadyShop();
  const reveal = useSellerNationalId(shop.shopId);
  if (reveal.data && reveal.variables === purchaseId) {
    return <span className="mono">TC {reveal.data.nationalId}</span>;
  }
  return (
    <Button
      kind="ghost"
      disabled={reveal.isPending}
      title={reveal.isError ? errorText(reveal.error) : undefined}
      onClick={() => reveal.mutate(purchaseId)}
    >
      {deviceTexts.showNationalId}
    </Button>
  );
}
