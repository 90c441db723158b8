/**
 * Request types of trade: counted products and their stock, device units in
 * stock, device and product purchases, sales, the deal and stock lists, and the
 * stored e-Devlet IMEI queries.
 */
import { z } from 'zod';
import {
  dealKinds,
  dealSorts,
  deviceCategories,
  deviceConditions,
  deviceOrigins,
  edevletResults,
  productCategories,
  productSorts,
  stockAdjustReasons,
  stockFilters,
  stockSorts,
} from '../enums';
import { dealPaymentSchema } from './contacts';
import {
  code,
  day,
  digits,
  flag,
  imei,
  integer,
  lineText,
  list,
  money,
  multilineText,
  nationalId,
  object,
  offset,
  queryFlag,
  searchText,
  string,
  text,
  trimmedText,
  uuid,
} from './fields';
import { deviceRefSchema } from './repairs';

const MAX_QUANTITY = 100_000;

function hasRepeats(values: readonly unknown[]): boolean {
  return new Set(values).size !== values.length;
}

// Products

const productFields = {
  name: lineText(1, 120),
  description: multilineText(0, 500).nullable().optional(),
  category: code(productCategories).nullable().optional(),
  barcode: string()
    .transform((value) => value.replace(/\s+/g, ''))
    .pipe(text(1, 64))
    .nullable()
    .optional(),
  listPrice: money(),
  minPrice: money().nullable().optional(),
};

/** A product's own fields, as the product form sends them (blank optional texts as null). */
export const productSchema = object(productFields);
export type ProductInput = z.input<typeof productSchema>;

/** Opening stock of a new product in one branch. */
export const openingStockSchema = object({
  branchId: uuid(),
  quantity: integer(1, MAX_QUANTITY),
  unitCost: money(),
});
export type OpeningStockInput = z.input<typeof openingStockSchema>;

/** Body of POST .../products: the product and, optionally, its opening stock per branch. */
export const productCreateSchema = object({
  ...productFields,
  opening: list(openingStockSchema, 1, 100)
    .refine((lines) => !hasRepeats(lines.map((line) => line.branchId)), 'duplicate branch')
    .optional(),
});
export type ProductCreateInput = z.input<typeof productCreateSchema>;

/** Body of PATCH .../products/:productId: any of the product's fields. */
export const productUpdateSchema = productSchema.partial();
export type ProductUpdateInput = z.input<typeof productUpdateSchema>;

export const stockAdjustModes = ['count', 'delta'] as const;
export type StockAdjustMode = (typeof stockAdjustModes)[number];

/** Body of POST .../products/:productId/adjust: a counted quantity, or a change that is not 0. */
export const stockAdjustSchema = object({
  branchId: uuid(),
  mode: code(stockAdjustModes),
  value: integer(-MAX_QUANTITY, MAX_QUANTITY),
  reason: code(stockAdjustReasons),
  note: multilineText(0, 200).optional(),
}).refine((adjust) => (adjust.mode === 'count' ? adjust.value >= 0 : adjust.value !== 0), {
  message: 'invalid value',
  path: ['value'],
});
export type StockAdjustInput = z.input<typeof stockAdjustSchema>;

/** Query of GET .../products. */
export const productListQuerySchema = object({
  sort: code(productSorts).optional(),
  q: searchText(60).default(''),
  category: code(productCategories).optional(),
  archived: queryFlag(),
  inStock: queryFlag(),
  branchId: uuid().optional(),
  offset: offset(),
});
export type ProductListQuery = z.input<typeof productListQuerySchema>;

export const productPurchaseLineSchema = object({
  productId: uuid(),
  quantity: integer(1, MAX_QUANTITY),
  unitCost: money({ min: 1 }),
});
export type ProductPurchaseLineInput = z.input<typeof productPurchaseLineSchema>;

/** Body of POST .../purchases/products. */
export const productPurchaseSchema = object({
  branchId: uuid(),
  contactId: uuid().optional(),
  lines: list(productPurchaseLineSchema, 1, 100).refine(
    (lines) => !hasRepeats(lines.map((line) => line.productId)),
    'repeated product',
  ),
  payments: list(dealPaymentSchema, 0, 3).default(() => []),
});
export type ProductPurchaseInput = z.input<typeof productPurchaseSchema>;

// Devices

/** Turkish-SIM use of one IMEI of a device brought from abroad. */
export const simUseSchema = object({
  imei: digits(),
  since: day().optional(),
  unknown: flag().default(false),
  registered: flag().default(false),
  registeredAt: day().optional(),
})
  .refine((use) => !(use.since !== undefined && use.unknown), 'a date or unknown, not both')
  .refine(
    (use) => (use.registered ? use.since === undefined && !use.unknown : use.registeredAt === undefined),
    'registered, or a window',
  );
export type SimUseInput = z.input<typeof simUseSchema>;

/** A device's condition, origin, SIM use, warranty and prices, entered on purchase. */
export const deviceDetailsSchema = object({
  condition: code(deviceConditions),
  origin: code(deviceOrigins).default('tr'),
  simUse: list(simUseSchema, 0, 2).default(() => []),
  batteryHealth: integer(0, 100).optional(),
  warrantyEnd: day().optional(),
  boxContents: list(lineText(1, 60), 0, 20).default(() => []),
  note: multilineText(0, 500).optional(),
  listPrice: money().optional(),
  refurbished: flag().default(false),
  minPrice: money().optional(),
})
  .refine((details) => details.origin === 'abroad' || details.simUse.length === 0, {
    message: 'only for devices from abroad',
    path: ['simUse'],
  })
  .refine((details) => !(details.refurbished && details.condition === 'new'), {
    message: 'a refurbished device has a wear grade',
    path: ['refurbished'],
  });
