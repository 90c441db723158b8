import { useEffect, useRef, useState } from 'react';
import { useSearchParams } from 'react-router';
import {
  dealWizardTexts,
  deviceTexts,
  formatMoney,
  newPaymentChoice,
  parseMoney,
  paymentsFromChoice,
  productTexts,
} from '../../domain';
import {
  BranchStepBar,
  Button,
  ConfirmDialog,
  FormError,
  KeyValue,
  SummaryPanel,
  TextField,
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
  type SummaryLine,
} from '../../shell';
import {
  ContactPicker,
  DevicePicker,
  MaskedNationalId,
  PaymentPicker,
  devicePickCategory,
  newDevicePick,
  useContact,
  type DevicePick,
  type PickedContact,
} from '../../shell/records';
import { purchaseErrorText, useDealWrite } from '../dealWrites';
import { useImeiChecks } from '../edevlet/useImeiChecks';
import { positiveAmount } from '../money';
import { useItem } from '../stock/api';
import { newDeviceDetailsForm, validateDeviceDetails, type DetailsErrors, type DeviceDetailsForm } from './details';
import { DeviceDetailsStep } from './DeviceDetailsStep';
import {
  creditWithoutSeller,
  currentMarks,
  devicePurchaseBody,
  hasStolenResult,
  nationalIdValue,
  purchaseStepStates,
  validatePurchasePrice,
  type PriceErrors,
  type PurchasePriceForm,
} from './devicePurchase';
import { EdevletStep } from './EdevletStep';

function imeisOf(identifiers: ReadonlyArray<{ kind: string; value: string }>): string[] {
  return identifiers.filter((id) => id.kind === 'imei').map((id) => id.value);
}

/** Keeps the entries of a map whose IMEI is still among the device's. */
function onlyImeis<T>(map: Readonly<Record<string, T>>, imeis: readonly string[]): Record<string, T> {
  return Object.fromEntries(Object.entries(map).filter(([imei]) => imeis.includes(imei)));
}

