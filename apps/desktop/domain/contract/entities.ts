/**
 * The records the API answers with, as the client reads them. Amounts are
 * integer kuruş, `Instant` an ISO 8601 timestamp, `Day` YYYY-MM-DD. The API may
 * send more fields; the client ignores them.
 */
import type {
  AnalyticsRange,
  AssignableRole,
  DealKind,
  DeviceCategory,
  DeviceCondition,
  DeviceOrigin,
  EdevletResult,
  FinanceCurrency,
  IdentifierKind,
  ItemOwnership,
  MemberRole,
  MoneyEntryKind,
  PasscodeKind,
  PaymentDirection,
  PaymentMethod,
  ProductCategory,
  RepairStatus,
  RepairView,
  ShopModule,
  StockMovementKind,
  StockMovementReason,
} from '../enums';

/** A UUID text. */
export type Id = string;
/** An ISO 8601 timestamp. */
export type Instant = string;
/** A calendar day YYYY-MM-DD. */
export type Day = string;
/** An integer amount of kuruş. */
export type Kurus = number;

/** The signed-in user. */
export interface User {
  id: Id;
  email: string;
  name: string;
  /** Stored phone form, or null. */
  phone: string | null;
  isPlatformAdmin: boolean;
  /** Member of the platform's sales team. */
  isPlatformSales: boolean;
}

export interface Membership {
  shopId: Id;
  shopName: string;
  role: MemberRole;
}

/** GET /v1/me; memberships is empty when the user belongs to no shop. */
export interface Me {
  user: User;
  memberships: Membership[];
}

export interface Shop {
  id: Id;
  name: string;
  /** An empty list means all three modules. */
  modules: ShopModule[];
  /** 0..730, or null (the screens then use 180). */
  repairWarrantyDays: number | null;
  /** 1..365, or null (the screens then use 15). */
  pickupDays: number | null;
}

export interface Branch {
  id: Id;
  name: string;
  phone: string | null;
  address: string | null;
  closed: boolean;
}

/** The answer of GET /v1/shops/:shopId and of every shop, branch and settings write. */
export interface ShopAnswer {
  shop: Shop;
  /** The branches that this member may use. */
  branches: Branch[];
  /** The shop's number of open branches. */
  branchCount: number;
  /** The user sees the shop read-only. */
  viewOnly: boolean;
}

export interface Member {
  id: Id;
  userId: Id;
  name: string;
  email: string;
  role: MemberRole;
  branchIds: Id[];
}

export interface Invitation {
  id: Id;
  /** 8 characters. */
  code: string;
  role: AssignableRole;
  branchIds: Id[];
  expiresAt: Instant;
}

export interface Contact {
  id: Id;
  name: string;
  phone: string | null;
  email: string | null;
  /** The last digits of the stored national identity number; the full number is fetched on demand. */
  nationalIdTail: string | null;
}

/** A row of the contact list. */
export interface ContactListItem {
  id: Id;
  name: string;
  phone: string | null;
  /** Greater than 0: the contact owes the shop. */
  balance: Kurus;
  repairCount: number;
}

export interface ContactDeal {
  id: Id;
  device: string;
  price: Kurus;
  createdAt: Instant;
  voidedAt: Instant | null;
}

/** A running repair warranty of a device. */
export interface ItemWarranty {
  repairId: Id;
  ticketNo: number;
  /** Fault codes or custom texts. */
  faults: string[];
  until: Day;
}

export interface ContactItem {
  id: Id;
  device: string;
  category: DeviceCategory;
  identifiers: Identifier[];
  warranty: ItemWarranty | null;
}

/** GET .../contacts/:contactId. */
export interface ContactAnswer {
  contact: Contact;
  balance: Kurus;
  purchases: ContactDeal[];
  sales: ContactDeal[];
  items: ContactItem[];
  /** The contact's tickets; the screens count them. */
  repairs: RepairListItem[];
}

/** The five sources a ledger row is titled by; any other source is a void or a correction. */
export type LedgerSource = 'sale' | 'purchase' | 'repair' | 'payment' | 'adjustment';

