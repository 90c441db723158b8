/**
 * The rules of the device purchase apart from its screen: the price and its
 * payments, the seller's national identity number, the e-Devlet fields, the
 * request body and the summary's lines.
 */
import {
  dealWizardTexts,
  deviceTexts,
  digitsOnly,
  edevletResultLabels,
  formatMoney,
  isValidNationalId,
  paymentsFromChoice,
  productTexts,
  stockTexts,
  worstEdevletResult,
  type DeviceCategory,
  type DevicePurchaseInput,
  type EdevletResult,
  type PaymentChoice,
  type PaymentLine,
} from '../../domain';
import type { StepState, SummaryLine } from '../../shell';
import type { DevicePick } from '../../shell/records';
import { devicePickLabel, devicePickToRequest } from '../../shell/records/devicePick';
import type { EdevletMark } from '../edevlet/useImeiChecks';
import { amountError, optionalAmount, positiveAmount } from '../money';
import { validateDeviceDetails, type DeviceDetailsForm } from './details';

export interface PurchasePriceForm {
  buy: string;
  list: string;
  min: string;
  choice: PaymentChoice;
}

export type PriceErrors = Partial<Record<'buy' | 'list' | 'min' | 'payment', string>>;

export interface PurchasePrice {
  price: number;
  listPrice?: number;
  minPrice?: number;
  /** Empty for credit: what is not paid stays on the seller's account. */
  payments: PaymentLine[];
}

/** What the payments leave on account while no seller is picked to carry it. */
export function creditWithoutSeller(form: PurchasePriceForm, withSeller: boolean): boolean {
  const price = positiveAmount(form.buy);
  if (withSeller || price === null) return false;
  const payments = paymentsFromChoice(form.choice, price);
  return payments !== null && payments.reduce((sum, payment) => sum + payment.amount, 0) < price;
}

/**
 * The buying price with its payments, or the errors of the price step. A
 * purchase without a seller must be paid in full: nobody would carry the rest.
 */
export function validatePurchasePrice(
  form: PurchasePriceForm,
  withSeller = true,
): { errors: PriceErrors } | { price: PurchasePrice } {
  const errors: PriceErrors = {};
  const price = positiveAmount(form.buy);
  if (price === null) errors.buy = amountError(form.buy) ?? stockTexts.invalidAmount;
  const listPrice = optionalAmount(form.list);
  if (listPrice === undefined) errors.list = amountError(form.list, { optional: true }) ?? stockTexts.invalidAmount;
  const minPrice = optionalAmount(form.min);
  if (minPrice === undefined) errors.min = amountError(form.min, { optional: true }) ?? stockTexts.invalidAmount;
  let payments: PaymentLine[] | null = null;
  if (price !== null) {
    payments = paymentsFromChoice(form.choice, price);
    if (payments === null) {
      errors.payment = stockTexts.invalidAmount;
    } else {
      const paid = payments.reduce((sum, payment) => sum + payment.amount, 0);
      if (paid > price) errors.payment = deviceTexts.overpaid(formatMoney(paid - price));
      else if (creditWithoutSeller(form, withSeller)) errors.payment = productTexts.sellerForCredit;
    }
  }
  if (Object.keys(errors).length > 0 || price === null || payments === null) return { errors };
  const result: PurchasePrice = { price, payments };
  if (listPrice !== null && listPrice !== undefined) result.listPrice = listPrice;
  if (minPrice !== null && minPrice !== undefined) result.minPrice = minPrice;
  return { price: result };
}

/** The seller's typed national identity number: none, a valid number, or invalid. */
export function nationalIdValue(text: string): { value?: string; invalid: boolean } {
  const digits = digitsOnly(text);
  if (digits === '') return { invalid: false };
  return isValidNationalId(digits) ? { value: digits, invalid: false } : { invalid: true };
}

/** The marks of the purchase's IMEIs, in IMEI order. */
export function currentMarks(edevlet: Readonly<Record<string, EdevletMark>>, imeis: readonly string[]): EdevletMark[] {
  return imeis.map((imei) => edevlet[imei]).filter((mark): mark is EdevletMark => mark !== undefined);
}

export function hasStolenResult(marks: readonly EdevletMark[]): boolean {
  return marks.some((mark) => mark.result === 'stolen');
}

/**
 * The device's overall e-Devlet result (the worst mark) and each mark as the
 * wizard holds it; both left out without a mark.
 */