/** "/deals/purchase/new": buys one device from a seller into stock, with the e-Devlet check of its IMEIs. */
export function DevicePurchaseWizard() {
  const shop = useReadyShop();
  const blocked = useBlocked();
  const [params] = useSearchParams();
  const branch = useFormBranch();
  const create = useDealWrite('createPurchase', shop.shopId);

  // The wizard's one state: what it shows, what the purchase is built from and, with its branch, the clerk's entry.
  const { entry: purchase, member } = useEntry<{
    seller: PickedContact | null;
    noSeller: boolean;
    nationalId: string;
    device: DevicePick;
    details: DeviceDetailsForm;
    price: PurchasePriceForm;
  }>(() => ({
    seller: null,
    noSeller: false,
    nationalId: '',
    device: newDevicePick(),
    details: newDeviceDetailsForm(),
    price: { buy: '', list: '', min: '', choice: newPaymentChoice() },
  }));
  const { seller, noSeller, nationalId, device, details, price } = purchase;
  const [setSeller, setNoSeller, setNationalId] = [member('seller'), member('noSeller'), member('nationalId')];
  const [setDevice, setDetails, setPrice] = [member('device'), member('details'), member('price')];
  const [askNoSeller, setAskNoSeller] = useState(false);
  const [nationalIdInvalid, setNationalIdInvalid] = useState(false);
  const [detailErrors, setDetailErrors] = useState<DetailsErrors>({});
  const [priceErrors, setPriceErrors] = useState<PriceErrors>({});

  // The seller named by the address, once it has loaded.
  const startContact = useContact(shop.shopId, params.get('contactId'));
  const tookStart = useRef(false);
  useEffect(() => {
    const data = startContact.data;
    if (tookStart.current || !data) return;
    tookStart.current = true;
    member('seller')(
      (current) => current ?? { id: data.contact.id, name: data.contact.name, phone: data.contact.phone },
    );
  }, [startContact.data, member]);

  const sellerContact = useContact(shop.shopId, seller?.id);
  const nationalIdTail = sellerContact.data?.contact.nationalIdTail ?? null;
  const existing = useItem(shop.shopId, device.kind === 'existing' ? device.itemId : null);
  const imeis = device.kind === 'new' ? imeisOf(device.identifiers) : imeisOf(existing.data?.item.identifiers ?? []);
  const category = devicePickCategory(device);

  const checks = useImeiChecks({
    shopId: shop.shopId,
    branchId: branch.branchId,
    imeis,
    onResult: (imei, mark) => setDetails((form) => ({ ...form, edevlet: { ...form.edevlet, [imei]: mark } })),
  });
  const marks = currentMarks(details.edevlet, imeis);
  const stolen = hasStolenResult(marks);

  // Once saved, the new unit or purchase replaces the wizard, after the guard has let go.
  const { leaving, leave } = useLeaveAfterSave();

  const changeDevice = (next: DevicePick) => {
    const kept = next.kind === 'new' ? imeisOf(next.identifiers) : [];
    setDevice(next);
    setDetails((form) => ({ ...form, edevlet: onlyImeis(form.edevlet, kept), sim: onlyImeis(form.sim, kept) }));
  };
  const changeDetails = (form: DeviceDetailsForm) => {
    setDetails(form);
    setDetailErrors({});
  };
  const changePrice = (form: PurchasePriceForm) => {
    setPrice(form);
    setPriceErrors({});
  };

  const steps = purchaseStepStates({
    seller,
    noSeller,
    nationalIdInvalid,
    device,
    category,
    imeis,
    marks,
    pending: checks.pending,
    details,
    price,
  });
  const branchLines = branchStepSummary(branch);
  const stateOf = (id: string) => steps.find((line) => line.id === id)!.state;
  const buy = positiveAmount(price.buy);
  const list = price.list.trim() === '' ? null : parseMoney(price.list);
  const profit = buy !== null && list !== null ? list - buy : null;

  const missing = [...branchLines, ...steps]
    .filter((line) => line.state === 'todo' && line.id !== 'step-edevlet')
    .map((line) => String(line.label));
  const note = checks.pending
    ? dealWizardTexts.checking
    : missing.length > 0
      ? dealWizardTexts.missing(missing)
      : undefined;
  const saveDisabled =
    blocked.blocked ||
    !branch.branchId ||
    (!seller && !noSeller) ||
    !category ||
    stolen ||
    checks.pending ||
    create.isPending;

  const save = () => {
    const detailCheck = validateDeviceDetails(details, category ?? 'other', imeis);
    const priceCheck = validatePurchasePrice(price, seller !== null);
    setDetailErrors('errors' in detailCheck ? detailCheck.errors : {});
    setPriceErrors('errors' in priceCheck ? priceCheck.errors : {});
    const typedId = seller && sellerContact.data && !nationalIdTail ? nationalIdValue(nationalId) : { invalid: false };
    setNationalIdInvalid(typedId.invalid);
    if (saveDisabled || typedId.invalid || !branch.branchId) return;
    const body = devicePurchaseBody({
      device,
      category,
      imeis,
      details,
      price,
      nationalId: typedId.value,
      withSeller: seller !== null,
    });
    if (!body) return;
    create.mutate(
      { ...body, branchId: branch.branchId, ...(seller ? { contactId: seller.id } : {}) },
      {
        // The body also takes the seller's stored number, which the refresh after a lost answer brings.
        entry: { branchId: branch.branchId, purchase },
        onSuccess: (answer) =>
          leave(answer.itemId ? `/stock/devices/${answer.itemId}` : `/deals/purchase/${answer.purchaseId}`),
      },
    );
  };

  const dirty =
    seller !== null ||
    device.kind === 'existing' ||
    (device.kind === 'new' && device.model !== null) ||
    price.buy.trim() !== '';

  return (
    <WizardPage title={deviceTexts.buyTitle}>
      <UnsavedChangesGuard when={dirty && !leaving} />
      <BranchStepBar branch={branch} />
      <WizardLayout>
        <WizardSteps>
          <WizardStep id="step-seller" n={1} title={deviceTexts.sellerTitle} state={stateOf('step-seller')}>
            {noSeller ? (
              <div className="ui-row-wrap">
                <span>{dealWizardTexts.sellerNone}</span>
                <Button kind="second" onClick={() => setNoSeller(false)}>
                  {dealWizardTexts.withSeller}
                </Button>
              </div>
            ) : (
              <div className="trade-form">
                <ContactPicker
                  shopId={shop.shopId}
                  value={seller}
                  onChange={(contact) => {
                    setSeller(contact);
                    if (contact) {
                      setNoSeller(false);
                      setNationalId('');
                      setNationalIdInvalid(false);
                    }
                  }}
                />
                {!seller ? (
                  <div>
                    <Button kind="ghost" onClick={() => setAskNoSeller(true)}>
                      {dealWizardTexts.noSeller}
                    </Button>
                  </div>
                ) : nationalIdTail ? (
                  <MaskedNationalId
                    shopId={shop.shopId}
                    contactId={seller.id}
                    tail={nationalIdTail}
                    label={deviceTexts.nationalId}
                  />
                ) : sellerContact.data ? (
                  <TextField
                    label={deviceTexts.nationalId}
                    inputMode="numeric"
                    maxLength={14}
                    value={nationalId}
                    onChange={(text) => {
                      setNationalId(text);
                      setNationalIdInvalid(false);
                    }}
                    error={nationalIdInvalid ? deviceTexts.invalidNationalId : undefined}
                  />
                ) : null}
              </div>
            )}
          </WizardStep>

          <WizardStep id="step-device" n={2} title={deviceTexts.deviceTitle} state={stateOf('step-device')}>
            <DevicePicker shopId={shop.shopId} contactId={seller?.id ?? null} value={device} onChange={changeDevice} />
            {existing.isError ? <FormError>{errorText(existing.error)}</FormError> : null}
          </WizardStep>

          <WizardStep id="step-edevlet" n={3} title={dealWizardTexts.stepEdevlet} state={stateOf('step-edevlet')}>
            {category ? (
              <EdevletStep
                imeis={imeis}
                views={checks.views}
                marks={details.edevlet}
                onRecheck={checks.recheck}
                onMark={(imei, mark) =>
                  setDetails((form) => {
                    const edevlet = { ...form.edevlet };
                    if (mark) edevlet[imei] = mark;
                    else delete edevlet[imei];
                    return { ...form, edevlet };
                  })
                }
              />
            ) : (
              <p className="muted">{dealWizardTexts.afterDevice}</p>
            )}
          </WizardStep>

          <WizardStep id="step-details" n={4} title={dealWizardTexts.stepDetails} state={stateOf('step-details')}>
            {category ? (
              <DeviceDetailsStep
                value={details}
                onChange={changeDetails}
                errors={detailErrors}
                category={category}
                imeis={imeis}
              />
            ) : (
              <p className="muted">{dealWizardTexts.afterDevice}</p>
            )}
          </WizardStep>

          <WizardStep id="step-price" n={5} title={deviceTexts.priceTitle} state={stateOf('step-price')}>
            <PriceStep value={price} onChange={changePrice} errors={priceErrors} noSeller={noSeller} />
          </WizardStep>
        </WizardSteps>

        <SummaryPanel
          title={dealWizardTexts.summary}
          lines={[...branchLines, ...steps] as SummaryLine[]}
          extra={
            profit !== null ? (
              <KeyValue
                k={deviceTexts.expectedProfit}
                v={formatMoney(profit)}
                tone={profit < 0 ? 'danger' : undefined}
              />
            ) : null
          }
          note={note}
          error={stolen ? deviceTexts.stolenBlock : create.isError ? purchaseErrorText(create.error) : undefined}
          action={{
            label: deviceTexts.save,
            disabled: saveDisabled,
            title: blocked.blocked ? blocked.message : undefined,
            onClick: save,
          }}
        />
      </WizardLayout>

      <ConfirmDialog
        open={askNoSeller}
        title={deviceTexts.noSellerTitle}
        body={deviceTexts.noSellerBody}
        action={deviceTexts.noSellerGo}
        cancel={deviceTexts.noSellerBack}
        onCancel={() => setAskNoSeller(false)}
        onConfirm={() => {
          setAskNoSeller(false);
          setSeller(null);
          setNoSeller(true);
        }}
      />
    </WizardPage>
  );
}

