/**
 * Every API operation of the contract in one table: method, path, the request
 * type of its body or query, whether it carries an idempotency key, and (as a
 * type only) the answer it gives. The client builds its calls from it and the
 * stand-in API mounts its handlers from it, so the two cannot drift apart.
 */
import type { z } from 'zod';
import type { DeviceCategory } from '../enums';
import {
  acceptInvitationSchema,
  branchSchema,
  createShopSchema,
  exportQuerySchema,
  invitationSchema,
  memberUpdateSchema,
  profileSchema,
  serviceSettingsSchema,
} from './account';
import {
  accountPaymentSchema,
  analyticsQuerySchema,
  contactListQuerySchema,
  contactSchema,
  contactUpdateSchema,
  moneyCategoriesQuerySchema,
  moneyEntryListQuerySchema,
  moneyEntrySchema,
  pageQuerySchema,
  paymentSchema,
  paymentVoidSchema,
  voidReasonSchema,
} from './contacts';
import type {
  AdminSummaryAnswer,
  AnalyticsReport,
  AuditPage,
  Contact,
  ContactAnswer,
  ContactListAnswer,
  DailyAnalytics,
  DealDetail,
  DealListAnswer,
  DeviceModel,
  FinanceMonthAnswer,
  ImeiCheck,
  Invitation,
  ItemDetail,
  ItemLookupAnswer,
  LedgerAnswer,
  Me,
  Member,
  ModelListAnswer,
  MoneyEntry,
  MoneyEntryListAnswer,
  MovementListAnswer,
  OwnModelListAnswer,
  Passcode,
  PlatformShop,
  PlatformUser,
  PlatformUserAnswer,
  PrintCounter,
  PrintJob,
  Product,
  ProductAnswer,
  ProductListAnswer,
  Repair,
  RepairListAnswer,
  ShopAnswer,
  ShopSummary,
  StockListAnswer,
  User,
} from './entities';
import {
  adminShopListQuerySchema,
  adminUserListQuerySchema,
  auditQuerySchema,
  financeEntrySchema,
  financeMonthQuerySchema,
  financeSnapshotSchema,
  salesRoleSchema,
} from './platform';
import {
  claimJobSchema,
  createPrintJobSchema,
  finishJobSchema,
  releaseCounterSchema,
  takeCounterSchema,
} from './printing';
import {
  deliverSchema,
  deviceModelSchema,
  itemLookupQuerySchema,
  modelSearchQuerySchema,
  ownModelListQuerySchema,
  repairCreateSchema,
  repairEditSchema,
  repairListQuerySchema,
  repairPartSchema,
  statusChangeSchema,
  statusUndoSchema,
} from './repairs';
import {
  dealListQuerySchema,
  devicePurchaseSchema,
  imeiCheckSchema,
  itemUpdateSchema,
  productCreateSchema,
  productListQuerySchema,
  productPurchaseSchema,
  productUpdateSchema,
  saleSchema,
  stockAdjustSchema,
  stockListQuerySchema,
} from './trade';

export type HttpMethod = 'GET' | 'POST' | 'PATCH' | 'PUT' | 'DELETE';

/** An answer the client does not read. */
export type NoAnswer = unknown;

export interface ApiRoute<
  Answer = unknown,
  Method extends HttpMethod = HttpMethod,
  Path extends string = string,
  Body extends z.ZodType | undefined = z.ZodType | undefined,
  Query extends z.ZodType | undefined = z.ZodType | undefined,
  Keyed extends boolean = boolean,
> {
  method: Method;
  /** Under /v1; `:name` segments are path parameters. */
  path: Path;
  /** The request type of the JSON body, when the operation takes one. */
  body: Body;
  /** The request type of the query string, when the operation takes one. */
  query: Query;
  /**
   * The write carries the `Idempotency-Key` header: it moves money or books a
   * record, so a retry after a lost answer must not book it twice. The
   * client will not send such a write without a key.
   */
  idempotent: Keyed;
  /** The answer is a file's bytes, not JSON. */
  binary: boolean;
  /** Type only: the answer's shape. Never set at run time. */
  readonly answer?: Answer;
}

