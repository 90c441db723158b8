import {
  dealWizardTexts,
  deviceTexts,
  formatMoney,
  newPaymentChoice,
  productTexts,
  type PaymentChoice,
} from '../../domain';
import {
  BranchStepBar,
  KeyValue,
  SummaryPanel,
  UnsavedChangesGuard,
  WizardLayout,
  WizardPage,
  WizardStep,
  WizardSteps,
  branchStepSummary,
  useBlocked,
  useFormBranch,
  useLeaveAfterSave,
  useEntry,
  useReadyShop,
  type StepState,
  type SummaryLine,
} from '../../shell';
import { ContactPicker, PaymentPicker, type PickedContact } from '../../shell/records';
import { purchaseErrorText, useDealWrite } from '../dealWrites';
import {
  amountError,
  partyStepState,
  paymentStepState,
  paymentSummaryValue,
  positiveAmount,
  settlementNote,
  settles,
  tradeSettlement,
} from '../money';
import { LinesTable, LineAmountInput, QtyStepper, RemoveLineButton } from '../ui';
import { ProductPicker } from './ProductPicker';
import {
  addPurchaseLine,
  purchaseLineTotal,
  purchaseLinesValid,
  purchaseRequestLines,
  purchaseTotal,
  purchaseUnits,
  type PurchaseLine,
} from './productPurchase';

/** "/deals/purchase/products": counted products bought into one branch, with their unit costs and payment. */
export function ProductPurchaseWizard() {
  const shop = useReadyShop();
  const blocked = useBlocked();
  const branch = useFormBranch();
  const create = useDealWrite('createProductPurchase', shop.shopId);
  // The wizard's one state: what it shows, what the purchase is built from and, with its branch, the clerk's entry.
  const { entry: purchase, member } = useEntry<{
    lines: PurchaseLine[];
    seller: PickedContact | null;
    choice: PaymentChoice;
  }>(() => ({ lines: [], seller: null, choice: newPaymentChoice() }));
  const { lines, seller, choice } = purchase;
  const [setLines, setSeller, setChoice] = [member('lines'), member('seller'), member('choice')];
  const { leaving, leave } = useLeaveAfterSave();

  const valid = purchaseLinesValid(lines);
  const total = purchaseTotal(lines);
  const settlement = tradeSettlement(choice, total, seller !== null);
  const productsState: StepState = lines.length === 0 ? 'todo' : valid ? 'done' : 'warn';
  const sellerState = partyStepState(seller !== null, settlement);
  const paymentState: StepState = total === 0 ? 'todo' : paymentStepState(settlement);
  const stepLines: SummaryLine[] = [
    {
      id: 'step-products',
      label: dealWizardTexts.stepProducts,
      value: dealWizardTexts.productCount(lines.length, purchaseUnits(lines)),
      state: productsState,
    },
    { id: 'step-seller', label: deviceTexts.sellerTitle, value: seller?.name, state: sellerState },
    {
      id: 'step-payment',
      label: dealWizardTexts.stepPayment,
      value: total > 0 ? paymentSummaryValue(total, settlement, dealWizardTexts) : undefined,
      state: paymentState,
    },
  ];

  let note: string | undefined;
  if (lines.length === 0) note = productTexts.emptyLines;
  else if (!valid) note = lines.map((line) => amountError(line.cost)).find(Boolean) ?? deviceTexts.invalidAmount;
  else note = settlementNote(settlement, productTexts.sellerForCredit);

  const canSave = !blocked.blocked && branch.branchId !== null && settles(settlement) && !create.isPending;

  const save = () => {
    if (!canSave || !branch.branchId || !settlement.payments) return;
    create.mutate(
      {
        branchId: branch.branchId,
        ...(seller ? { contactId: seller.id } : {}),
        lines: purchaseRequestLines(lines),
        payments: settlement.payments,
      },
      {
        entry: { branchId: branch.branchId, purchase },
        onSuccess: (answer) => leave(`/deals/purchase/${answer.purchaseId}`),
      },
    );
  };

  const change = (id: string, patch: Partial<PurchaseLine>) =>
    setLines((current) => current.map((line) => (line.id === id ? { ...line, ...patch } : line)));

  return (
    <WizardPage title={productTexts.buyTitle}>
      <UnsavedChangesGuard when={(lines.length > 0 || seller !== null) && !leaving} />
      <BranchStepBar branch={branch} />
      <WizardLayout>
        <WizardSteps>
          <WizardStep id="step-products" n={1} title={dealWizardTexts.stepProducts} state={productsState}>
            <div className="trade-form">
              <ProductPicker
                shopId={shop.shopId}
                onPick={(product) => setLines((current) => addPurchaseLine(current, product))}
              />
              <PurchaseLines
                lines={lines}
                onChange={change}
                onRemove={(id) => setLines((current) => current.filter((line) => line.id !== id))}
              />
            </div>
          </WizardStep>
          <WizardStep id="step-seller" n={2} title={deviceTexts.sellerTitle} state={sellerState}>
            <ContactPicker shopId={shop.shopId} value={seller} onChange={setSeller} focusOnOpen={false} />
            {!seller ? <p className="trade-hint">{dealWizardTexts.sellerOptional}</p> : null}
          </WizardStep>
          <WizardStep id="step-payment" n={3} title={dealWizardTexts.stepPayment} state={paymentState}>
            {total > 0 ? (
              <PaymentPicker
                owed={total}
                value={choice}
                onChange={setChoice}
                credit={total - settlement.paid}
                labels={{ owed: deviceTexts.toPay, received: deviceTexts.paidOut, credit: deviceTexts.owedToSeller }}
              />
            ) : (
              <p className="muted">{dealWizardTexts.paymentAfter}</p>
            )}
          </WizardStep>
        </WizardSteps>
        <SummaryPanel
          title={dealWizardTexts.summary}
          lines={[...branchStepSummary(branch), ...stepLines]}
          extra={<KeyValue k={dealWizardTexts.total} v={formatMoney(total)} strong />}
          note={note}
          error={create.isError ? purchaseErrorText(create.error) : undefined}
          action={{
            label: total > 0 ? `${deviceTexts.save} · ${formatMoney(total)}` : deviceTexts.save,
            disabled: !canSave,
            title: blocked.blocked ? blocked.message : undefined,
            onClick: save,
          }}
        />
      </WizardLayout>
    </WizardPage>
  );
}