/** One movement of a contact's account, newest first in the ledger pages. */
export interface LedgerEntry {
  id: Id;
  /** What made the movement; values beyond the five named ones are voids and corrections. */
  source: LedgerSource | (string & {});
  /** The movement's effect on the balance, signed. */
  amount: Kurus;
  /** The balance after it. */
  balance: Kurus;
  createdAt: Instant;
  branchId: Id;
  branch: string;
  /** Who recorded it. */
  by: string;
  method: PaymentMethod | null;
  direction: PaymentDirection | null;
  ticketNo: number | null;
  repairId: Id | null;
  paymentId: Id | null;
  saleId: Id | null;
  purchaseId: Id | null;
  voidedAt: Instant | null;
  voidReason: string | null;
}

export interface DeviceModel {
  id: Id;
  brand: string;
  name: string;
  category: DeviceCategory;
  /** GB. */
  storageOptions: number[];
  colorOptions: string[];
  /** The shop's own model, not the shared catalogue. */
  shopOnly: boolean;
}

/** A row of the own-models list. */
export interface OwnDeviceModel {
  id: Id;
  brand: string;
  name: string;
  category: DeviceCategory;
  /** Units and tickets that use it. */
  usageCount: number;
}

export interface Identifier {
  kind: IdentifierKind;
  value: string;
  /** On units only. */
  registered?: boolean;
  registeredAt?: Day | null;
  simSince?: Day | null;
  simUnknown?: boolean;
}

/** One device unit. */
export interface Item {
  id: Id;
  /** Display name: brand, model, storage, colour. */
  device: string;
  category: DeviceCategory;
  /** In the shop's stock, sold, or a customer's device that the shop never owned. */
  ownership: ItemOwnership;
  condition: DeviceCondition;
  refurbished: boolean;
  origin: DeviceOrigin;
  /** The branch holding it. */
  branchId: Id;
  /** Buying price. */
  cost: Kurus | null;
  listPrice: Kurus | null;
  minPrice: Kurus | null;
  batteryHealth: number | null;
  /** End of the maker's warranty. */
  warrantyEnd: Day | null;
  identifiers: Identifier[];
  /** Box-content codes or free texts. */
  boxContents: string[];
  note: string | null;
  /** Turkish-SIM days left for a device from abroad. */
  sim: { daysLeft: number; unknown: boolean } | null;
  /** Registration binding. */
  simLock: { until: Day | null } | null;
}

/** A row of the stock list. */
export type StockListItem = Pick<
  Item,
  | 'id'
  | 'device'
  | 'identifiers'
  | 'listPrice'
  | 'cost'
  | 'minPrice'
  | 'condition'
  | 'refurbished'
  | 'origin'
  | 'branchId'
  | 'ownership'
  | 'sim'
  | 'simLock'
>;

export interface ItemSale {
  id: Id;
  createdAt: Instant;
  price: Kurus;
  /** The cost when sold. */
  costSnapshot: Kurus | null;
  warrantyDays: number;
  buyerName: string | null;
  /** Further lines of the same basket. */
  otherLines: number;
  voidedAt: Instant | null;
  voidReason: string | null;
}

export interface ItemPurchase {
  id: Id;
  createdAt: Instant;
  price: Kurus;
  sellerName: string | null;
  otherLines: number;
  edevletResult: EdevletResult | null;
  edevletResults: { result: EdevletResult | null }[];
  hasNationalId: boolean;
  voidedAt: Instant | null;
  voidReason: string | null;
}

/** GET and PATCH .../items/:itemId. */
export interface ItemDetail {
  item: Item;
  sales: ItemSale[];
  purchases: ItemPurchase[];
  repairs: { id: Id; ticketNo: number; createdAt: Instant }[];
}

export interface Product {
  id: Id;
  name: string;
  category: ProductCategory | null;
  description: string | null;
  barcode: string | null;
  listPrice: Kurus;
  minPrice: Kurus | null;
  avgCost: Kurus | null;
  /** The last unit cost paid. */
  lastCost: Kurus | null;
  archivedAt: Instant | null;
  /** Quantity in stock. */
  units: number;
}