/** Declares one route; the answer type is given, the rest is inferred. */
function route<Answer = NoAnswer>() {
  return <
    const Method extends HttpMethod,
    const Path extends string,
    Body extends z.ZodType | undefined = undefined,
    Query extends z.ZodType | undefined = undefined,
    const Keyed extends boolean = false,
  >(
    method: Method,
    path: Path,
    options: { body?: Body; query?: Query; idempotent?: Keyed; binary?: boolean } = {},
  ): ApiRoute<Answer, Method, Path, Body, Query, Keyed> => ({
    method,
    path,
    body: options.body as Body,
    query: options.query as Query,
    idempotent: (options.idempotent ?? false) as Keyed,
    binary: options.binary ?? false,
  });
}

const SHOP = '/v1/shops/:shopId';

export const apiRoutes = {
  // Account, shop, branches and team
  getMe: route<Me>()('GET', '/v1/me'),
  updateProfile: route<{ user: User }>()('PATCH', '/v1/me', { body: profileSchema }),
  deleteAccount: route()('DELETE', '/v1/me'),
  createShop: route<{ shop: { id: string } }>()('POST', '/v1/shops', { body: createShopSchema, idempotent: true }),
  acceptInvitation: route<{ shopId: string }>()('POST', '/v1/invitations/accept', {
    body: acceptInvitationSchema,
    idempotent: true,
  }),
  getShop: route<ShopAnswer>()('GET', SHOP),
  updateShopSettings: route<ShopAnswer>()('PATCH', SHOP, { body: serviceSettingsSchema }),
  createBranch: route<ShopAnswer>()('POST', `${SHOP}/branches`, { body: branchSchema, idempotent: true }),
  updateBranch: route<ShopAnswer>()('PATCH', `${SHOP}/branches/:branchId`, { body: branchSchema }),
  closeBranch: route<ShopAnswer>()('POST', `${SHOP}/branches/:branchId/close`),
  reopenBranch: route<ShopAnswer>()('POST', `${SHOP}/branches/:branchId/reopen`),
  listInvitations: route<{ invitations: Invitation[] }>()('GET', `${SHOP}/invitations`),
  createInvitation: route<{ code: string; expiresAt: string }>()('POST', `${SHOP}/invitations`, {
    body: invitationSchema,
    idempotent: true,
  }),
  deleteInvitation: route()('DELETE', `${SHOP}/invitations/:invitationId`),
  listMembers: route<{ members: Member[] }>()('GET', `${SHOP}/members`),
  updateMember: route<{ members: Member[] }>()('PATCH', `${SHOP}/members/:memberId`, { body: memberUpdateSchema }),
  removeMember: route<{ members: Member[] }>()('DELETE', `${SHOP}/members/:memberId`),
  exportShop: route<ArrayBuffer>()('GET', `${SHOP}/export`, { query: exportQuerySchema, binary: true }),

  // Repairs and device models
  listRepairs: route<RepairListAnswer>()('GET', `${SHOP}/repairs`, { query: repairListQuerySchema }),
  createRepair: route<{ repair: Repair }>()('POST', `${SHOP}/repairs`, { body: repairCreateSchema, idempotent: true }),
  getRepair: route<{ repair: Repair }>()('GET', `${SHOP}/repairs/:repairId`),
  editRepair: route<{ repair: Repair }>()('PATCH', `${SHOP}/repairs/:repairId`, { body: repairEditSchema }),
  changeRepairStatus: route<{ repair: Repair; eventId: string }>()('POST', `${SHOP}/repairs/:repairId/status`, {
    body: statusChangeSchema,
    idempotent: true,
  }),
  undoRepairStatus: route<{ repair: Repair }>()('POST', `${SHOP}/repairs/:repairId/status/undo`, {
    body: statusUndoSchema,
  }),
  addRepairPart: route<{ repair: Repair }>()('POST', `${SHOP}/repairs/:repairId/parts`, {
    body: repairPartSchema,
    idempotent: true,
  }),
  removeRepairPart: route<{ repair: Repair }>()('DELETE', `${SHOP}/repairs/:repairId/parts/:partId`),
  addRepairPayment: route<{ repair: Repair }>()('POST', `${SHOP}/repairs/:repairId/payments`, {
    body: paymentSchema,
    idempotent: true,
  }),
  deliverRepair: route<{ repair: Repair }>()('POST', `${SHOP}/repairs/:repairId/deliver`, {
    body: deliverSchema,
    idempotent: true,
  }),
  getRepairPasscode: route<Passcode>()('GET', `${SHOP}/repairs/:repairId/passcode`),
  renewTrackCode: route<{ repair: Repair }>()('POST', `${SHOP}/repairs/:repairId/track-code`),
  voidPayment: route()('POST', `${SHOP}/payments/:paymentId/void`, { body: paymentVoidSchema }),
  lookupItem: route<ItemLookupAnswer>()('GET', `${SHOP}/items/lookup`, { query: itemLookupQuerySchema }),
  searchModels: route<ModelListAnswer>()('GET', `${SHOP}/models`, { query: modelSearchQuerySchema }),
  createModel: route<{ model: DeviceModel }>()('POST', `${SHOP}/models`, { body: deviceModelSchema, idempotent: true }),
  listOwnModels: route<OwnModelListAnswer>()('GET', `${SHOP}/models/own`, { query: ownModelListQuerySchema }),
  updateModel: route()('PATCH', `${SHOP}/models/:modelId`, { body: deviceModelSchema }),
  deleteModel: route()('DELETE', `${SHOP}/models/:modelId`),
  listModelCategories: route<{ categories: DeviceCategory[] }>()('GET', `${SHOP}/models/categories`),

  // Contacts, payments, money entries and reports
  listContacts: route<ContactListAnswer>()('GET', `${SHOP}/contacts`, { query: contactListQuerySchema }),
  createContact: route<{ contact: Contact }>()('POST', `${SHOP}/contacts`, { body: contactSchema, idempotent: true }),
  getContact: route<ContactAnswer>()('GET', `${SHOP}/contacts/:contactId`),
  updateContact: route()('PATCH', `${SHOP}/contacts/:contactId`, { body: contactUpdateSchema }),
  deleteContact: route()('DELETE', `${SHOP}/contacts/:contactId`),
  getLedger: route<LedgerAnswer>()('GET', `${SHOP}/contacts/:contactId/ledger`, { query: pageQuerySchema }),
  getContactNationalId: route<{ nationalId: string }>()('GET', `${SHOP}/contacts/:contactId/national-id`),
  addAccountPayment: route()('POST', `${SHOP}/contacts/:contactId/payments`, {
    body: accountPaymentSchema,
    idempotent: true,
  }),
  listMoneyEntries: route<MoneyEntryListAnswer>()('GET', `${SHOP}/money-entries`, {
    query: moneyEntryListQuerySchema,
  }),
  listMoneyCategories: route<{ categories: string[] }>()('GET', `${SHOP}/money-entries/categories`, {
    query: moneyCategoriesQuerySchema,
  }),
  createMoneyEntry: route<{ entry: MoneyEntry }>()('POST', `${SHOP}/money-entries`, {
    body: moneyEntrySchema,
    idempotent: true,
  }),
  voidMoneyEntry: route()('POST', `${SHOP}/money-entries/:id/void`, { body: voidReasonSchema }),
  getSummary: route<ShopSummary>()('GET', `${SHOP}/summary`),
  getDailyAnalytics: route<DailyAnalytics>()('GET', `${SHOP}/analytics`),
  getAnalyticsReport: route<AnalyticsReport>()('GET', `${SHOP}/analytics/report`, { query: analyticsQuerySchema }),

  // Stock, products, purchases, sales and deals
  listStock: route<StockListAnswer>()('GET', `${SHOP}/stock`, { query: stockListQuerySchema }),
  getItem: route<ItemDetail>()('GET', `${SHOP}/items/:itemId`),
  updateItem: route<ItemDetail>()('PATCH', `${SHOP}/items/:itemId`, { body: itemUpdateSchema }),
  listProducts: route<ProductListAnswer>()('GET', `${SHOP}/products`, { query: productListQuerySchema }),
  createProduct: route<{ product: Product }>()('POST', `${SHOP}/products`, {
    body: productCreateSchema,
    idempotent: true,
  }),
  getProduct: route<ProductAnswer>()('GET', `${SHOP}/products/:productId`),
  updateProduct: route<{ product: Product }>()('PATCH', `${SHOP}/products/:productId`, { body: productUpdateSchema }),
  listProductMovements: route<MovementListAnswer>()('GET', `${SHOP}/products/:productId/movements`, {
    query: pageQuerySchema,
  }),
  archiveProduct: route()('POST', `${SHOP}/products/:productId/archive`),
  unarchiveProduct: route()('POST', `${SHOP}/products/:productId/unarchive`),
  adjustStock: route()('POST', `${SHOP}/products/:productId/adjust`, { body: stockAdjustSchema, idempotent: true }),
  /** HTTP 404 means that no product has the barcode. */
  findProductByBarcode: route<{ product: Product }>()('GET', `${SHOP}/products/by-barcode/:code`),
  listDeals: route<DealListAnswer>()('GET', `${SHOP}/deals`, { query: dealListQuerySchema }),
  getSale: route<DealDetail>()('GET', `${SHOP}/sales/:saleId`),
  getPurchase: route<DealDetail>()('GET', `${SHOP}/purchases/:purchaseId`),
  createSale: route<{ saleId: string }>()('POST', `${SHOP}/sales`, { body: saleSchema, idempotent: true }),
  createPurchase: route<{ purchaseId: string; itemId?: string }>()('POST', `${SHOP}/purchases`, {
    body: devicePurchaseSchema,
    idempotent: true,
  }),
  createProductPurchase: route<{ purchaseId: string }>()('POST', `${SHOP}/purchases/products`, {
    body: productPurchaseSchema,
    idempotent: true,
  }),
  voidSale: route()('POST', `${SHOP}/sales/:saleId/void`, { body: voidReasonSchema }),
  voidPurchase: route()('POST', `${SHOP}/purchases/:purchaseId/void`, { body: voidReasonSchema }),
  getPurchaseNationalId: route<{ nationalId: string }>()('GET', `${SHOP}/purchases/:purchaseId/national-id`),
  recordImeiCheck: route<ImeiCheck>()('POST', `${SHOP}/imei-checks`, { body: imeiCheckSchema, idempotent: true }),

  // The phone print queue over HTTP (its live side is the print-counter socket)
  listPrintCounters: route<{ counters: PrintCounter[] }>()('GET', `${SHOP}/print-counters`),
  takePrintCounter: route<{ counter: PrintCounter }>()('POST', `${SHOP}/print-counters/take`, {
    body: takeCounterSchema,
  }),
  releasePrintCounter: route()('POST', `${SHOP}/print-counters/release`, { body: releaseCounterSchema }),
  createPrintJob: route<{ job: PrintJob }>()('POST', `${SHOP}/print-jobs`, {
    body: createPrintJobSchema,
    idempotent: true,
  }),
  claimPrintJob: route<{ job: PrintJob | null }>()('POST', `${SHOP}/print-jobs/claim`, { body: claimJobSchema }),
  finishPrintJob: route()('POST', `${SHOP}/print-jobs/:jobId/finish`, { body: finishJobSchema }),

  // The platform back-office: every shop and user (the sales team reads them too)
  listAdminShops: route<{ shops: PlatformShop[] }>()('GET', '/v1/admin/shops', { query: adminShopListQuerySchema }),
  getAdminShop: route<{ shop: PlatformShop }>()('GET', '/v1/admin/shops/:shopId'),
  deleteAdminShop: route<{ shop: PlatformShop }>()('POST', '/v1/admin/shops/:shopId/delete'),
  listAdminUsers: route<{ users: PlatformUser[] }>()('GET', '/v1/admin/users', { query: adminUserListQuerySchema }),
  getAdminUser: route<PlatformUserAnswer>()('GET', '/v1/admin/users/:userId'),
  setAdminUserSales: route<PlatformUserAnswer>()('PUT', '/v1/admin/users/:userId/sales', { body: salesRoleSchema }),
  deleteAdminUser: route<PlatformUserAnswer>()('POST', '/v1/admin/users/:userId/delete'),
  getAdminSummary: route<AdminSummaryAnswer>()('GET', '/v1/admin/summary'),
  getAuditLog: route<AuditPage>()('GET', '/v1/admin/audit', { query: auditQuerySchema }),

  // The platform operator's finance book (answer shapes are the back-office screen's)
  getFinanceMonth: route<FinanceMonthAnswer>()('GET', '/v1/admin/finance', { query: financeMonthQuerySchema }),
  addFinanceEntry: route()('POST', '/v1/admin/finance/entries', { body: financeEntrySchema, idempotent: true }),
  deleteFinanceEntry: route()('DELETE', '/v1/admin/finance/entries/:id'),
  saveFinanceSnapshot: route()('PUT', '/v1/admin/finance/snapshots/:period', { body: financeSnapshotSchema }),
  deleteFinanceSnapshot: route()('DELETE', '/v1/admin/finance/snapshots/:period'),
} as const;