export interface PurchaseLinesProps {
  lines: readonly PurchaseLine[];
  onChange(id: string, patch: Partial<PurchaseLine>): void;
  onRemove(id: string): void;
}

/** The purchase's lines with a quantity stepper and a unit cost each. */
export function PurchaseLines({ lines, onChange, onRemove }: PurchaseLinesProps) {
  if (lines.length === 0) return <p className="muted">{productTexts.emptyLines}</p>;
  return (
    <LinesTable qtyHead={productTexts.quantity} priceHead={productTexts.unitCost}>
      {lines.map((line) => {
        const qty = Number(line.qty) || 0;
        const lineTotal = purchaseLineTotal(line);
        const costBad = positiveAmount(line.cost) === null;
        const costError = line.cost.trim() !== '' ? amountError(line.cost) : undefined;
        return (
          <tr key={line.id}>
            <td>
              <strong>{line.name}</strong>
              {costError ? <p className="trade-note trade-note-danger">{costError}</p> : null}
            </td>
            <td>
              <QtyStepper
                value={line.qty}
                lessDisabled={qty <= 1}
                onLess={() => onChange(line.id, { qty: String(Math.max(qty - 1, 1)) })}
                onMore={() => onChange(line.id, { qty: String(qty + 1) })}
                onType={(digits) => onChange(line.id, { qty: digits })}
              />
            </td>
            <td>
              <LineAmountInput
                label={productTexts.unitCost}
                value={line.cost}
                invalid={costBad}
                onChange={(cost) => onChange(line.id, { cost })}
              />
            </td>
            <td className="trade-num">{lineTotal !== null ? formatMoney(lineTotal) : '—'}</td>
            <td>
              <RemoveLineButton label={productTexts.remove} onClick={() => onRemove(line.id)} />
            </td>
          </tr>
        );
      })}
    </LinesTable>
  );
}