export type DeviceDetailsInput = z.input<typeof deviceDetailsSchema>;

/** One IMEI's e-Devlet result, with the stored query it came from when there is one. */
export const edevletResultSchema = object({
  imei: digits(),
  result: code(edevletResults),
  queryId: uuid().optional(),
});
export type EdevletResultInput = z.input<typeof edevletResultSchema>;

export const sellerKinds = ['person', 'supplier'] as const;
export type SellerKind = (typeof sellerKinds)[number];

/** Body of POST .../purchases: a second-hand device bought from a seller. */
export const devicePurchaseSchema = object({
  branchId: uuid(),
  seller: code(sellerKinds).optional(),
  contactId: uuid().optional(),
  nationalId: nationalId().optional(),
  edevletResult: code(edevletResults).optional(),
  edevletResults: list(edevletResultSchema, 0, 2).optional(),
  item: deviceRefSchema,
  details: deviceDetailsSchema,
  price: money({ min: 1 }),
  payments: list(dealPaymentSchema, 0, 3).default(() => []),
});
export type DevicePurchaseInput = z.input<typeof devicePurchaseSchema>;

// Sales

export const deviceSaleLineSchema = object({
  itemId: uuid(),
  price: money({ min: 1 }),
  warrantyDays: integer(0, 730).default(0),
});
export type DeviceSaleLineInput = z.input<typeof deviceSaleLineSchema>;

export const productSaleLineSchema = object({
  productId: uuid(),
  quantity: integer(1, MAX_QUANTITY),
  price: money({ min: 1 }),
});
export type ProductSaleLineInput = z.input<typeof productSaleLineSchema>;

/** A device line (tried first; other keys dropped) or a product line at a unit price. */
export const saleLineSchema = z.union([deviceSaleLineSchema, productSaleLineSchema]);
export type SaleLineInput = z.input<typeof saleLineSchema>;

type CleanSaleLine = z.output<typeof saleLineSchema>;
const lineId = (line: CleanSaleLine): string => ('itemId' in line ? line.itemId : line.productId);

/** A basket of device and product lines; products need the branch whose stock they leave. */
export const saleBasketSchema = object({
  branchId: uuid().optional(),
  contactId: uuid().optional(),
  lines: list(saleLineSchema, 1, 100),
  payments: list(dealPaymentSchema, 0, 3).default(() => []),
}).superRefine((sale, ctx) => {
  if (!Array.isArray(sale.lines)) return;
  if (sale.branchId === undefined && sale.lines.some((line) => !('itemId' in line))) {
    ctx.addIssue({ code: 'custom', message: 'a branch is needed for products', path: ['branchId'] });
  }
  if (hasRepeats(sale.lines.map(lineId))) {
    ctx.addIssue({ code: 'custom', message: 'repeated line', path: ['lines'] });
  }
});
export type SaleBasketInput = z.input<typeof saleBasketSchema>;

/** The one-device sale form of other clients, carried as a one-line basket without a branch. */
export const singleDeviceSaleSchema = object({
  itemId: uuid(),
  contactId: uuid().optional(),
  price: money({ min: 1 }),
  warrantyDays: integer(0, 730).default(0),
  payments: list(dealPaymentSchema, 0, 3).default(() => []),
}).transform((sale): z.output<typeof saleBasketSchema> => {
  const basket: z.output<typeof saleBasketSchema> = {
    lines: [{ itemId: sale.itemId, price: sale.price, warrantyDays: sale.warrantyDays }],
    payments: sale.payments,
  };
  if (sale.contactId !== undefined) basket.contactId = sale.contactId;
  return basket;
});
export type SingleDeviceSaleInput = z.input<typeof singleDeviceSaleSchema>;

/** Body of POST .../sales: the basket form, else the single-device form. */
export const saleSchema = z.union([saleBasketSchema, singleDeviceSaleSchema]);
export type SaleInput = z.input<typeof saleSchema>;

/** Query of GET .../deals. */
export const dealListQuerySchema = object({
  sort: code(dealSorts).optional(),
  kind: code(dealKinds),
  q: searchText(80).optional(),
  offset: offset(),
});
export type DealListQuery = z.input<typeof dealListQuerySchema>;

/** Body of PATCH .../items/:itemId; null clears a price or the note. */
export const itemUpdateSchema = object({
  listPrice: money().nullable().optional(),
  condition: code(deviceConditions).optional(),
  note: multilineText(0, 500).nullable().optional(),
  minPrice: money().nullable().optional(),
});
export type ItemUpdateInput = z.input<typeof itemUpdateSchema>;

/** Query of GET .../stock. */
export const stockListQuerySchema = object({
  sort: code(stockSorts).optional(),
  q: searchText(60).default(''),
  category: code(deviceCategories).optional(),
  filter: code(stockFilters).default('stock'),
  branchId: uuid().optional(),
  offset: offset(),
});
export type StockListQuery = z.input<typeof stockListQuerySchema>;

/** A portal text that may be missing: empty, null and absent are all carried as null. */
const portalText = (max: number) =>
  trimmedText(0, max)
    .nullable()
    .optional()
    .transform((value) => (value ? value : null));

/** Body of POST .../imei-checks: one finished e-Devlet query. */
export const imeiCheckSchema = object({
  branchId: uuid(),
  imei: text(0, 32).pipe(imei()),
  statusText: trimmedText(1, 2000),
  model: portalText(2000),
  source: portalText(500),
  providerDate: portalText(32),
});
export type ImeiCheckInput = z.input<typeof imeiCheckSchema>;