export type ApiRoutes = typeof apiRoutes;
export type ApiRouteName = keyof ApiRoutes;

/** The answer a route gives. */
export type AnswerOf<R> = R extends ApiRoute<infer A> ? A : never;
/** What a caller sends as the body of a route (before cleaning). */
export type BodyOf<R> = R extends { body: infer B extends z.ZodType } ? z.input<B> : never;
/** What a caller sends as the query of a route (before cleaning). */
export type QueryOf<R> = R extends { query: infer Q extends z.ZodType } ? z.input<Q> : never;
/** The body after the API's check: trimmed, defaults filled in, unlisted keys dropped. */
export type CleanBodyOf<R> = R extends { body: infer B extends z.ZodType } ? z.output<B> : never;
export type CleanQueryOf<R> = R extends { query: infer Q extends z.ZodType } ? z.output<Q> : never;

/** The `:name` segments of a path, as an object of texts. */
export type PathParams<Path extends string> = string extends Path
  ? Record<string, string>
  : Path extends `${string}:${infer Name}/${infer Rest}`
    ? { [K in Name]: string } & PathParams<`/${Rest}`>
    : Path extends `${string}:${infer Name}`
      ? { [K in Name]: string }
      : Record<never, never>;

/**
 * The path with its parameters filled in. Each value is percent-encoded, so an
 * id or a scanned barcode can never add segments or a query of its own.
 */
export function fillPath<Path extends string>(path: Path, params: PathParams<Path>): string {
  const values = params as Record<string, string>;
  return path.replace(/:([A-Za-z]+)/g, (_, name: string) => {
    const value = Object.hasOwn(values, name) ? values[name] : undefined;
    if (value === undefined || value === '') throw new TypeError(`missing path parameter ${name} for ${path}`);
    return encodeURIComponent(value);
  });
}

/** The cleaned value of a request, or the issues that refuse it whole. */
export type CheckResult<T> =
  { ok: true; value: T } | { ok: false; issues: { path: (string | number)[]; message: string }[] };

/** Checks a value against a request type the way the API does. */
export function checkRequest<S extends z.ZodType>(schema: S, value: unknown): CheckResult<z.output<S>> {
  const result = schema.safeParse(value);
  if (result.success) return { ok: true, value: result.data };
  return {
    ok: false,
    issues: result.error.issues.map((issue) => ({
      path: issue.path.filter((key): key is string | number => typeof key !== 'symbol'),
      message: issue.message,
    })),
  };
}
