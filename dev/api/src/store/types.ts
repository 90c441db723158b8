/**
 * The records the stand-in keeps. They are its own storage shapes, not the
 * answer shapes: the routes build answers from them (see v1/present.ts), so
 * derived values (balances, stock levels, device names) are never stored twice.
 * Every amount is an integer number of kuruş; instants are ISO 8601 texts.
 */

import type {
  BusinessType,
  DeviceCategory,
  DeviceCondition,
  EdevletResult,
  MoneyEntryKind,
  PasscodeKind,
  PaymentDirection,
  PaymentMethod as Method,
  ProductCategory,
  RepairStatus,
  ShopModule,
  StockMovementKind,
  StockMovementReason,
} from '../../../../apps/desktop/domain/enums.ts';

export type Role = 'owner' | 'manager' | 'staff';
export type PaymentMethod = Method;
export type Direction = PaymentDirection;

export interface UserRecord {
  id: string;
  email: string;
  /** scrypt hash: "scrypt$" + salt + "$" + key, both base64. */
  passwordHash: string;
  name: string;
  phone: string | null;
  isPlatformAdmin: boolean;
  isPlatformSales: boolean;
  createdAt: string;
  lastActivity: string | null;
  deletionRequestedAt: string | null;
}

export interface AuthSessionRecord {
  id: string;
  userId: string;
  createdAt: string;
  /** The refresh token currently valid for this session (rotated on every refresh). */
  refreshToken: string;
  /** The token it replaced, honoured for a short while so that two tabs refreshing at once both succeed. */
  previousRefreshToken: string | null;
  rotatedAt: string | null;
  revokedAt: string | null;
}

export interface ResetCodeRecord {
  email: string;
  code: string;
  sentAt: string;
  expiresAt: string;
  usedAt: string | null;
}

export interface ShopRecord {
  id: string;
  name: string;
  businessType: BusinessType;
  modules: ShopModule[];
  repairWarrantyDays: number | null;
  pickupDays: number | null;
  createdAt: string;
  deletedAt: string | null;
  nextTicketNo: number;
}

export interface BranchRecord {
  id: string;
  shopId: string;
  name: string;
  phone: string | null;
  address: string | null;
  closed: boolean;
  createdAt: string;
}

export interface MembershipRecord {
  id: string;
  shopId: string;
  userId: string;
  role: Role;
  branchIds: string[];
  createdAt: string;
  endedAt: string | null;
}

export interface InvitationRecord {
  id: string;
  shopId: string;
  code: string;
  role: 'manager' | 'staff';
  branchIds: string[];
  createdBy: string;
  createdAt: string;
  expiresAt: string;
  usedAt: string | null;
  cancelledAt: string | null;
}

export interface ContactRecord {
  id: string;
  shopId: string;
  name: string;
  phone: string | null;
  email: string | null;
  nationalId: string | null;
  createdAt: string;
  deletedAt: string | null;
}

export interface DeviceModelRecord {
  id: string;
  /** null: the shared catalogue; else the shop that added it. */
  shopId: string | null;
  brand: string;
  name: string;
  category: DeviceCategory;
  storageOptions: number[];
  colorOptions: string[];
  createdAt: string;
}

export interface IdentifierRecord {
  kind: 'imei' | 'serial';
  value: string;
  registered?: boolean;
  registeredAt?: string | null;
  simSince?: string | null;
  simUnknown?: boolean;
}

export type Ownership = 'stock' | 'sold' | 'customer';

export interface ItemRecord {
  id: string;
  shopId: string;
  modelId: string | null;
  customName: string | null;
  category: DeviceCategory;
  storageGb: number | null;
  color: string | null;
  ownership: Ownership;
  /** The contact whose device this is (a customer's device, or the buyer of a sold one). */
  contactId: string | null;
  condition: DeviceCondition | null;
  refurbished: boolean;
  origin: 'tr' | 'abroad';
  branchId: string;
  cost: number | null;
  listPrice: number | null;
  minPrice: number | null;
  batteryHealth: number | null;
  warrantyEnd: string | null;
  identifiers: IdentifierRecord[];
  boxContents: string[];
  note: string | null;
  createdAt: string;
  /** When the unit last entered the stock (purchase), for the stock-age figures. */
  stockSince: string | null;
}