/** Buying, list and lowest price, and the payment to the seller once the buying price is known. */
export function PriceStep({
  value,
  onChange,
  errors,
  noSeller = false,
}: {
  value: PurchasePriceForm;
  onChange(form: PurchasePriceForm): void;
  errors: PriceErrors;
  /** The clerk goes on without a seller, so the price must be paid in full. */
  noSeller?: boolean;
}) {
  const buy = positiveAmount(value.buy);
  const payments = buy !== null ? paymentsFromChoice(value.choice, buy) : null;
  const paid = (payments ?? []).reduce((sum, payment) => sum + payment.amount, 0);
  // An amount that does not read is named at its field by the picker; the line below says the rest.
  const paymentError =
    buy !== null && payments === null
      ? undefined
      : (errors.payment ?? (noSeller && creditWithoutSeller(value, false) ? productTexts.sellerForCredit : undefined));
  return (
    <div className="trade-form">
      <div className="trade-field-row">
        <TextField
          label={deviceTexts.buyPrice}
          required
          inputMode="decimal"
          value={value.buy}
          onChange={(buyText) => onChange({ ...value, buy: buyText })}
          error={errors.buy}
        />
        <TextField
          label={deviceTexts.listPrice}
          inputMode="decimal"
          value={value.list}
          onChange={(list) => onChange({ ...value, list })}
          error={errors.list}
        />
        <TextField
          label={deviceTexts.minPrice}
          inputMode="decimal"
          value={value.min}
          onChange={(min) => onChange({ ...value, min })}
          error={errors.min}
        />
      </div>
      {buy !== null ? (
        <PaymentPicker
          owed={buy}
          value={value.choice}
          onChange={(choice) => onChange({ ...value, choice })}
          credit={buy - paid}
          labels={{ owed: deviceTexts.toPay, received: deviceTexts.paidOut, credit: deviceTexts.owedToSeller }}
        />
      ) : null}
      <FormError>{paymentError}</FormError>
    </div>
  );
}
