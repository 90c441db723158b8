import { useEffect, useState } from 'react';
import { useSearchParams } from 'react-router';
import {
  appTexts,
  dealWizardTexts,
  deviceTexts,
  formatMoney,
  newPaymentChoice,
  productTexts,
  stockTexts,
  type PaymentChoice,
} from '../../domain';
import {
  BranchStepBar,
  ErrorView,
  KeyValue,
  LoadingView,
  SummaryPanel,
  UnsavedChangesGuard,
  WizardLayout,
  WizardPage,
  WizardStep,
  WizardSteps,
  branchStepSummary,
  errorText,
  useBlocked,
  useFormBranch,
  useLeaveAfterSave,
  useEntry,
  useReadyShop,
  type FormBranch,
  type StepState,
  type SummaryLine,
} from '../../shell';
import { ContactPicker, PaymentPicker, type PickedContact } from '../../shell/records';
import { useDealWrite } from '../dealWrites';
import {
  amountError,
  partyStepState,
  paymentStepState,
  paymentSummaryValue,
  settlementNote,
  settles,
  tradeSettlement,
} from '../money';
import { useProduct } from '../products/api';
import { useItem } from '../stock/api';
import {
  addToBasket,
  basketLineUnits,
  basketToSaleLines,
  basketTotal,
  deviceBasketLine,
  insufficientStockOf,
  productBasketLine,
  rememberSaleWarranty,
  rememberedSaleWarranty,
  type BasketLine,
} from './basket';
import { BasketTable } from './BasketTable';
import { StockPicker } from './StockPicker';

/** Where the sale sells from and what its basket starts with. */
interface SaleStart {
  /** A branch fixed by the unit or product of the address; null to choose it as usual. */
  fixedBranchId: string | null;
  /** The first line of the basket in the given branch, if any. */
  firstLine(branchId: string): BasketLine | null;
}

/** What the address names to start from, once read. */
type StartRead =
  { status: 'pending' } | { status: 'error'; error: unknown; retry(): void } | { status: 'ready'; start: SaleStart };

/**
 * "/deals/sale/new", optionally with `itemId` (a unit to sell) or `productId`
 * (a product to sell); the unit wins when both are given.
 */
export function SalePage() {
  const [params] = useSearchParams();
  const itemId = params.get('itemId');
  const productId = itemId ? null : params.get('productId');
  const shop = useReadyShop();
  const item = useItem(shop.shopId, itemId);
  const product = useProduct(shop.shopId, productId);

  let read: StartRead;
  if (itemId) {
    if (item.isPending) read = { status: 'pending' };
    else if (item.isError) read = { status: 'error', error: item.error, retry: () => void item.refetch() };
    else {
      const unit = item.data.item;
      read = {
        status: 'ready',
        start: {
          fixedBranchId: unit.branchId,
          firstLine: () => (unit.ownership === 'stock' ? deviceBasketLine(unit, rememberedSaleWarranty()) : null),
        },
      };
    }
  } else if (productId) {
    if (product.isPending) read = { status: 'pending' };
    else if (product.isError) read = { status: 'error', error: product.error, retry: () => void product.refetch() };
    else {
      const { product: found, levels } = product.data;
      const holding = levels.filter((level) => level.qty > 0);
      read = {
        status: 'ready',
        start: {
          fixedBranchId: holding.length === 1 ? holding[0]!.branchId : null,
          firstLine: (branchId) => {
            const qty = levels.find((level) => level.branchId === branchId)?.qty ?? 0;
            return found.archivedAt === null && qty > 0 ? productBasketLine(found, qty) : null;
          },
        },
      };
    }
  } else {
    read = { status: 'ready', start: NO_START };
  }

  // The sale starts from the unit or product as first read. A later read
  // (the refresh after a lost answer, the sidebar's branch switch, which
  // empties the cache) never starts the wizard afresh: that would drop the
  // basket and the key of a sale the API may already have booked.
  // Kept per address, so that going from one unit's sale to another's starts anew.
  const from = itemId ? `item:${itemId}` : productId ? `product:${productId}` : '';
  const [kept, keep] = useState<{ from: string; start: SaleStart } | null>(null);
  const ready = read.status === 'ready' ? read.start : null;
  const keptStart = kept?.from === from ? kept.start : null;
  useEffect(() => {
    if (keptStart === null && ready !== null) keep({ from, start: ready });
  }, [keptStart, ready, from]);
  const start = keptStart ?? ready;

  if (start) return <SaleBranchFrame start={start} />;
  if (read.status === 'error') return <ErrorView message={errorText(read.error)} onRetry={read.retry} />;
  return <LoadingView />;
}

const NO_START: SaleStart = { fixedBranchId: null, firstLine: () => null };

/** Decides the branch and starts a fresh wizard whenever it changes. */
function SaleBranchFrame({ start }: { start: SaleStart }) {
  const formBranch = useFormBranch();
  const branchId = start.fixedBranchId ?? formBranch.branchId;
  return (
    <SaleWizard
      key={branchId ?? 'none'}
      branchId={branchId}
      fixed={start.fixedBranchId !== null}
      formBranch={formBranch}
      firstLine={branchId ? start.firstLine(branchId) : null}
    />
  );
}