export interface ProductRecord {
  id: string;
  shopId: string;
  name: string;
  category: ProductCategory | null;
  description: string | null;
  barcode: string | null;
  listPrice: number;
  minPrice: number | null;
  archivedAt: string | null;
  createdAt: string;
}

export interface MovementRecord {
  id: string;
  shopId: string;
  productId: string;
  branchId: string;
  qty: number;
  kind: StockMovementKind;
  reason: StockMovementReason | null;
  note: string | null;
  /** Cost of one unit for stock that came in (opening and purchases): feeds the average and last cost. */
  unitCost: number | null;
  byUserId: string;
  createdAt: string;
  saleId: string | null;
  purchaseId: string | null;
}

export interface RepairEventRecord {
  id: string;
  toStatus: RepairStatus;
  fromStatus: RepairStatus | null;
  createdAt: string;
  byUserId: string;
  note: string | null;
  /** An undone change stays stored but is no longer part of the history. */
  undoneAt: string | null;
  /** The approved price before this change (a quote sets it), put back by an undo. */
  previousApprovedPrice?: number | null;
}

export interface RepairPartRecord {
  id: string;
  name: string;
  qty: number;
  unitCost: number | null;
  createdAt: string;
}

export interface PasscodeValue {
  kind: PasscodeKind;
  value: string;
}

export interface RepairRecord {
  id: string;
  shopId: string;
  ticketNo: number;
  status: RepairStatus;
  branchId: string;
  contactId: string;
  itemId: string;
  faults: string[];
  faultNote: string | null;
  accessories: string[];
  preexistingDamage: string | null;
  passcode: PasscodeValue | null;
  promisedAt: string | null;
  promisedUntil: string | null;
  promisedAllDay: boolean;
  estimate: number | null;
  estimateMax: number | null;
  approvedPrice: number | null;
  finalPrice: number | null;
  /** The price booked to the customer's account at delivery; later price edits are booked as adjustments. */
  chargedPrice: number | null;
  warrantyDays: number | null;
  warrantyUntil: string | null;
  warrantyOfRepairId: string | null;
  deliveredAt: string | null;
  deliveredBy: string | null;
  trackCode: string;
  createdAt: string;
  createdBy: string;
  parts: RepairPartRecord[];
  events: RepairEventRecord[];
  adjustments: { id: string; amount: number; createdAt: string; byUserId: string }[];
}

/** A record that money moved by and that is voided, never deleted: when, why and by whom, or all null while live. */
export interface VoidFields {
  voidedAt: string | null;
  voidReason: string | null;
  voidedBy: string | null;
}

export interface PaymentRecord extends VoidFields {
  id: string;
  shopId: string;
  branchId: string;
  amount: number;
  method: PaymentMethod;
  direction: Direction;
  contactId: string | null;
  repairId: string | null;
  saleId: string | null;
  purchaseId: string | null;
  byUserId: string;
  createdAt: string;
}

export interface SaleLineRecord {
  id: string;
  itemId: string | null;
  productId: string | null;
  label: string;
  price: number;
  quantity: number;
  warrantyDays: number;
  /** Cost of one unit at the moment of the sale. */
  costSnapshot: number | null;
  belowMin: boolean;
}

export interface SaleRecord extends VoidFields {
  id: string;
  shopId: string;
  branchId: string;
  contactId: string | null;
  lines: SaleLineRecord[];
  total: number;
  byUserId: string;
  createdAt: string;
}

export interface PurchaseLineRecord {
  id: string;
  itemId: string | null;
  productId: string | null;
  label: string;
  price: number;
  quantity: number;
  /** The unit's state before the purchase, restored when the purchase is voided. */
  before: {
    existed: boolean;
    ownership: Ownership;
    branchId: string;
    contactId: string | null;
    cost: number | null;
    stockSince: string | null;
  } | null;
}

export interface PurchaseRecord extends VoidFields {
  id: string;
  shopId: string;
  branchId: string;
  kind: 'device' | 'products';
  contactId: string | null;
  sellerType: 'person' | 'supplier' | null;
  nationalId: string | null;
  edevletResult: EdevletResult | null;
  edevletResults: { imei: string; result: EdevletResult; queryId: string | null }[];
  lines: PurchaseLineRecord[];
  total: number;
  byUserId: string;
  createdAt: string;
}