export function edevletFields(
  marks: readonly EdevletMark[],
): Pick<DevicePurchaseInput, 'edevletResult' | 'edevletResults'> {
  const worst = worstEdevletResult(marks);
  if (worst === undefined) return {};
  return { edevletResult: worst, edevletResults: marks.map((mark) => ({ ...mark })) };
}

export interface PurchaseDraft {
  device: DevicePick;
  category: DeviceCategory | null;
  imeis: readonly string[];
  details: DeviceDetailsForm;
  price: PurchasePriceForm;
  /** The valid national identity number to send, if any. */
  nationalId?: string;
  /** A seller is picked; without one the price must be paid in full. Taken as true when not given. */
  withSeller?: boolean;
}

/** The purchase body without branch and seller, or null while the device, the details or the price are incomplete. */
export function devicePurchaseBody(draft: PurchaseDraft): Omit<DevicePurchaseInput, 'branchId' | 'contactId'> | null {
  const item = devicePickToRequest(draft.device);
  if (!item) return null;
  const details = validateDeviceDetails(draft.details, draft.category ?? 'other', draft.imeis);
  const price = validatePurchasePrice(draft.price, draft.withSeller ?? true);
  if ('errors' in details || 'errors' in price) return null;
  const { price: buy, listPrice, minPrice, payments } = price.price;
  const body: Omit<DevicePurchaseInput, 'branchId' | 'contactId'> = {
    item,
    details: {
      ...details.details,
      ...(listPrice !== undefined ? { listPrice } : {}),
      ...(minPrice !== undefined ? { minPrice } : {}),
    },
    price: buy,
    payments,
    ...edevletFields(currentMarks(draft.details.edevlet, draft.imeis)),
  };
  if (draft.nationalId) body.nationalId = draft.nationalId;
  return body;
}

export interface PurchaseStepInput {
  seller: { name: string } | null;
  noSeller: boolean;
  nationalIdInvalid: boolean;
  device: DevicePick;
  category: DeviceCategory | null;
  imeis: readonly string[];
  marks: readonly EdevletMark[];
  pending: boolean;
  details: DeviceDetailsForm;
  price: PurchasePriceForm;
}

function edevletLine(input: PurchaseStepInput): Pick<SummaryLine, 'value' | 'state'> {
  if (!input.category) return { state: 'todo' };
  if (hasStolenResult(input.marks)) return { state: 'bad', value: edevletResultLabels.stolen };
  if (input.pending) return { state: 'wait', value: dealWizardTexts.edevletWaiting };
  if (input.imeis.length === 0) return { state: 'skip', value: dealWizardTexts.edevletNoImei };
  if (input.marks.length < input.imeis.length) return { state: 'warn', value: dealWizardTexts.edevletUnmarked };
  const worst = worstEdevletResult(input.marks) as EdevletResult;
  return { state: worst === 'registered' ? 'done' : 'warn', value: edevletResultLabels[worst] };
}

/** The summary's lines of the five steps (after the branch line), whose states the steps show too. */
export function purchaseStepStates(input: PurchaseStepInput): SummaryLine[] {
  const deviceText = input.category ? devicePickLabel(input.device) : '';
  const { kind, condition } = input.details;
  const agreed = kind !== null && condition !== null && (kind === 'new') === (condition === 'new');
  const buy = positiveAmount(input.price.buy);
  // Going on without a seller is bad while the price leaves something on an account nobody carries.
  const sellerState: StepState =
    input.nationalIdInvalid || (input.noSeller && creditWithoutSeller(input.price, false))
      ? 'bad'
      : input.seller || input.noSeller
        ? 'done'
        : 'todo';
  return [
    {
      id: 'step-seller',
      label: deviceTexts.sellerTitle,
      value: input.noSeller ? dealWizardTexts.sellerNoneShort : input.seller?.name,
      state: sellerState,
    },
    {
      id: 'step-device',
      label: deviceTexts.deviceTitle,
      value: deviceText || undefined,
      state: deviceText ? 'done' : 'todo',
    },
    { id: 'step-edevlet', label: dealWizardTexts.stepEdevlet, ...edevletLine(input) },
    {
      id: 'step-details',
      label: deviceTexts.condition,
      value: condition ? deviceTexts.conditionText(condition, kind === 'refurbished') : undefined,
      state: agreed ? 'done' : 'todo',
    },
    {
      id: 'step-price',
      label: deviceTexts.buyPrice,
      value: buy !== null ? formatMoney(buy) : undefined,
      state: buy !== null ? 'done' : 'todo',
    },
  ];
}