function SaleWizard({
  branchId,
  fixed,
  formBranch,
  firstLine,
}: {
  branchId: string | null;
  fixed: boolean;
  formBranch: FormBranch;
  firstLine: BasketLine | null;
}) {
  const shop = useReadyShop();
  const blocked = useBlocked();
  const create = useDealWrite('createSale', shop.shopId);
  // The wizard's one state: what it shows, what the sale is built from and, with its branch, the clerk's entry.
  const { entry: sale, member } = useEntry<{ lines: BasketLine[]; buyer: PickedContact | null; choice: PaymentChoice }>(
    () => ({ lines: firstLine ? [firstLine] : [], buyer: null, choice: newPaymentChoice() }),
  );
  const { lines, buyer, choice } = sale;
  const [setLines, setBuyer, setChoice] = [member('lines'), member('buyer'), member('choice')];
  const { leaving, leave } = useLeaveAfterSave();

  const total = basketTotal(lines);
  const settlement = tradeSettlement(choice, total, buyer !== null);
  const units = lines.reduce((sum, line) => sum + basketLineUnits(line), 0);
  const hasDevice = lines.some((line) => line.kind === 'device');
  const pricesBad = lines.length > 0 && total === null;

  const branchName = shop.branches.find((b) => b.id === branchId)?.name;
  const branchLines: SummaryLine[] = fixed
    ? shop.branchCount > 1
      ? [{ id: 'step-basket#branch', label: productTexts.branch, value: branchName, state: 'done' }]
      : []
    : branchStepSummary(formBranch);
  const basketState: StepState = lines.length === 0 ? 'todo' : total !== null ? 'done' : 'warn';
  const buyerState = partyStepState(buyer !== null, settlement);
  const paymentState: StepState = total === null ? 'todo' : paymentStepState(settlement);
  const stepLines: SummaryLine[] = [
    {
      id: 'step-basket',
      label: dealWizardTexts.stepBasket,
      value: dealWizardTexts.basketCount(lines.length, units),
      state: basketState,
    },
    { id: 'step-buyer', label: deviceTexts.buyer, value: buyer?.name, state: buyerState },
    {
      id: 'step-payment',
      label: dealWizardTexts.stepPayment,
      value: total !== null ? paymentSummaryValue(total, settlement, dealWizardTexts) : undefined,
      state: paymentState,
    },
  ];

  let note: string | undefined;
  if (!branchId) note = appTexts.shop.whichBranch;
  else if (lines.length === 0) note = productTexts.basketEmpty;
  else if (pricesBad) note = lines.map((line) => amountError(line.price)).find(Boolean) ?? deviceTexts.invalidAmount;
  else note = settlementNote(settlement, productTexts.buyerForCredit);

  const canSave = !blocked.blocked && branchId !== null && settles(settlement) && !create.isPending;

  const save = () => {
    if (!canSave || !branchId || !settlement.payments) return;
    create.mutate(
      {
        branchId,
        ...(buyer ? { contactId: buyer.id } : {}),
        lines: basketToSaleLines(lines),
        payments: settlement.payments,
      },
      {
        entry: { branchId, sale },
        onSuccess: (answer) => {
          rememberSaleWarranty(lines);
          leave(`/deals/sale/${answer.saleId}`);
        },
      },
    );
  };

  const failure = create.isError ? (insufficientStockOf(create.error, lines) ?? errorText(create.error)) : undefined;

  return (
    <WizardPage title={deviceTexts.sellTitle}>
      <UnsavedChangesGuard when={(lines.length > 0 || buyer !== null) && !leaving} />
      {!fixed ? (
        <BranchStepBar branch={formBranch} locked={lines.length > 0 ? stockTexts.branchLocked : undefined} />
      ) : null}
      <WizardLayout>
        <WizardSteps>
          <WizardStep id="step-basket" n={1} title={dealWizardTexts.stepBasket} state={basketState}>
            {branchId ? (
              <div className="trade-form">
                <StockPicker
                  shopId={shop.shopId}
                  branchId={branchId}
                  onDevice={(unit) =>
                    setLines((current) => addToBasket(current, deviceBasketLine(unit, rememberedSaleWarranty())))
                  }
                  onProduct={(product) =>
                    setLines((current) => addToBasket(current, productBasketLine(product, product.units)))
                  }
                />
                <BasketTable
                  lines={lines}
                  onChange={(id, patch) =>
                    setLines((current) =>
                      current.map((line) => (line.id === id ? ({ ...line, ...patch } as BasketLine) : line)),
                    )
                  }
                  onRemove={(id) => setLines((current) => current.filter((line) => line.id !== id))}
                />
              </div>
            ) : (
              <p className="muted">{dealWizardTexts.branchFirst}</p>
            )}
          </WizardStep>
          <WizardStep id="step-buyer" n={2} title={deviceTexts.buyer} state={buyerState}>
            <ContactPicker shopId={shop.shopId} value={buyer} onChange={setBuyer} focusOnOpen={false} />
            {!buyer ? (
              <p className="trade-hint">{hasDevice ? productTexts.warrantyHint : dealWizardTexts.buyerOptional}</p>
            ) : null}
          </WizardStep>
          <WizardStep id="step-payment" n={3} title={dealWizardTexts.stepPayment} state={paymentState}>
            {total !== null ? (
              <PaymentPicker owed={total} value={choice} onChange={setChoice} credit={total - settlement.paid} />
            ) : (
              <p className="muted">{dealWizardTexts.paymentAfter}</p>
            )}
          </WizardStep>
        </WizardSteps>
        <SummaryPanel
          title={dealWizardTexts.summary}
          lines={[...branchLines, ...stepLines]}
          extra={<KeyValue k={dealWizardTexts.total} v={total !== null ? formatMoney(total) : '—'} strong />}
          note={note}
          error={failure}
          action={{
            label: total !== null ? `${deviceTexts.save} · ${formatMoney(total)}` : deviceTexts.save,
            disabled: !canSave,
            title: blocked.blocked ? blocked.message : undefined,
            onClick: save,
          }}
        />
      </WizardLayout>
    </WizardPage>
  );
}