export interface StockLevel {
  branchId: Id;
  branch: string;
  qty: number;
}

/** GET .../products/:productId. */
export interface ProductAnswer {
  product: Product;
  levels: StockLevel[];
}

export interface StockMovement {
  id: Id;
  /** Signed. */
  qty: number;
  kind: StockMovementKind;
  reason: StockMovementReason | null;
  note: string | null;
  by: string;
  branch: string;
  createdAt: Instant;
  saleId: Id | null;
  purchaseId: Id | null;
}

export interface RepairPart {
  id: Id;
  name: string;
  qty: number;
  /** May be missing or null; counted as 0. */
  unitCost?: Kurus | null;
}

export interface RepairEvent {
  id: Id;
  toStatus: RepairStatus;
  createdAt: Instant;
  by: string;
  note: string | null;
}

export interface Payment {
  id: Id;
  createdAt: Instant;
  /** Positive. */
  amount: Kurus;
  method: PaymentMethod;
  direction: PaymentDirection;
  by: string;
  voidedAt: Instant | null;
}

/** One repair ticket. */
export interface Repair {
  id: Id;
  /** Shown as "#" and the number. */
  ticketNo: number;
  status: RepairStatus;
  branchId: Id;
  /** The customer. */
  contact: { id: Id; name: string; phone: string | null };
  device: string;
  category: DeviceCategory;
  identifiers: Identifier[];
  /** Fault codes and custom fault texts together. */
  faults: string[];
  faultNote: string | null;
  /** Accessory codes and custom texts together. */
  accessories: string[];
  preexistingDamage: string | null;
  /** A passcode is stored; the value itself is fetched on demand. */
  hasPasscode: boolean;
  passcodeKind: PasscodeKind | null;
  /** The delivery promise window. */
  promisedAt: Instant | null;
  promisedUntil: Instant | null;
  /** The promise is whole days; absent on older records. */
  promisedAllDay?: boolean;
  estimate: Kurus | null;
  estimateMax: Kurus | null;
  /** The price the customer approved. */
  approvedPrice: Kurus | null;
  finalPrice: Kurus | null;
  /** The net amount paid on the ticket so far. */
  paid: Kurus;
  /** Warranty given at delivery. */
  warrantyDays: number | null;
  warrantyUntil: Day | null;
  /** The earlier ticket whose warranty covers this one. */
  warrantyOfTicketNo: number | null;
  deliveredAt: Instant | null;
  /** The code in the public tracking link. */
  trackCode: string;
  createdAt: Instant;
  payments: Payment[];
  parts: RepairPart[];
  /** Status history, oldest first. */
  events: RepairEvent[];
}

/** A row of the repairs list and of the home summary's lists. */
export interface RepairListItem {
  id: Id;
  ticketNo: number;
  status: RepairStatus;
  device: string;
  contactName: string;
  faults: string[];
  promisedAt: Instant | null;
  promisedUntil: Instant | null;
  promisedAllDay?: boolean;
  deliveredAt: Instant | null;
  branchId: Id;
}

/** A device's screen lock, fetched on demand. */
export interface Passcode {
  kind: PasscodeKind;
  value: string;
}

/** A row of the deal list: a sale or a purchase. */
export interface Deal {
  id: Id;
  kind: DealKind;
  /** What was sold or bought. */
  device: string;
  price: Kurus;
  /** The other party, or null when there is none. */
  who: string | null;
  createdAt: Instant;
  branch: string;
  voidedAt: Instant | null;
}
export type Sale = Deal & { kind: 'sale' };
export type Purchase = Deal & { kind: 'purchase' };

export interface DealLine {
  id: Id;
  label: string;
  price: Kurus;
  quantity: number;
  itemId?: Id;
  productId?: Id;
  /** Sold under the minimum price. */
  belowMin: boolean;
}

/** GET .../sales/:saleId or .../purchases/:purchaseId. */
export interface DealDetail {
  deal: {
    contact: { id: Id; name: string } | null;
    sellerName: string | null;
    createdAt: Instant;
    voidedAt: Instant | null;
    voidReason: string | null;
    branch: string;
    createdBy: string;
    total: Kurus;
    paid: Kurus;
  };
  lines: DealLine[];
}