export interface MoneyEntryRecord extends VoidFields {
  id: string;
  shopId: string;
  branchId: string;
  kind: MoneyEntryKind;
  category: string;
  customCategory: string | null;
  amount: number;
  method: PaymentMethod;
  occurredOn: string;
  note: string | null;
  byUserId: string;
  createdAt: string;
}

export interface ImeiCheckRecord {
  id: string;
  shopId: string;
  branchId: string;
  imei: string;
  statusText: string;
  model: string | null;
  source: string | null;
  providerDate: string | null;
  result: EdevletResult | null;
  checkedAt: string;
  byUserId: string;
}

export interface PrintCounterRecord {
  shopId: string;
  branchId: string;
  deviceId: string;
  name: string;
  os: 'windows' | 'mac';
  printer: string | null;
  userId: string;
  takenAt: string;
  /** Filled by the print-counter socket: whether the computer is connected, and its reported problem. */
  online: boolean;
  problem: string | null;
}

export interface PrintJobRecord {
  id: string;
  shopId: string;
  branchId: string;
  repairId: string;
  kind: 'repair_label';
  createdBy: string;
  createdAt: string;
  claimedAt: string | null;
  claimedBy: string | null;
  finishedAt: string | null;
  ok: boolean | null;
  error: string | null;
}

export interface AuditRecord {
  id: string;
  kind: string;
  changes: Record<string, unknown>;
  actorId: string | null;
  targetUserId: string | null;
  shopId: string | null;
  at: string;
}

export interface FinanceEntryRecord {
  id: string;
  kind: 'income' | 'expense';
  name: string;
  /** Kuruş; a dollar entry converted at the rate of its day. */
  amount: number;
  currency: 'TRY' | 'USD';
  amountUsd: number | null;
  day: string;
  note: string | null;
  manual: boolean;
  shopId: string | null;
  createdAt: string;
}

export interface FinanceSnapshotRecord {
  period: string;
  assets: number;
  cash: number;
  currency: 'TRY' | 'USD';
  assetsUsd: number | null;
  cashUsd: number | null;
  note: string | null;
  updatedAt: string;
}

export interface StoredAnswer {
  fingerprint: string;
  status: number;
  body: unknown;
  storedAt: string;
}

/** Everything the stand-in knows; one JSON document when kept in a file. */
export interface State {
  version: 1;
  users: UserRecord[];
  authSessions: AuthSessionRecord[];
  resetCodes: ResetCodeRecord[];
  shops: ShopRecord[];
  branches: BranchRecord[];
  memberships: MembershipRecord[];
  invitations: InvitationRecord[];
  contacts: ContactRecord[];
  models: DeviceModelRecord[];
  items: ItemRecord[];
  products: ProductRecord[];
  movements: MovementRecord[];
  repairs: RepairRecord[];
  payments: PaymentRecord[];
  sales: SaleRecord[];
  purchases: PurchaseRecord[];
  moneyEntries: MoneyEntryRecord[];
  imeiChecks: ImeiCheckRecord[];
  printCounters: PrintCounterRecord[];
  printJobs: PrintJobRecord[];
  audit: AuditRecord[];
  financeEntries: FinanceEntryRecord[];
  financeSnapshots: FinanceSnapshotRecord[];
  /** Answers of writes sent with an idempotency key, by scope and key. */
  idempotency: Record<string, StoredAnswer>;
}

export function emptyState(): State {
  return {
    version: 1,
    users: [],
    authSessions: [],
    resetCodes: [],
    shops: [],
    branches: [],
    memberships: [],
    invitations: [],
    contacts: [],
    models: [],
    items: [],
    products: [],
    movements: [],
    repairs: [],
    payments: [],
    sales: [],
    purchases: [],
    moneyEntries: [],
    imeiChecks: [],
    printCounters: [],
    printJobs: [],
    audit: [],
    financeEntries: [],
    financeSnapshots: [],
    idempotency: {},
  };
}
