import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { useNavigate } from 'react-router';
import { formatDate, repairTexts as t, trackingLinkTexts, type Repair } from '../../domain';
import {
  Button,
  ClockIcon,
  Fact,
  ShieldCheckIcon,
  ShownRecord,
  StoreIcon,
  useBlocked,
  useReadyShop,
  useShop,
} from '../../shell';
import { RepairStatusBadge, useRepair } from '../../shell/records';
import { DeliverDialog } from '../money/DeliverDialog';
import { RepairMoneyCard } from '../money/RepairMoneyCard';
import { RepairPartsCard } from '../money/RepairPartsCard';
import { PasscodeCard } from '../passcode/PasscodeCard';
import { PrintCard } from '../print/PrintCard';
import { TrackingLinkDialog } from '../print/TrackingLinkDialog';
import { RepairCustomerCard, RepairDeviceCard, RepairHistory, RepairInfoCard } from './RepairCards';
import { RepairStatusCard } from './RepairStatusCard';

/** The shop's days for collecting a finished device, and its repair warranty, when it sets none. */
export const DEFAULT_PICKUP_DAYS = 15;
export const DEFAULT_WARRANTY_DAYS = 180;

/** The ticket's pane: header, status, customer and device, print, money, parts, info, lock and history. */
export function RepairDetail({ id }: { id: string }) {
  const shop = useReadyShop();
  const ticket = useRepair(shop.shopId, id);
  const shopAnswer = useShop(shop.shopId);
  const heading = useFocusWhenShown(ticket.isSuccess);

  const settings = shopAnswer.data?.shop;
  return (
    <ShownRecord query={ticket} identity={id}>
      {(answer) => (
        <TicketPane
          headingRef={heading}
          r={answer.repair}
          pickupDays={settings?.pickupDays ?? DEFAULT_PICKUP_DAYS}
          warrantyDays={settings?.repairWarrantyDays ?? DEFAULT_WARRANTY_DAYS}
        />
      )}
    </ShownRecord>
  );
}

/**
 * The pane is mounted for each opened ticket (by a click, Enter or a scan).
 * Once its ticket shows, the focus goes to its heading, so the next Tab
 * reaches the ticket's own controls instead of the list's remaining rows;
 * unless the clerk has typed or moved the focus since, while it loaded.
 */
function useFocusWhenShown(shown: boolean): RefObject<HTMLHeadingElement | null> {
  const heading = useRef<HTMLHeadingElement>(null);
  const pending = useRef(true);
  useEffect(() => {
    if (!pending.current) return;
    const cancel = () => {
      pending.current = false;
    };
    document.addEventListener('keydown', cancel, true);
    document.addEventListener('focusin', cancel, true);
    return () => {
      document.removeEventListener('keydown', cancel, true);
      document.removeEventListener('focusin', cancel, true);
    };
  }, []);
  useLayoutEffect(() => {
    if (!shown || !pending.current) return;
    pending.current = false;
    heading.current?.focus();
  }, [shown]);
  return heading;
}

function TicketPane({
  headingRef,
  r,
  pickupDays,
  warrantyDays,
}: {
  headingRef: RefObject<HTMLHeadingElement | null>;
  r: Repair;
  pickupDays: number;
  warrantyDays: number;
}) {
  const shop = useReadyShop();
  const block = useBlocked();
  const navigate = useNavigate();
  const [delivering, setDelivering] = useState(false);
  const [tracking, setTracking] = useState(false);
  const branchName = shop.branches.find((b) => b.id === r.branchId)?.name ?? '';

  return (
    <article className="rp-detail" aria-label={`#${r.ticketNo}`}>
      <header className="rp-detail-head">
        <div className="rp-detail-title">
          <h2 ref={headingRef} tabIndex={-1}>
            <span className="mono">#{r.ticketNo}</span>
            {` · ${r.device}`}
          </h2>
          <div className="rp-facts">
            <RepairStatusBadge status={r.status} />
            {r.warrantyOfTicketNo !== null && r.warrantyOfTicketNo !== undefined ? (
              <Fact icon={<ShieldCheckIcon />} title={t.warrantyLabel} label={t.warrantyOf(r.warrantyOfTicketNo)} />
            ) : null}
            {r.deliveredAt ? (
              <>
                <Fact icon={<ClockIcon />} title={t.deliveredLabel} label={t.deliveredOn(formatDate(r.deliveredAt))} />
                <Fact
                  icon={<ShieldCheckIcon />}
                  title={t.warrantyLabel}
                  label={r.warrantyUntil ? t.warrantyUntil(formatDate(r.warrantyUntil)) : t.noWarranty}
                />
              </>
            ) : null}
            {shop.branches.length > 1 && branchName ? (
              <Fact icon={<StoreIcon />} title={t.branchLabel} label={branchName} />
            ) : null}
          </div>
        </div>
        <div className="rp-detail-actions">
          <Button
            kind="second"
            disabled={block.blocked}
            title={block.blocked ? block.message : undefined}
            onClick={() => void navigate(`/repairs/${r.id}/edit`)}
          >
            {t.edit}
          </Button>
          <button
            type="button"
            className="ui-icon-btn"
            aria-label={t.close}
            title={t.close}
            onClick={() => void navigate('/repairs')}
          >
            ✕
          </button>
        </div>
      </header>

      <RepairStatusCard
        shopId={shop.shopId}
        r={r}
        shopName={shop.shopName}
        pickupDays={pickupDays}
        onDeliver={() => setDelivering(true)}
      />
      <div className="rp-pair">
        <RepairCustomerCard r={r} />
        <RepairDeviceCard r={r} />
      </div>
      <PrintCard r={r} shopName={shop.shopName} branchName={branchName} pickupDays={pickupDays}>
        <Button kind="second" onClick={() => setTracking(true)}>
          {trackingLinkTexts.tile}
        </Button>
      </PrintCard>
      <div className="rp-pair">
        <RepairMoneyCard shopId={shop.shopId} r={r} />
        <RepairPartsCard shopId={shop.shopId} r={r} />
      </div>
      <RepairInfoCard r={r} />
      {r.hasPasscode ? <PasscodeCard shopId={shop.shopId} repairId={r.id} kind={r.passcodeKind} /> : null}
      <RepairHistory r={r} />

      {delivering ? (
        <DeliverDialog shopId={shop.shopId} r={r} defaultWarranty={warrantyDays} onClose={() => setDelivering(false)} />
      ) : null}
      {tracking ? <TrackingLinkDialog shopId={shop.shopId} r={r} onClose={() => setTracking(false)} /> : null}
    </article>
  );
}
