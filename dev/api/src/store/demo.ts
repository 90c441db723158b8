import type { z } from 'zod';
import {
  accountPaymentSchema,
  checkRequest,
  contactSchema,
  deliverSchema,
  devicePurchaseSchema,
  imeiCheckSchema,
  makeMoneyEntrySchema,
  paymentSchema,
  productCreateSchema,
  productPurchaseSchema,
  repairCreateSchema,
  repairPartSchema,
  saleSchema,
  statusChangeSchema,
} from '../../../../apps/desktop/domain/contract/index.ts';
import { passcodeKindsFor } from '../../../../apps/desktop/domain/devices.ts';
import type { PasscodeKind } from '../../../../apps/desktop/domain/enums.ts';
import { hashPassword } from '../auth/passwords.ts';
import { openShop, type ShopScope } from '../services/access.ts';
import { audit } from '../services/audit.ts';
import { createContact, takeAccountPayment, voidPayment } from '../services/contacts.ts';
import {
  createDevicePurchase,
  createProductPurchase,
  createSale,
  storeImeiCheck,
  voidSale,
} from '../services/deals.ts';
import { createMoneyEntry, voidMoneyEntry } from '../services/money.ts';
import { createProduct, levelOf } from '../services/products.ts';
import {
  addPart,
  changeStatus,
  createRepair,
  deliverRepair,
  repairPaid,
  takeRepairPayment,
} from '../services/repairs.ts';
import { balances } from '../services/ledger.ts';
import { catalogue } from './catalogue.ts';
import { Store } from './store.ts';
import {
  emptyState,
  type ContactRecord,
  type ProductRecord,
  type RepairRecord,
  type State,
  type UserRecord,
} from './types.ts';

/**
 * The demo shop: "Tekno GSM" with two branches, its team, customers and
 * suppliers with balances, five months of repairs, device and accessory
 * trade, payments and cash-book entries, and the tickets of today in every
 * status. Everything is made through the same services the routes use, at
 * the moments it happened, so every balance, stock level and report agrees
 * with the records behind it. Ids come from a seeded source: the same demo
 * gets the same ids at every reset.
 */

export const DEMO_IDS = {
  shop: '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e81',
  branchMerkez: '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e82',
  branchBesiktas: '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e83',
  secondShop: '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e84',
  secondShopBranch: '5e1d0a7c-3b2f-4c6d-9a1e-7f0b2c4d6e85',
} as const;

/** The demo accounts; demo equipment only (documented in dev/README.md). */
export const DEMO_ACCOUNTS = {
  owner: { email: 'sahip@ulmora.test', password: 'ulmora-sahip', name: 'Murat Yıldız', phone: '+905321112233' },
  manager: { email: 'mudur@ulmora.test', password: 'ulmora-mudur', name: 'Elif Kaya', phone: '+905332223344' },
  staff: { email: 'calisan@ulmora.test', password: 'ulmora-calisan', name: 'Can Demir', phone: '+905443334455' },
  staffBesiktas: { email: 'calisan2@ulmora.test', password: 'ulmora-calisan2', name: 'Zeynep Arslan', phone: null },
  admin: { email: 'admin@ulmora.test', password: 'ulmora-admin', name: 'Deniz Platform', phone: '+905551234567' },
  sales: { email: 'satis@ulmora.test', password: 'ulmora-satis', name: 'Selin Satış', phone: '+905559876543' },
  noShop: { email: 'yeni@ulmora.test', password: 'ulmora-yeni', name: 'Ahmet Yeni', phone: null },
  secondOwner: {
    email: 'bilgisayar@ulmora.test',
    password: 'ulmora-bilgisayar',
    name: 'Hakan Öztürk',
    phone: '+905367778899',
  },
} as const;

type AccountKey = keyof typeof DEMO_ACCOUNTS;