export interface MoneyEntry {
  id: Id;
  kind: MoneyEntryKind;
  /** A code of the kind, or "custom". */
  category: string;
  customCategory: string | null;
  /** Positive. */
  amount: Kurus;
  method: PaymentMethod;
  occurredOn: Day;
  branch: string;
  by: string;
  createdAt: Instant;
  note: string | null;
  voidedAt: Instant | null;
  voidReason: string | null;
}

export interface MoneyMonth {
  /** YYYY-MM. */
  month: string;
  income: Kurus;
  expense: Kurus;
}

/** A stored e-Devlet query. */
export interface ImeiCheck {
  /** Null when the status text matched no class. */
  result: EdevletResult | null;
  statusText: string;
  model: string | null;
  checkedAt: Instant;
  queryId: Id;
}

export interface PrintJob {
  id: Id;
  repairId: Id;
}

/** The computer that prints a branch's phone jobs. */
export interface PrintCounter {
  branchId: Id;
  deviceId: string;
  name: string;
  os: string;
  printer: string | null;
  userName: string;
  online: boolean;
}

export interface ShopFinances {
  netProfit30: Kurus;
  deviceProfit30: Kurus;
  productProfit30: Kurus;
  repairProfit30: Kurus;
  otherIncome30: Kurus;
  expenses30: Kurus;
  /** Device units in stock, their cost and their list value. */
  stockCount: number;
  stockCost: Kurus;
  stockWorth: Kurus;
  productUnits: number;
  productStockCost: Kurus;
  productStockWorth: Kurus;
}

export interface RepairGroup {
  count: number;
  /** May hold fewer rows than count. */
  repairs: RepairListItem[];
}

/** GET .../summary; the money figures are shown only when present. */
export interface ShopSummary {
  finances: ShopFinances | null;
  /** Today's sales and purchases totals. */
  trade: { sold: Kurus; bought: Kurus } | null;
  /** Tickets not yet delivered. */
  openRepairs: number;
  overdue: RepairGroup;
  today: RepairGroup;
}

/** GET .../analytics. */
export interface DailyAnalytics {
  daily: { day: Day; net: Kurus }[];
  /** The net of the 30 days before. */
  previousNet30: Kurus;
}

export interface AnalyticsBucket {
  start: Day;
  device: Kurus;
  product: Kurus;
  repair: Kurus;
  income: Kurus;
  expense: Kurus;
  net: Kurus;
}

/** GET .../analytics/report. */
export interface AnalyticsReport {
  range: AnalyticsRange;
  total: Omit<AnalyticsBucket, 'start'>;
  previousNet: Kurus;
  line: { start: Day; net: Kurus }[];
  buckets: AnalyticsBucket[];
  repairs: {
    received: number;
    delivered: number;
    /** Null when nothing was delivered in the period. */
    avgDays: number | null;
    onTime: { kept: number; promised: number };
    faults: { code: string; count: number }[];
  };
  trade: {
    sold: { revenue: Kurus; count: number };
    bought: { amount: Kurus; count: number };
    /** Null when nothing was sold in the period. */
    avgDaysToSell: number | null;
    topModels: { name: string; count: number; profit: Kurus }[];
  };
  receivables: {
    total: Kurus;
    buckets: { bucket: string; amount: Kurus }[];
    top: { contactId: Id; name: string; days: number; balance: Kurus }[];
  };
  /** 7 rows (weekdays) of 24 numbers (hours). */
  heatmap: number[][];
  branches: { id: Id; name: string; net: Kurus }[] | null;
  stockAge: { bucket: string; count: number; cost: Kurus }[];
}

// Platform records of the back-office

export interface PersonRef {
  id: Id;
  name: string;
  email: string;
}

export interface AuditEvent {
  id: Id;
  kind: string;
  changes: Record<string, unknown>;
  actor: PersonRef | null;
  target: PersonRef | null;
  shop: { id: Id; name: string } | null;
  at: Instant;
}