/** A small seeded generator (mulberry32): the demo is the same at every reset (and a test's random run at every replay). */
export function seeded(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function uuidFrom(random: () => number) {
  const bytes = Array.from({ length: 16 }, () => Math.floor(random() * 256));
  bytes[6] = (bytes[6]! & 0x0f) | 0x40;
  bytes[8] = (bytes[8]! & 0x3f) | 0x80;
  const hex = bytes.map((b) => b.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

function luhnImei(body14: string): string {
  let sum = 0;
  for (let i = 0; i < 14; i++) {
    let digit = Number(body14[i]);
    if (i % 2 === 1) {
      digit *= 2;
      if (digit > 9) digit -= 9;
    }
    sum += digit;
  }
  return body14 + String((10 - (sum % 10)) % 10);
}

function nationalIdFrom(first9: string): string {
  const d = Array.from(first9, Number);
  const tenth = (((7 * (d[0]! + d[2]! + d[4]! + d[6]! + d[8]!) - (d[1]! + d[3]! + d[5]! + d[7]!)) % 10) + 10) % 10;
  const eleventh = (d.reduce((a, b) => a + b, 0) + tenth) % 10;
  return first9 + tenth + eleventh;
}

function clean<S extends z.ZodType>(schema: S, value: unknown): z.output<S> {
  const result = checkRequest(schema, value);
  if (!result.ok) throw new Error(`demo data refused: ${JSON.stringify(result.issues)} for ${JSON.stringify(value)}`);
  return result.value;
}

const CUSTOMERS: [string, string][] = [
  ['Ayşe Çelik', '+905321234501'],
  ['Mehmet Şahin', '+905331234502'],
  ['Fatma Koç', '+905421234503'],
  ['Ali Aydın', '+905051234504'],
  ['Emine Yılmaz', '+905361234505'],
  ['Mustafa Öztürk', '+905441234506'],
  ['Hatice Doğan', '+905551234507'],
  ['Hüseyin Kılıç', '+905301234508'],
  ['Zeynep Aslan', '+905061234509'],
  ['İbrahim Çetin', '+905381234510'],
  ['Elif Kara', '+905461234511'],
  ['Burak Kurt', '+905071234512'],
  ['Selin Özdemir', '+905391234513'],
  ['Emre Arslan', '+905411234514'],
  ['Gizem Polat', '+905351234515'],
  ['Oğuz Erdoğan', '+905341234516'],
  ['Merve Güneş', '+905471234517'],
  ['Kerem Bulut', '+905431234518'],
  ['Derya Yıldırım', '+905521234519'],
  ['Tolga Aksoy', '+905311234520'],
  ['İrem Tekin', '+905481234521'],
  ['Serkan Uçar', '+905371234522'],
];

const PRODUCTS: {
  name: string;
  category: string;
  barcode: string;
  listPrice: number;
  minPrice: number | null;
  cost: number;
  stock: [number, number];
}[] = [
  {
    name: 'iPhone 15 Silikon Kılıf',
    category: 'case',
    barcode: '8690000100015',
    listPrice: 45_000,
    minPrice: 35_000,
    cost: 18_000,
    stock: [25, 15],
  },
  {
    name: 'iPhone 13 Şeffaf Kılıf',
    category: 'case',
    barcode: '8690000100022',
    listPrice: 25_000,
    minPrice: 20_000,
    cost: 8_000,
    stock: [30, 20],
  },
  {
    name: 'Galaxy S23 Deri Kılıf',
    category: 'case',
    barcode: '8690000100039',
    listPrice: 40_000,
    minPrice: null,
    cost: 15_000,
    stock: [12, 8],
  },
  {
    name: 'Temperli Cam Ekran Koruyucu',
    category: 'screen_protector',
    barcode: '8690000100046',
    listPrice: 20_000,
    minPrice: 15_000,
    cost: 4_000,
    stock: [60, 40],
  },
  {
    name: 'Hayalet Ekran Koruyucu',
    category: 'screen_protector',
    barcode: '8690000100053',
    listPrice: 35_000,
    minPrice: 25_000,
    cost: 9_000,
    stock: [20, 10],
  },
  {
    name: 'Kamera Lens Koruyucu',
    category: 'lens_protector',
    barcode: '8690000100060',
    listPrice: 15_000,
    minPrice: null,
    cost: 3_500,
    stock: [30, 15],
  },
  {
    name: '20W USB-C Şarj Adaptörü',
    category: 'charger',
    barcode: '8690000100077',
    listPrice: 60_000,
    minPrice: 50_000,
    cost: 28_000,
    stock: [18, 10],
  },
  {
    name: 'USB-C - Lightning Kablo 1 m',
    category: 'cable',
    barcode: '8690000100084',
    listPrice: 30_000,
    minPrice: 25_000,
    cost: 9_000,
    stock: [35, 20],
  },
  {
    name: 'USB-C - USB-C Kablo 2 m',
    category: 'cable',
    barcode: '8690000100091',
    listPrice: 25_000,
    minPrice: null,
    cost: 7_000,
    stock: [30, 20],
  },
  {
    name: 'Araç Şarj Cihazı 30W',
    category: 'charger',
    barcode: '8690000100107',
    listPrice: 45_000,
    minPrice: null,
    cost: 16_000,
    stock: [10, 6],
  },
  {
    name: 'Powerbank 10.000 mAh',
    category: 'powerbank',
    barcode: '8690000100114',
    listPrice: 75_000,
    minPrice: 65_000,
    cost: 38_000,
    stock: [10, 8],
  },
  {
    name: 'Bluetooth Kulaklık TWS',
    category: 'headphones',
    barcode: '8690000100121',
    listPrice: 90_000,
    minPrice: 75_000,
    cost: 42_000,
    stock: [8, 6],
  },
  {
    name: 'Kablolu Kulaklık 3.5 mm',
    category: 'headphones',
    barcode: '8690000100138',
    listPrice: 20_000,
    minPrice: null,
    cost: 6_000,
    stock: [15, 10],
  },
  {
    name: 'Araç Telefon Tutucu',
    category: 'phone_holder',
    barcode: '8690000100145',
    listPrice: 35_000,
    minPrice: null,
    cost: 12_000,
    stock: [10, 6],
  },
  {
    name: 'Apple Watch Kordon 45 mm',
    category: 'watch_strap',
    barcode: '8690000100152',
    listPrice: 30_000,
    minPrice: null,
    cost: 9_000,
    stock: [12, 6],
  },
  {
    name: 'microSD 64 GB',
    category: 'memory_card',
    barcode: '8690000100169',
    listPrice: 35_000,
    minPrice: 30_000,
    cost: 17_000,
    stock: [15, 10],
  },
  {
    name: 'Kablosuz Mouse',
    category: 'mouse',
    barcode: '8690000100176',
    listPrice: 40_000,
    minPrice: null,
    cost: 15_000,
    stock: [8, 5],
  },
  {
    name: 'USB-C Hub 6 in 1',
    category: 'adapter',
    barcode: '8690000100183',
    listPrice: 95_000,
    minPrice: 80_000,
    cost: 45_000,
    stock: [6, 4],
  },
  {
    name: 'iPhone 11 Batarya (yedek parça)',
    category: 'spare_part',
    barcode: '8690000100190',
    listPrice: 120_000,
    minPrice: null,
    cost: 55_000,
    stock: [5, 3],
  },
  {
    name: 'Laptop Çantası 15.6"',
    category: 'laptop_bag',
    barcode: '8690000100206',
    listPrice: 65_000,
    minPrice: null,
    cost: 25_000,
    stock: [5, 3],
  },
];

/** Fault sets that go together, with a typical price (kuruş) and part. */
const REPAIR_KINDS: { faults: string[]; models: string[]; price: number; part: [string, number] | null }[] = [
  {
    faults: ['screen_broken'],
    models: ['iPhone 11', 'iPhone 12', 'iPhone 13', 'Galaxy S21', 'Redmi Note 12'],
    price: 350_000,
    part: ['Ekran (OLED)', 180_000],
  },
  {
    faults: ['battery'],
    models: ['iPhone 11', 'iPhone 12', 'Galaxy A54', 'iPhone 13'],
    price: 150_000,
    part: ['Batarya', 55_000],
  },
  {
    faults: ['charging'],
    models: ['Galaxy A34', 'Redmi Note 12', 'iPhone 12', 'P30 Pro'],
    price: 90_000,
    part: ['Şarj soketi', 15_000],
  },
  {
    faults: ['back_glass'],
    models: ['iPhone 13', 'iPhone 14', 'iPhone 12 Pro'],
    price: 250_000,
    part: ['Arka cam', 60_000],
  },
  {
    faults: ['camera'],
    models: ['iPhone 13 Pro', 'Galaxy S22'],
    price: 280_000,
    part: ['Arka kamera modülü', 140_000],
  },
  { faults: ['software'], models: ['Galaxy A54', 'Redmi Note 13 Pro', 'iPhone 11'], price: 50_000, part: null },
  { faults: ['liquid_damage', 'no_power'], models: ['iPhone 12', 'Galaxy S21'], price: 200_000, part: null },
  { faults: ['keyboard'], models: ['MacBook Air M1', 'ThinkPad E14'], price: 300_000, part: ['Klavye', 120_000] },
  {
    faults: ['fan_overheating', 'thermal_paste'],
    models: ['ROG Strix G15', 'Pavilion 15'],
    price: 120_000,
    part: null,
  },
  {
    faults: ['storage_drive', 'upgrade'],
    models: ['Inspiron 15', 'IdeaPad 5'],
    price: 180_000,
    part: ['SSD 512 GB', 95_000],
  },
  { faults: ['hdmi'], models: ['PlayStation 5'], price: 220_000, part: ['HDMI portu', 35_000] },
  { faults: ['controller_drift'], models: ['DualSense'], price: 60_000, part: ['Analog modülü', 12_000] },
];

const ACCESSORY_SETS: string[][] = [['case'], ['case', 'sim'], ['charger', 'cable'], [], ['sim'], ['box', 'charger']];

const DAY = 86_400_000;
/** How many days of business the demo holds before today. */
const START = 150;
/** Type allocation codes of the phones the demo makes IMEIs for. */
const TACS = ['35391110', '35332211', '35684610', '86769504', '35467611'];

function modelOf(name: string) {
  return catalogue.find((m) => m.name === name)!;
}

/** What every part of the demo works with: the store, its seeded chance, days before `now`, and the timeline. */
interface DemoTools {
  now: Date;
  store: Store;
  state: State;
  random: () => number;
  pick: <T>(list: readonly T[]) => T;
  chance: (p: number) => boolean;
  between: (min: number, max: number) => number;
  round: (kurus: number, step?: number) => number;
  /** An instant `daysAgo` days before `now`, at an Istanbul wall-clock time (UTC+3). */
  at: (daysAgo: number, hour: number, minute?: number) => Date;
  /** The morning the shop opened, `START` days ago. */
  startAt: string;
  /** The timeline: every event of the last five months, run in time order by `runTimeline`. */
  events: { at: Date; run: () => void }[];
  schedule: (when: Date, run: () => void) => void;
  /** A fresh valid IMEI of a type allocation code. */
  newImei: (tac: string) => string;
}

/** The demo shop once its people, models, contacts and products exist. */
interface DemoShop extends DemoTools {
  users: Record<AccountKey, UserRecord>;
  modelIds: Map<string, string>;
  branches: string[];
  /** The demo shop as one of its members sees it, for writing. */
  scopeAs: (key: AccountKey, branchId?: string | null) => ShopScope;
  /** Who is at the till of a branch today. */
  cashier: (branchId: string) => AccountKey;
  customers: ContactRecord[];
  supplier: ContactRecord;
  partsSupplier: ContactRecord;
  products: ProductRecord[];
  costOf: Map<string, number>;
  listOf: Map<string, number>;
}

interface RepairLifeOptions {
  branchId?: string;
  stopAt?: string;
  promise?: 'overdue' | 'today';
  passcode?: { kind: PasscodeKind; value: string };
  deposit?: number;
  credit?: boolean;
}

export function demoState(now: Date): State {
  const tools = demoTools(now);
  const users = people(tools);
  shopsAndTeams(tools, users);
  const shop = demoShop(tools, users, deviceModels(tools));
  for (let d = START; d >= 1; d--) dayOfBusiness(shop, d);
  todaysCounter(shop);
  runTimeline(tools);
  stories(shop);
  platformRecords(shop);
  tools.store.setNow(null);
  return tools.store.state;
}

function demoTools(now: Date): DemoTools {
  const random = seeded(20_261_213);
  const store = new Store(emptyState(), null, () => now);
  store.idSource = () => uuidFrom(random);
  const at = (daysAgo: number, hour: number, minute = 0) => {
    const day = new Date(now.getTime() + 3 * 3_600_000 - daysAgo * DAY);
    return new Date(Date.UTC(day.getUTCFullYear(), day.getUTCMonth(), day.getUTCDate(), hour - 3, minute));
  };
  const events: DemoTools['events'] = [];
  let imeiSerial = 100_000;
  return {
    now,
    store,
    state: store.state,
    random,
    pick: <T>(list: readonly T[]): T => list[Math.floor(random() * list.length)]!,
    chance: (p: number) => random() < p,
    between: (min: number, max: number) => min + Math.floor(random() * (max - min + 1)),
    round: (kurus: number, step = 5_000) => Math.round(kurus / step) * step,
    at,
    startAt: at(START, 9).toISOString(),
    events,
    schedule: (when: Date, run: () => void) => events.push({ at: when, run }),
    newImei: (tac: string) => luhnImei(tac + String(imeiSerial++).padStart(6, '0')),
  };
}

/** The demo accounts, the platform's staff among them. */
function people({ store, state, at, startAt }: DemoTools): Record<AccountKey, UserRecord> {
  const users = {} as Record<AccountKey, UserRecord>;
  for (const [key, account] of Object.entries(DEMO_ACCOUNTS) as [AccountKey, (typeof DEMO_ACCOUNTS)[AccountKey]][]) {
    users[key] = {
      id: store.newId(),
      email: account.email,
      passwordHash: hashPassword(account.password),
      name: account.name,
      phone: account.phone,
      isPlatformAdmin: key === 'admin',
      isPlatformSales: key === 'sales',
      createdAt: key === 'noShop' ? at(2, 14).toISOString() : startAt,
      lastActivity: null,
      deletionRequestedAt: null,
    };
    state.users.push(users[key]);
  }
  return users;
}

/** The demo shop and a second one, their branches and teams. */
function shopsAndTeams({ store, state, at, startAt }: DemoTools, users: Record<AccountKey, UserRecord>) {
  state.shops.push(
    {
      id: DEMO_IDS.shop,
      name: 'Tekno GSM',
      businessType: 'both',
      modules: ['repairs', 'devices', 'products'],
      repairWarrantyDays: 180,
      pickupDays: 15,
      createdAt: startAt,
      deletedAt: null,
      nextTicketNo: 1001,
    },
    {
      id: DEMO_IDS.secondShop,
      name: 'Bilgisayar Dünyası',
      businessType: 'computer',
      modules: ['repairs', 'products'],
      repairWarrantyDays: 90,
      pickupDays: 30,
      createdAt: at(60, 10).toISOString(),
      deletedAt: null,
      nextTicketNo: 1,
    },
  );
  state.branches.push(
    {
      id: DEMO_IDS.branchMerkez,
      shopId: DEMO_IDS.shop,
      name: 'Merkez',
      phone: '+902161112233',
      address: 'Bağdat Cad. No:112, Kadıköy, İstanbul',
      closed: false,
      createdAt: startAt,
    },
    {
      id: DEMO_IDS.branchBesiktas,
      shopId: DEMO_IDS.shop,
      name: 'Beşiktaş',
      phone: '+902123334455',
      address: 'Barbaros Bulvarı No:45, Beşiktaş, İstanbul',
      closed: false,
      createdAt: startAt,
    },
    {
      id: DEMO_IDS.secondShopBranch,
      shopId: DEMO_IDS.secondShop,
      name: 'Merkez',
      phone: null,
      address: 'Çarşı Cad. No:3, Bursa',
      closed: false,
      createdAt: at(60, 10).toISOString(),
    },
  );
  const member = (user: UserRecord, shopId: string, role: 'owner' | 'manager' | 'staff', branchIds: string[]) =>
    state.memberships.push({
      id: store.newId(),
      shopId,
      userId: user.id,
      role,
      branchIds,
      createdAt: startAt,
      endedAt: null,
    });
  member(users.owner, DEMO_IDS.shop, 'owner', [DEMO_IDS.branchMerkez, DEMO_IDS.branchBesiktas]);
  member(users.manager, DEMO_IDS.shop, 'manager', [DEMO_IDS.branchBesiktas]);
  member(users.staff, DEMO_IDS.shop, 'staff', [DEMO_IDS.branchMerkez]);
  member(users.staffBesiktas, DEMO_IDS.shop, 'staff', [DEMO_IDS.branchBesiktas]);
  member(users.secondOwner, DEMO_IDS.secondShop, 'owner', [DEMO_IDS.secondShopBranch]);
}

/** The shared catalogue and two models of the demo shop's own; the catalogue's ids by model name. */
function deviceModels({ store, state, startAt }: DemoTools): Map<string, string> {
  const modelIds = new Map<string, string>();
  for (const model of catalogue) {
    const id = store.newId();
    modelIds.set(model.name, id);
    state.models.push({
      id,
      shopId: null,
      brand: model.brand,
      name: model.name,
      category: model.category,
      storageOptions: model.storage,
      colorOptions: model.colors,
      createdAt: startAt,
    });
  }
  state.models.push({
    id: store.newId(),
    shopId: DEMO_IDS.shop,
    brand: 'Reeder',
    name: 'P13 Blue Max',
    category: 'phone',
    storageOptions: [],
    colorOptions: [],
    createdAt: startAt,
  });
  state.models.push({
    id: store.newId(),
    shopId: DEMO_IDS.shop,
    brand: 'Casper',
    name: 'VIA X30',
    category: 'phone',
    storageOptions: [],
    colorOptions: [],
    createdAt: startAt,
  });
  return modelIds;
}

/** The shop's contacts and products, made on its first morning, and who works its tills. */
function demoShop(tools: DemoTools, users: Record<AccountKey, UserRecord>, modelIds: Map<string, string>): DemoShop {
  const { store, at, pick } = tools;
  const scopeAs = (key: AccountKey, branchId: string | null = null): ShopScope =>
    openShop(store, users[key], DEMO_IDS.shop, branchId ?? undefined, true);
  const cashier = (branchId: string): AccountKey =>
    branchId === DEMO_IDS.branchMerkez
      ? pick(['owner', 'staff', 'staff'] as const)
      : pick(['manager', 'staffBesiktas'] as const);
  const branches = [DEMO_IDS.branchMerkez, DEMO_IDS.branchBesiktas];
  store.setNow(at(START, 9, 30));
  return {
    ...tools,
    users,
    modelIds,
    branches,
    scopeAs,
    cashier,
    ...contacts(scopeAs('owner')),
    ...productsOf(scopeAs('owner')),
  };
}

/** Customers (a few with national ids) and two suppliers. */
function contacts(owner: ShopScope) {
  const customers: ContactRecord[] = CUSTOMERS.map(([name, phone], index) =>
    createContact(
      owner,
      clean(contactSchema, {
        name,
        phone,
        email:
          index % 4 === 0
            ? `${name
                .split(' ')[0]!
                .toLocaleLowerCase('tr-TR')
                .replace(
                  /[çğıöşü]/g,
                  (ch) => ({ ç: 'c', ğ: 'g', ı: 'i', ö: 'o', ş: 's', ü: 'u' })[ch]!,
                )}${index}@example.com`
            : '',
        nationalId: index % 3 === 0 ? nationalIdFrom(String(123456780 + index * 7919).slice(0, 9)) : '',
      }),
    ),
  );
  const supplier = createContact(
    owner,
    clean(contactSchema, {
      name: 'Aksesuar Toptan Ltd.',
      phone: '+902124445566',
      email: 'siparis@aksesuartoptan.example',
    }),
  );
  const partsSupplier = createContact(
    owner,
    clean(contactSchema, { name: 'Yedek Parça Deposu', phone: '+902165556677' }),
  );
  return { customers, supplier, partsSupplier };
}

/** Products with their opening stock in both branches, and their usual cost and price. */
function productsOf(owner: ShopScope) {
  const products = PRODUCTS.map((p) =>
    createProduct(
      owner,
      clean(productCreateSchema, {
        name: p.name,
        category: p.category,
        barcode: p.barcode,
        listPrice: p.listPrice,
        minPrice: p.minPrice,
        description: null,
        opening: [
          { branchId: DEMO_IDS.branchMerkez, quantity: p.stock[0], unitCost: p.cost },
          { branchId: DEMO_IDS.branchBesiktas, quantity: p.stock[1], unitCost: p.cost },
        ],
      }),
    ),
  );
  const costOf = new Map(PRODUCTS.map((p, i) => [products[i]!.id, p.cost]));
  const listOf = new Map(PRODUCTS.map((p, i) => [products[i]!.id, p.listPrice]));
  return { products, costOf, listOf };
}

/**
 * A repair's life: intake, diagnosis, approval, maybe parts, repair, ready
 * and delivery, its steps spread over `spanMs` after the intake. `stopAt`
 * leaves the ticket in that status; without it the ticket is delivered.
 */
function repairLife(shop: DemoShop, start: Date, spanMs: number, options: RepairLifeOptions = {}) {
  const { store, random, pick, chance, between, round, at, schedule, newImei, scopeAs, cashier, branches } = shop;
  const { customers, modelIds } = shop;
  const branchId = options.branchId ?? pick(branches);
  let kind = pick(REPAIR_KINDS);
  let modelName = pick(kind.models);
  // A ticket with a screen lock is for a device that offers that lock.
  while (options.passcode && !passcodeKindsFor(modelOf(modelName).category).includes(options.passcode.kind)) {
    kind = pick(REPAIR_KINDS);
    modelName = pick(kind.models);
  }
  const model = modelOf(modelName);
  const customer = pick(customers);
  const holder: { repair?: RepairRecord } = {};
  const allDay = chance(0.7);
  const dayAfter = (instant: Date, days: number) => new Date(instant.getTime() + days * DAY);
  let promise: Date;
  if (options.promise === 'overdue') promise = allDay ? at(2, 12) : at(1, 15);
  else if (options.promise === 'today') promise = allDay ? at(0, 12) : at(0, 19);
  else promise = dayAfter(start, Math.max(Math.ceil(spanMs / DAY), 2));
  const price = round(kind.price * (0.85 + random() * 0.4));
  schedule(start, () => {
    const scope = scopeAs(cashier(branchId));
    const identifiers =
      model.category === 'phone' || model.category === 'tablet'
        ? [{ kind: 'imei', value: newImei(pick(TACS)) }]
        : [{ kind: 'serial', value: `SN${between(100_000, 999_999)}X${between(10, 99)}` }];
    holder.repair = createRepair(
      scope,
      clean(repairCreateSchema, {
        branchId,
        contactId: customer.id,
        item: {
          modelId: modelIds.get(modelName),
          category: model.category,
          attributes: { storageGb: model.storage[0], color: model.colors[0] },
          identifiers,
        },
        faults: kind.faults,
        accessories: pick(ACCESSORY_SETS),
        faultNote: chance(0.3) ? 'Müşteri düşürdüğünü söylüyor.' : '',
        preexistingDamage: chance(0.25) ? 'Kasada hafif çizikler var.' : '',
        promisedAt: promise.toISOString(),
        promisedAllDay: allDay,
        estimate: price,
        ...(options.passcode ? { passcode: options.passcode } : {}),
      }),
    );
    if (options.deposit)
      takeRepairPayment(scope, holder.repair.id, clean(paymentSchema, { amount: options.deposit, method: 'cash' }));
  });
  const steps: [number, () => void][] = [];
  const stop = options.stopAt;
  const sequence: [string, number][] = [
    ['diagnosing', 0.1],
    ['awaiting_approval', 0.3],
    ['in_repair', 0.45],
    ['awaiting_parts', 0.55],
    ['in_repair', 0.7],
    ['ready', 0.85],
  ];
  if (stop !== 'received') {
    for (const [status, share] of sequence) {
      if (status === 'awaiting_parts' && stop !== 'awaiting_parts' && (!kind.part || chance(0.6))) continue;
      steps.push([
        share,
        () => {
          const repair = holder.repair!;
          if (repair.status === status) return;
          const scope = scopeAs(cashier(branchId));
          changeStatus(
            scope,
            repair.id,
            clean(
              statusChangeSchema,
              status === 'awaiting_approval'
                ? { to: status, price }
                : { to: status, ...(status === 'awaiting_parts' ? { note: 'Parça sipariş edildi.' } : {}) },
            ),
          );
          if (status === 'in_repair' && kind.part && repair.parts.length === 0) {
            addPart(scope, repair.id, clean(repairPartSchema, { name: kind.part[0], qty: 1, unitCost: kind.part[1] }));
          }
        },
      ]);
      if (status === stop) break;
    }
  }
  if (!stop) {
    steps.push([
      1,
      () => {
        const repair = holder.repair!;
        const scope = scopeAs(cashier(branchId));
        const paid = repairPaid(store, repair.id);
        const owed = Math.max(price - paid, 0);
        const payment = options.credit ? round(owed / 2, 1_000) : owed;
        deliverRepair(
          scope,
          repair.id,
          clean(deliverSchema, {
            outcome: 'repaired',
            finalPrice: price,
            warrantyDays: pick([90, 180, 180, 365]),
            payments: payment > 0 ? [{ amount: payment, method: pick(['cash', 'cash', 'card', 'transfer']) }] : [],
          }),
        );
      },
    ]);
  }
  for (const [share, run] of steps) schedule(new Date(start.getTime() + share * spanMs), () => holder.repair && run());
}

/** One day `d` days ago: its bills, and unless the shop is closed (Sundays), its trade. */
function dayOfBusiness(shop: DemoShop, d: number) {
  const { at } = shop;
  const weekday = new Date(at(d, 12).getTime()).getUTCDay();
  const closedDay = weekday === 0; // Sundays the shop is closed.
  const dayOfMonth = at(d, 12).getUTCDate();
  monthlyBills(shop, d, dayOfMonth);
  if (closedDay) return;
  dailyCashBook(shop, d, weekday);
  repairIntakes(shop, d);
  accessorySales(shop, d);
  restocking(shop, d);
  deviceTrade(shop, d);
  collections(shop, d);
}

/** Cash book: the first of the month rent, salaries and bills; the utilities on the twelfth. */
function monthlyBills({ store, between, at, schedule, scopeAs, branches }: DemoShop, d: number, dayOfMonth: number) {
  if (dayOfMonth === 1) {
    for (const branchId of branches) {
      const rent = branchId === DEMO_IDS.branchMerkez ? 2_500_000 : 1_800_000;
      schedule(at(d, 10), () =>
        createMoneyEntry(
          scopeAs('owner'),
          clean(
            makeMoneyEntrySchema(() => store.now()),
            { branchId, kind: 'expense', category: 'rent', amount: rent, method: 'transfer', note: 'Aylık kira' },
          ),
        ),
      );
      schedule(at(d, 10, 5), () =>
        createMoneyEntry(
          scopeAs('owner'),
          clean(
            makeMoneyEntrySchema(() => store.now()),
            { branchId, kind: 'expense', category: 'salary', amount: 2_200_000, method: 'transfer' },
          ),
        ),
      );
    }
    schedule(at(d, 11), () =>
      createMoneyEntry(
        scopeAs('owner'),
        clean(
          makeMoneyEntrySchema(() => store.now()),
          { branchId: DEMO_IDS.branchMerkez, kind: 'expense', category: 'internet', amount: 95_000, method: 'card' },
        ),
      ),
    );
  }
  if (dayOfMonth === 12) {
    for (const branchId of branches) {
      schedule(at(d, 15), () =>
        createMoneyEntry(
          scopeAs('owner'),
          clean(
            makeMoneyEntrySchema(() => store.now()),
            {
              branchId,
              kind: 'expense',
              category: 'utilities',
              amount: between(180_000, 320_000),
              method: 'transfer',
            },
          ),
        ),
      );
    }
  }
}

/** Cash book of an open day: weekly line commissions, now and then ads, food and small incomes. */
function dailyCashBook({ store, pick, between, round, at, schedule, scopeAs }: DemoShop, d: number, weekday: number) {
  if (weekday === 5) {
    schedule(at(d, 18), () =>
      createMoneyEntry(
        scopeAs('owner'),
        clean(
          makeMoneyEntrySchema(() => store.now()),
          {
            branchId: DEMO_IDS.branchMerkez,
            kind: 'income',
            category: 'line',
            amount: round(between(150_000, 450_000), 1_000),
            method: 'transfer',
            note: 'Operatör hat primi',
          },
        ),
      ),
    );
  }
  if (d % 9 === 0) {
    schedule(at(d, 16), () =>
      createMoneyEntry(
        scopeAs('manager'),
        clean(
          makeMoneyEntrySchema(() => store.now()),
          {
            branchId: DEMO_IDS.branchBesiktas,
            kind: 'expense',
            category: 'custom',
            customCategory: 'Reklam',
            amount: round(between(50_000, 150_000), 1_000),
            method: 'card',
            note: 'Sosyal medya reklamı',
          },
        ),
      ),
    );
  }
  if (d % 4 === 0) {
    schedule(at(d, 17, 30), () =>
      createMoneyEntry(
        scopeAs('staff'),
        clean(
          makeMoneyEntrySchema(() => store.now()),
          {
            branchId: DEMO_IDS.branchMerkez,
            kind: 'expense',
            category: 'food',
            amount: round(between(15_000, 40_000), 500),
            method: 'cash',
          },
        ),
      ),
    );
  }
  if (d % 6 === 0) {
    schedule(at(d, 13), () =>
      createMoneyEntry(
        scopeAs('staff'),
        clean(
          makeMoneyEntrySchema(() => store.now()),
          {
            branchId: DEMO_IDS.branchMerkez,
            kind: 'income',
            category: pick(['bill_commission', 'imei_registration', 'data_transfer']),
            amount: round(between(20_000, 80_000), 1_000),
            method: 'cash',
          },
        ),
      ),
    );
  }
}

/** Repairs: most finish in days; a few stay on credit. */
function repairIntakes(shop: DemoShop, d: number) {
  const { chance, between, at } = shop;
  const intakes = between(0, 3);
  for (let i = 0; i < intakes; i++) {
    const deposit = chance(0.15) ? 50_000 : undefined;
    repairLife(shop, at(d, between(9, 18), between(0, 59)), between(1, 6) * DAY * 0.9, {
      credit: chance(0.08),
      ...(deposit ? { deposit } : {}),
    });
  }
}

/** Accessory sales, walk-in and now and then on account. */
function accessorySales(shop: DemoShop, d: number) {
  const { store, pick, chance, between, round, at, schedule, scopeAs, cashier, branches, customers, products, listOf } =
    shop;
  const productSales = between(1, 4);
  for (let i = 0; i < productSales; i++) {
    schedule(at(d, between(10, 19), between(0, 59)), () => {
      const branchId = pick(branches);
      const scope = scopeAs(cashier(branchId));
      const chosen = [...new Set(Array.from({ length: between(1, 2) }, () => pick(products)))].filter(
        (p) => levelOf(store, p.id, branchId) >= 1,
      );
      if (chosen.length === 0) return;
      const lines = chosen.map((p) => ({
        productId: p.id,
        quantity: 1,
        price: chance(0.2) ? round(listOf.get(p.id)! * 0.85, 1_000) : listOf.get(p.id)!,
      }));
      const total = lines.reduce((a, l) => a + l.price, 0);
      const onAccount = chance(0.06);
      const contact = onAccount ? pick(customers) : null;
      createSale(
        scope,
        clean(saleSchema, {
          branchId,
          ...(contact ? { contactId: contact.id } : {}),
          lines,
          payments: onAccount ? [] : [{ amount: total, method: pick(['cash', 'card', 'card']) }],
        }),
      );
    });
  }
}

/** Restocking from the supplier every ten days, partly on account, and paying the supplier once a month. */
function restocking(shop: DemoShop, d: number) {
  const { store, random, pick, between, round, at, schedule, scopeAs, branches, supplier, products, costOf } = shop;
  if (d % 10 === 3) {
    schedule(at(d, 11, 15), () => {
      const branchId = pick(branches);
      const scope = scopeAs(branchId === DEMO_IDS.branchMerkez ? 'owner' : 'manager');
      const low = products.filter((p) => levelOf(store, p.id, branchId) < 12).slice(0, 6);
      if (low.length === 0) return;
      const lines = low.map((p) => ({
        productId: p.id,
        quantity: between(10, 20),
        unitCost: round(costOf.get(p.id)! * (0.95 + random() * 0.1), 100),
      }));
      const total = lines.reduce((a, l) => a + l.quantity * l.unitCost, 0);
      createProductPurchase(
        scope,
        clean(productPurchaseSchema, {
          branchId,
          contactId: supplier.id,
          lines,
          payments: [{ amount: round(total * 0.6, 1_000), method: 'transfer' }],
        }),
      );
    });
  }
  if (d % 30 === 7) {
    schedule(at(d, 12), () => {
      const owed = -(balances(store, DEMO_IDS.shop).get(supplier.id) ?? 0);
      if (owed <= 0) return;
      takeAccountPayment(
        scopeAs('owner'),
        supplier.id,
        clean(accountPaymentSchema, {
          amount: Math.min(owed, 1_000_000),
          method: 'transfer',
          direction: 'out',
          branchId: DEMO_IDS.branchMerkez,
        }),
      );
    });
  }
}

/** Second-hand devices: bought every few days, with the e-Devlet query stored first; sold a while later. */
function deviceTrade(shop: DemoShop, d: number) {
  const { store, state, pick, chance, between, round, at, schedule, newImei, scopeAs, cashier, branches } = shop;
  const { customers, modelIds } = shop;
  if (d % 3 === 1) {
    schedule(at(d, between(11, 17), 10), () => {
      const branchId = pick(branches);
      const scope = scopeAs(branchId === DEMO_IDS.branchMerkez ? 'owner' : 'manager');
      const modelName = pick([
        'iPhone 12',
        'iPhone 13',
        'iPhone 14',
        'iPhone 11',
        'Galaxy S22',
        'Galaxy A54',
        'Redmi Note 12',
        'iPhone 15',
      ]);
      const model = modelOf(modelName);
      const imei = newImei(pick(TACS));
      const check = storeImeiCheck(
        scope,
        clean(imeiCheckSchema, {
          branchId,
          imei,
          statusText: 'IMEI NUMARASI KAYITLI',
          model: `Marka: ${model.brand}, Pazar Adı: ${model.name}`,
        }),
      );
      const cost = round(between(900_000, 3_200_000), 10_000);
      const seller = pick(customers);
      createDevicePurchase(
        scope,
        clean(devicePurchaseSchema, {
          branchId,
          contactId: seller.id,
          edevletResult: 'registered',
          edevletResults: [{ imei, result: 'registered', queryId: check.queryId }],
          item: {
            modelId: modelIds.get(modelName),
            category: model.category,
            attributes: { storageGb: pick(model.storage), color: pick(model.colors) },
            identifiers: [{ kind: 'imei', value: imei }],
          },
          details: {
            condition: pick(['flawless', 'light_scratches', 'light_scratches', 'visible_wear']),
            batteryHealth: between(78, 96),
            boxContents: chance(0.5) ? ['box', 'cable'] : [],
            listPrice: round(cost * 1.25, 10_000),
            minPrice: round(cost * 1.12, 10_000),
          },
          price: cost,
          payments: [{ amount: cost, method: pick(['cash', 'transfer']) }],
        }),
      );
    });
  }
  if (d % 4 === 2) {
    schedule(at(d, between(12, 19), 40), () => {
      const candidates = state.items.filter(
        (i) => i.ownership === 'stock' && i.stockSince && Date.parse(i.stockSince) < store.now().getTime() - 5 * DAY,
      );
      if (candidates.length === 0) return;
      const item = pick(candidates);
      const scope = scopeAs(cashier(item.branchId));
      const price = item.listPrice ?? round((item.cost ?? 1_000_000) * 1.2, 10_000);
      const buyer = chance(0.7) ? pick(customers) : null;
      const credit = buyer && chance(0.2) ? round(price * 0.3, 10_000) : 0;
      createSale(
        scope,
        clean(saleSchema, {
          ...(buyer ? { contactId: buyer.id } : {}),
          lines: [{ itemId: item.id, price, warrantyDays: pick([30, 90, 90, 180]) }],
          payments: [{ amount: price - credit, method: pick(['cash', 'card', 'transfer']) }],
        }),
      );
    });
  }
}

/** Collections from customers who owe. */
function collections({ store, pick, round, at, schedule, scopeAs, customers }: DemoShop, d: number) {
  if (d % 7 === 4) {
    schedule(at(d, 16, 20), () => {
      const owing = [...balances(store, DEMO_IDS.shop)].filter(
        ([id, balance]) => balance > 0 && customers.some((c) => c.id === id),
      );
      if (owing.length === 0) return;
      const [contactId, balance] = pick(owing);
      takeAccountPayment(
        scopeAs('owner'),
        contactId,
        clean(accountPaymentSchema, {
          amount: Math.min(balance, round(balance * 0.5 + 10_000, 1_000)),
          method: 'cash',
          branchId: DEMO_IDS.branchMerkez,
        }),
      );
    });
  }
}

/** Today's counter in every status, with promises overdue, due today and later. */
function todaysCounter(shop: DemoShop) {
  const { now } = shop;
  const hoursAgo = (hours: number) => new Date(now.getTime() - hours * 3_600_000);
  const upTo = (start: Date) => (now.getTime() - start.getTime()) * 0.9;
  const open: [number, RepairLifeOptions][] = [
    [
      2,
      {
        branchId: DEMO_IDS.branchMerkez,
        stopAt: 'received',
        promise: 'today',
        passcode: { kind: 'pin', value: '1907' },
      },
    ],
    [6, { branchId: DEMO_IDS.branchMerkez, stopAt: 'diagnosing', passcode: { kind: 'pattern', value: '1-4-7-8-9' } }],
    [27, { branchId: DEMO_IDS.branchMerkez, stopAt: 'awaiting_approval', promise: 'overdue' }],
    [75, { branchId: DEMO_IDS.branchBesiktas, stopAt: 'awaiting_parts' }],
    [50, { branchId: DEMO_IDS.branchBesiktas, stopAt: 'in_repair', deposit: 100_000, promise: 'today' }],
    [100, { branchId: DEMO_IDS.branchMerkez, stopAt: 'ready', promise: 'overdue' }],
    [38, { branchId: DEMO_IDS.branchBesiktas, stopAt: 'ready' }],
  ];
  for (const [hours, options] of open) repairLife(shop, hoursAgo(hours), upTo(hoursAgo(hours)), options);
}

/** Runs the timeline's events in time order, each at its moment; nothing from the last minute. */
function runTimeline({ now, store, events }: DemoTools) {
  events.sort((a, b) => a.at.getTime() - b.at.getTime());
  for (const event of events) {
    if (event.at.getTime() >= now.getTime() - 60_000) continue;
    store.setNow(event.at);
    event.run();
  }
}

/** A few records that tell a story: a voided sale, a voided payment, a device returned unrepaired, a stolen check. */
function stories({ store, state, at, newImei, users, modelIds, customers, partsSupplier }: DemoShop) {
  const lastSale = [...state.sales].reverse().find((s) => !s.voidedAt && s.lines.some((l) => l.productId));
  if (lastSale) {
    store.setNow(new Date(Date.parse(lastSale.createdAt) + 30 * 60_000));
    voidSale(
      openShop(store, users.owner, DEMO_IDS.shop, undefined, true),
      lastSale.id,
      'Müşteri vazgeçti, ürün iade alındı.',
    );
  }
  const collection = [...state.payments]
    .reverse()
    .find((p) => p.contactId && !p.saleId && !p.purchaseId && p.direction === 'in' && !p.voidedAt);
  if (collection) {
    store.setNow(new Date(Date.parse(collection.createdAt) + 10 * 60_000));
    voidPayment(openShop(store, users.owner, DEMO_IDS.shop, undefined, true), collection.id, 'Yanlış kişiye yazıldı.');
  }
  const someEntry = [...state.moneyEntries].reverse().find((e) => e.kind === 'expense' && e.category === 'food');
  if (someEntry) {
    store.setNow(new Date(Date.parse(someEntry.createdAt) + 5 * 60_000));
    voidMoneyEntry(openShop(store, users.owner, DEMO_IDS.shop, undefined, true), someEntry.id, 'Mükerrer kayıt');
  }
  returnedUnrepaired(store, users, customers[3]!, modelIds, at(2.8, 11), newImei(TACS[0]!), false);
  returnedUnrepaired(store, users, customers[7]!, modelIds, at(20, 15), newImei(TACS[4]!), true);
  stolenCheck(store, users, at(0.6, 12), newImei(TACS[1]!));
  abroadDevice(store, users, modelIds, at(9, 13), [newImei(TACS[2]!), newImei(TACS[3]!)], partsSupplier);
}

/** A pending invitation, and the platform's own records. */
function platformRecords({ store, state, at, users }: DemoShop) {
  store.setNow(at(1, 18));
  state.invitations.push({
    id: store.newId(),
    shopId: DEMO_IDS.shop,
    code: 'TEKNO826',
    role: 'staff',
    branchIds: [DEMO_IDS.branchMerkez],
    createdBy: users.owner.id,
    createdAt: store.nowIso(),
    expiresAt: new Date(store.now().getTime() + 7 * DAY).toISOString(),
    usedAt: null,
    cancelledAt: null,
  });
  store.setNow(at(20, 11));
  audit(store, 'shop.admin_view', { actorId: users.admin.id, shopId: DEMO_IDS.shop, changes: {} });
  store.setNow(at(12, 15));
  audit(store, 'user.set_sales', { actorId: users.admin.id, targetUserId: users.sales.id, changes: { isSales: true } });
  financeBook(store, at);
}

/** A device the customer did not have repaired after the quote; `handedBack` also delivers it, keeping the deposit as the fee. */
function returnedUnrepaired(
  store: Store,
  users: Record<AccountKey, UserRecord>,
  customer: ContactRecord,
  modelIds: Map<string, string>,
  when: Date,
  imei: string,
  handedBack: boolean,
) {
  store.setNow(when);
  const scope = openShop(store, users.owner, DEMO_IDS.shop, undefined, true);
  const repair = createRepair(
    scope,
    clean(repairCreateSchema, {
      branchId: DEMO_IDS.branchMerkez,
      contactId: customer.id,
      item: {
        modelId: modelIds.get('iPhone 12'),
        category: 'phone',
        attributes: { storageGb: 128, color: 'Mavi' },
        identifiers: [{ kind: 'imei', value: imei }],
      },
      faults: ['no_power', 'liquid_damage'],
      faultNote: 'Denize düşmüş.',
      estimate: 300_000,
      promisedAt: new Date(when.getTime() + 2 * 86_400_000).toISOString(),
      promisedAllDay: true,
    }),
  );
  takeRepairPayment(scope, repair.id, clean(paymentSchema, { amount: 50_000, method: 'cash' }));
  store.setNow(new Date(when.getTime() + 3 * 3_600_000));
  changeStatus(scope, repair.id, clean(statusChangeSchema, { to: 'diagnosing' }));
  store.setNow(new Date(when.getTime() + 20 * 3_600_000));
  changeStatus(
    scope,
    repair.id,
    clean(statusChangeSchema, { to: 'awaiting_approval', price: 450_000, note: 'Anakart hasarlı.' }),
  );
  store.setNow(new Date(when.getTime() + 26 * 3_600_000));
  changeStatus(scope, repair.id, clean(statusChangeSchema, { to: 'returned_unrepaired', note: 'Müşteri onaylamadı.' }));
  if (handedBack) {
    store.setNow(new Date(when.getTime() + 50 * 3_600_000));
    deliverRepair(scope, repair.id, clean(deliverSchema, { outcome: 'unrepaired', finalPrice: 50_000, payments: [] }));
  }
}

function stolenCheck(store: Store, users: Record<AccountKey, UserRecord>, when: Date, imei: string) {
  store.setNow(when);
  const scope = openShop(store, users.manager, DEMO_IDS.shop, undefined, true);
  storeImeiCheck(
    scope,
    clean(imeiCheckSchema, {
      branchId: DEMO_IDS.branchBesiktas,
      imei,
      statusText: 'ÇALINTI OLARAK İHBAR EDİLEN IMEI',
      model: 'Marka: Apple, Pazar Adı: iPhone 14',
    }),
  );
}

/** A phone from abroad with its Turkish-SIM window running, bought from a trader. */
function abroadDevice(
  store: Store,
  users: Record<AccountKey, UserRecord>,
  modelIds: Map<string, string>,
  when: Date,
  imeis: [string, string],
  seller: ContactRecord,
) {
  store.setNow(when);
  const scope = openShop(store, users.owner, DEMO_IDS.shop, undefined, true);
  const since = new Date(when.getTime() - 80 * 86_400_000).toISOString().slice(0, 10);
  createDevicePurchase(
    scope,
    clean(devicePurchaseSchema, {
      branchId: DEMO_IDS.branchMerkez,
      contactId: seller.id,
      item: {
        modelId: modelIds.get('iPhone 15 Pro'),
        category: 'phone',
        attributes: { storageGb: 256, color: 'Titanyum' },
        identifiers: imeis.map((value) => ({ kind: 'imei', value })),
      },
      details: {
        condition: 'flawless',
        origin: 'abroad',
        simUse: [
          { imei: imeis[0], since },
          { imei: imeis[1], unknown: true },
        ],
        batteryHealth: 97,
        boxContents: ['box', 'cable'],
        listPrice: 5_200_000,
        minPrice: 4_900_000,
        note: 'ABD çıkışlı, çift SIM.',
      },
      price: 4_300_000,
      payments: [{ amount: 2_000_000, method: 'transfer' }],
    }),
  );
}

function financeBook(store: Store, at: (daysAgo: number, hour: number, minute?: number) => Date) {
  const { state } = store;
  for (let monthsAgo = 4; monthsAgo >= 0; monthsAgo--) {
    const day = at(monthsAgo * 30 + 2, 12)
      .toISOString()
      .slice(0, 10);
    const createdAt = `${day}T09:00:00.000Z`;
    state.financeEntries.push(
      {
        id: store.newId(),
        kind: 'income',
        name: 'Tekno GSM aylık abonelik',
        amount: 99_000,
        currency: 'TRY',
        amountUsd: null,
        day,
        note: null,
        manual: false,
        shopId: DEMO_IDS.shop,
        createdAt,
      },
      {
        id: store.newId(),
        kind: 'expense',
        name: 'Sunucu kirası',
        amount: 2_125_000,
        currency: 'USD',
        amountUsd: 50_000,
        day,
        note: null,
        manual: true,
        shopId: null,
        createdAt,
      },
      {
        id: store.newId(),
        kind: 'expense',
        name: 'Muhasebe',
        amount: 350_000,
        currency: 'TRY',
        amountUsd: null,
        day,
        note: 'Aylık sabit',
        manual: true,
        shopId: null,
        createdAt,
      },
    );
    if (monthsAgo > 0) {
      state.financeSnapshots.push({
        period: day.slice(0, 7),
        assets: 25_000_000 + monthsAgo * 100_000,
        cash: 8_000_000 - monthsAgo * 250_000,
        currency: 'TRY',
        assetsUsd: null,
        cashUsd: null,
        note: null,
        updatedAt: createdAt,
      });
    }
  }
}