export interface PlatformShop {
  id: Id;
  name: string;
  hasOwner: boolean;
  ownerName: string | null;
  ownerEmail: string | null;
  ownerPhone: string | null;
  branches: number;
  members: number;
  createdAt: Instant;
  lastActivity: Instant | null;
  deletedAt: Instant | null;
}

export interface PlatformUserShop {
  shopId: Id;
  shopName: string;
  role: MemberRole;
  /** `active`, else the membership has ended. */
  status: 'active' | (string & {});
}

export interface PlatformUser {
  id: Id;
  name: string;
  email: string;
  phone: string | null;
  isPlatformAdmin: boolean;
  isPlatformSales: boolean;
  deletionRequestedAt: Instant | null;
  createdAt: Instant;
  lastActivity: Instant | null;
  /** The number of shops he is an active member of; his shops themselves come with the detail answer. */
  shops: number;
}

/** GET /v1/admin/users/:userId, and the answer of the sales-team change and of closing an account. */
export interface PlatformUserAnswer {
  user: PlatformUser;
  /** Every membership he has had, ended ones included. */
  shops: PlatformUserShop[];
}

/** GET /v1/admin/summary. */
export interface AdminSummaryAnswer {
  users: { total: number; newThisWeek: number };
}

/** GET /v1/admin/audit: one page of events, newest first. */
export interface AuditPage {
  events: AuditEvent[];
  /** The cursor of the following page; absent or null on the last. */
  next?: string | null;
}

// The platform operator's finance book

/** One month of the finance book: lira sides in kuruş, dollar sides in cents. */
export interface FinanceMonth {
  /** YYYY-MM. */
  period: string;
  income: Kurus;
  expense: Kurus;
  net: Kurus;
  incomeUsd: number;
  expenseUsd: number;
}

export interface FinanceEntry {
  id: Id;
  kind: 'income' | 'expense';
  name: string;
  /** Kuruş; a dollar entry converted at its day's rate. */
  amount: Kurus;
  currency: FinanceCurrency;
  /** The dollar amount in cents for a dollar entry, else null. */
  amountUsd: number | null;
  at: Instant;
  /** Made by hand in the back-office; the API's own entries are not. */
  manual: boolean;
  note: string | null;
  shopId: Id | null;
}

/** The balance at a month's end, in the currency it was entered in and both sides where known. */
export interface FinanceSnapshot {
  assets: Kurus;
  cash: Kurus;
  currency: FinanceCurrency;
  assetsUsd: number | null;
  cashUsd: number | null;
  note: string | null;
  updatedAt: Instant;
}

/** GET /v1/admin/finance?month=YYYY-MM. */
export interface FinanceMonthAnswer {
  months: FinanceMonth[];
  /** The entries of the requested month. */
  entries: FinanceEntry[];
  snapshot: FinanceSnapshot | null;
}

// Answer wrappers of the operations

/** A page of a list: `next` is the offset of the following page, absent or null on the last. */
export type Page<K extends string, T> = { [key in K]: T[] } & { next?: number | null };

/** `counts` (tickets per view) comes with the first page. */
export type RepairListAnswer = Page<'repairs', RepairListItem> & { counts?: Partial<Record<RepairView, number>> };
export type ContactListAnswer = Page<'contacts', ContactListItem>;
export type LedgerAnswer = Page<'entries', LedgerEntry>;
export type MoneyEntryListAnswer = Page<'entries', MoneyEntry> & { months: MoneyMonth[] };
export type StockListAnswer = Page<'items', StockListItem>;
export type ProductListAnswer = Page<'products', Product> & { categories: Partial<Record<string, number>> };
export type MovementListAnswer = Page<'movements', StockMovement>;
export type DealListAnswer = Page<'deals', Deal>;
export type ModelListAnswer = Page<'models', DeviceModel>;
export type OwnModelListAnswer = Page<'models', OwnDeviceModel>;

/** GET .../items/lookup. */
export interface ItemLookupAnswer {
  item: { id: Id; device: string; category: DeviceCategory; warranty: ItemWarranty | null } | null;
  repairs: RepairListItem[];
}
