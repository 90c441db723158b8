/**
 * The fixed code lists that the API and the client share, each in the order in
 * which the screens offer it, with the Turkish label users read. Codes are what
 * is stored and sent; labels are display only.
 */
import { codeTable, labelTable, lookup } from './lookup';

// Repairs

export const { codes: repairStatuses, labels: repairStatusLabels } = codeTable({
  received: 'Teslim alındı',
  diagnosing: 'Arıza tespiti',
  awaiting_approval: 'Onay bekleniyor',
  awaiting_parts: 'Parça bekleniyor',
  in_repair: 'Tamirde',
  ready: 'Hazır',
  delivered: 'Teslim edildi',
  returned_unrepaired: 'Tamirsiz iade',
});
export type RepairStatus = (typeof repairStatuses)[number];

/** Delivery is its own operation with price and settlement, so no status change may reach `delivered`. */
export const settableRepairStatuses = [
  'received',
  'diagnosing',
  'awaiting_approval',
  'awaiting_parts',
  'in_repair',
  'ready',
  'returned_unrepaired',
] as const satisfies readonly RepairStatus[];
export type SettableRepairStatus = (typeof settableRepairStatuses)[number];

export const repairViews = ['active', 'waiting', 'ready', 'closed'] as const;
export type RepairView = (typeof repairViews)[number];

export const repairSorts = ['newest', 'oldest', 'promised'] as const;
export type RepairSort = (typeof repairSorts)[number];

/** A phone's faults as intake offers them; the first of all fault codes. */
export const phoneFaultCodes = [
  'screen_broken',
  'no_display',
  'touch',
  'battery',
  'charging',
  'no_power',
  'shutting_down',
  'back_glass',
  'camera',
  'speaker',
  'earpiece',
  'microphone',
  'biometrics',
  'liquid_damage',
  'no_signal',
  'wifi_bluetooth',
  'buttons',
  'vibration',
  'overheating',
  'software',
  'frame',
] as const;

export const faultCodes = [
  ...phoneFaultCodes,
  'screen',
  'keyboard',
  'touchpad',
  'fan_overheating',
  'charger',
  'hinge',
  'storage_drive',
  'ram',
  'motherboard',
  'virus_cleanup',
  'data_recovery',
  'upgrade',
  'hdmi',
  'thermal_paste',
  'disc_drive',
  'controller_drift',
  'case_strap',
  'pairing',
] as const;
export type FaultCode = (typeof faultCodes)[number];

export const faultLabels = labelTable<FaultCode>({
  screen_broken: 'Ekran kırık',
  no_display: 'Görüntü yok',
  touch: 'Dokunmatik çalışmıyor',
  battery: 'Batarya',
  charging: 'Şarj olmuyor / şarj soketi',
  no_power: 'Açılmıyor',
  shutting_down: 'Kendi kendine kapanıyor',
  back_glass: 'Arka cam kırık',
  camera: 'Kamera',
  speaker: 'Hoparlör',
  earpiece: 'Ahize',
  microphone: 'Mikrofon',
  biometrics: 'Face ID / Touch ID',
  liquid_damage: 'Sıvı teması',
  no_signal: 'Şebeke / sinyal yok',
  wifi_bluetooth: 'Wi-Fi / Bluetooth',
  buttons: 'Tuşlar',
  vibration: 'Titreşim',
  overheating: 'Isınma',
  software: 'Yazılım / format',
  frame: 'Kasa / çerçeve',
  screen: 'Ekran',
  keyboard: 'Klavye',
  touchpad: 'Touchpad',
  fan_overheating: 'Fan / ısınma',
  charger: 'Şarj / adaptör',
  hinge: 'Menteşe',
  storage_drive: 'SSD / HDD',
  ram: 'RAM',
  motherboard: 'Anakart',
  virus_cleanup: 'Virüs temizliği',
  data_recovery: 'Veri kurtarma',
  upgrade: 'Parça yükseltme',
  hdmi: 'HDMI',
  thermal_paste: 'Termal macun',
  disc_drive: 'Disk okumuyor',
  controller_drift: 'Kol / joystick kayması',
  case_strap: 'Kasa / kayış',
  pairing: 'Eşleşme sorunu',
});

/** A ticket's faults mix codes with texts the clerk typed; a typed text is shown as it is. */
export function faultLabel(fault: string): string {
  return lookup(faultLabels, fault) ?? fault;
}

export const { codes: accessoryCodes, labels: accessoryLabels } = codeTable({
  charger: 'Şarj aleti',
  cable: 'Kablo',
  case: 'Kılıf',
  screen_protector: 'Ekran koruyucu',
  sim: 'SIM kart',
  memory_card: 'Hafıza kartı',
  stylus: 'Kalem',
  earphones: 'Kulaklık',
  strap: 'Kordon / kayış',
  controller: 'Oyun kolu',
  mouse: 'Mouse',
  bag: 'Çanta',
  box: 'Kutu',
  invoice: 'Fatura',
  warranty_card: 'Garanti belgesi',
  keyboard: 'Klavye',
});
export type AccessoryCode = (typeof accessoryCodes)[number];

/** The label of an accessory code, or the text itself for an accessory the clerk typed. */
export function accessoryLabel(accessory: string): string {
  return lookup(accessoryLabels, accessory) ?? accessory;
}

export const { codes: passcodeKinds, labels: passcodeKindLabels } = codeTable({
  pin: 'PIN',
  password: 'Şifre',
  pattern: 'Desen',
});
export type PasscodeKind = (typeof passcodeKinds)[number];

// Devices

export const { codes: deviceCategories, labels: deviceCategoryLabels } = codeTable({
  phone: 'Telefon',
  tablet: 'Tablet',
  laptop: 'Laptop',
  desktop: 'Masaüstü',
  smartwatch: 'Akıllı saat',
  earbuds: 'Kulaklık',
  smart_ring: 'Akıllı yüzük',
  console: 'Konsol',
  controller: 'Oyun kolu',
  powerbank: 'Powerbank',
  other: 'Diğer',
});
export type DeviceCategory = (typeof deviceCategories)[number];

/** The categories whose devices carry IMEIs. */
export const imeiCategories = ['phone', 'tablet', 'smartwatch'] as const satisfies readonly DeviceCategory[];

/** The categories offered when a device model is added, in offering order. */
export const modelCategories = [
  'phone',
  'tablet',
  'smartwatch',
  'laptop',
  'desktop',
  'earbuds',
  'console',
  'controller',
  'other',
] as const satisfies readonly DeviceCategory[];

export const { codes: deviceConditions, labels: conditionLabels } = codeTable({
  new: 'Sıfır',
  flawless: 'Kusursuz',
  light_scratches: 'Hafif çizik',
  visible_wear: 'Belirgin yıpranma',
  faulty: 'Arızalı',
});
export type DeviceCondition = (typeof deviceConditions)[number];

export const deviceOrigins = ['tr', 'abroad'] as const;
export type DeviceOrigin = (typeof deviceOrigins)[number];

export const itemOwnerships = ['stock', 'sold', 'customer'] as const;
export type ItemOwnership = (typeof itemOwnerships)[number];

export const identifierKinds = ['imei', 'serial'] as const;
export type IdentifierKind = (typeof identifierKinds)[number];

export const { codes: edevletResults, labels: edevletResultLabels } = codeTable({
  registered: 'Kayıtlı',
  unregistered: 'Kayıtsız',
  stolen: 'Çalıntı / kayıp',
});
export type EdevletResult = (typeof edevletResults)[number];

// Products and stock

export const { codes: productCategories, labels: productCategoryLabels } = codeTable({
  case: 'Kılıf',
  screen_protector: 'Ekran koruyucu',
  lens_protector: 'Kamera lens koruyucu',
  phone_holder: 'Telefon tutucu',
  selfie_stick: 'Selfie çubuğu / tripod',
  watch_strap: 'Akıllı saat kordonu',
  keyboard: 'Klavye',
  mouse: 'Mouse',
  mousepad: 'Mousepad',
  webcam: 'Webcam',
  microphone: 'Mikrofon',
  monitor: 'Monitör',
  laptop_bag: 'Laptop çantası',
  laptop_stand: 'Laptop standı / soğutucu',
  cable: 'Kablo',
  charger: 'Şarj aleti',
  powerbank: 'Powerbank',
  headphones: 'Kulaklık',
  speaker: 'Hoparlör',
  memory_card: 'Hafıza kartı',
  flash_drive: 'Flash bellek',
  external_storage: 'Harici disk / SSD',
  adapter: 'Dönüştürücü / hub',
  spare_part: 'Yedek parça',
  other: 'Diğer',
});
export type ProductCategory = (typeof productCategories)[number];

/** A product without a known category is shown under "Diğer". */
export function productCategoryLabel(category?: string | null): string {
  return lookup(productCategoryLabels, category) ?? productCategoryLabels.other;
}

/** Reasons a request may give for a manual stock adjustment. */
export const stockAdjustReasons = ['count', 'damaged', 'lost', 'other'] as const;
export type StockAdjustReason = (typeof stockAdjustReasons)[number];

/** Every reason a stock movement may carry: the adjustment reasons and a new product's opening stock. */
export const stockMovementReasons = [...stockAdjustReasons, 'opening'] as const;
export type StockMovementReason = (typeof stockMovementReasons)[number];

export const stockReasonLabels = labelTable<StockMovementReason>({
  count: 'Sayım farkı',
  damaged: 'Hasarlı / fire',
  lost: 'Kayıp',
  other: 'Diğer',
  opening: 'Açılış stoğu',
});

export const { codes: stockMovementKinds, labels: productMovementLabels } = codeTable({
  purchase: 'Alış',
  sale: 'Satış',
  adjustment: 'Düzeltme',
  void: 'İptal',
});
export type StockMovementKind = (typeof stockMovementKinds)[number];

// Money

export const { codes: paymentMethods, labels: paymentMethodLabels } = codeTable({
  cash: 'Nakit',
  card: 'Kart',
  transfer: 'Havale/EFT',
});
export type PaymentMethod = (typeof paymentMethods)[number];

/** `in`: the shop receives; `out`: the shop pays. */
export const paymentDirections = ['in', 'out'] as const;
export type PaymentDirection = (typeof paymentDirections)[number];

export const moneyEntryKinds = ['income', 'expense'] as const;
export type MoneyEntryKind = (typeof moneyEntryKinds)[number];

export const { codes: expenseCategories, labels: expenseCategoryLabels } = codeTable({
  rent: 'Kira',
  salary: 'Maaş',
  utilities: 'Elektrik/Su/Doğalgaz',
  internet: 'İnternet/Telefon',
  tax: 'Vergi/Muhasebe',
  pos_fee: 'Banka/POS komisyonu',
  shipping: 'Kargo',
  food: 'Yemek/Çay',
  cleaning: 'Temizlik',
  other: 'Diğer',
});
export type ExpenseCategory = (typeof expenseCategories)[number];

export const { codes: incomeCategories, labels: incomeCategoryLabels } = codeTable({
  line: 'Hat/Operatör primi',
  bill_commission: 'Fatura tahsilat komisyonu',
  imei_registration: 'IMEI kayıt hizmeti',
  data_transfer: 'Veri aktarma/Kurulum',
  scrap: 'Hurda satışı',
  other: 'Diğer',
});
export type IncomeCategory = (typeof incomeCategories)[number];

/** The category a money entry names when the shop gave it a name of its own. */
export const CUSTOM_MONEY_CATEGORY = 'custom';

/** The category codes of a money entry kind. */
export function moneyCategoriesOf(kind: MoneyEntryKind): readonly string[] {
  return kind === 'income' ? incomeCategories : expenseCategories;
}

/**
 * The name a money entry is shown under: the shop's own name for a custom
 * category, else the label of the code in the kind's own table (an expense code
 * on an income entry is not a label), else "Diğer".
 */
export function moneyCategoryLabel(kind: string, category: string, customName?: string | null): string {
  if (category === CUSTOM_MONEY_CATEGORY && customName) return customName;
  const table = kind === 'income' ? incomeCategoryLabels : kind === 'expense' ? expenseCategoryLabels : undefined;
  return (table && lookup<string>(table, category)) ?? 'Diğer';
}

export const moneyEntrySorts = ['newest', 'oldest', 'amountDesc'] as const;
export type MoneyEntrySort = (typeof moneyEntrySorts)[number];

/** Currencies of the operator's own finance book; shop records are always in kuruş. */
export const financeCurrencies = ['TRY', 'USD'] as const;
export type FinanceCurrency = (typeof financeCurrencies)[number];

// Shops and people

export const memberRoles = ['owner', 'manager', 'staff'] as const;
export type MemberRole = (typeof memberRoles)[number];

/** Roles an invitation or a member change may give: nobody is made owner. */
export const assignableRoles = ['manager', 'staff'] as const satisfies readonly MemberRole[];
export type AssignableRole = (typeof assignableRoles)[number];

export const roleLabels = labelTable<MemberRole>({
  owner: 'Sahip',
  manager: 'Müdür',
  staff: 'Çalışan',
});

export const platformRoles = ['admin', 'sales'] as const;
export type PlatformRole = (typeof platformRoles)[number];

export const { codes: shopModules, labels: moduleLabels } = codeTable({
  repairs: 'Teknik servis',
  devices: 'Cihaz alım-satımı',
  products: 'Aksesuar satışı',
});
export type ShopModule = (typeof shopModules)[number];

export const moduleDescriptions = labelTable<ShopModule>({
  repairs: 'Servis kaydı, tamir aşamaları, teslim ve garanti',
  devices: 'İkinci el cihaz alma, stok ve satış (IMEI ile)',
  products: 'Kılıf, şarj aleti gibi adetle stok tutulan ürünler',
});

export const { codes: businessTypes, labels: businessTypeLabels } = codeTable({
  phone: 'Telefon',
  computer: 'Bilgisayar',
  both: 'İkisi de',
});
export type BusinessType = (typeof businessTypes)[number];

// Lists, sorts and filters whose labels stand with the screens' texts

export const contactSorts = ['nameAsc', 'nameDesc', 'owes', 'owed'] as const;
export type ContactSort = (typeof contactSorts)[number];

export const contactBalanceFilters = ['owes', 'owed'] as const;
export type ContactBalanceFilter = (typeof contactBalanceFilters)[number];

export const productSorts = ['nameAsc', 'nameDesc', 'lowStock', 'priceDesc', 'priceAsc', 'popular'] as const;
export type ProductSort = (typeof productSorts)[number];

export const dealKinds = ['sale', 'purchase'] as const;
export type DealKind = (typeof dealKinds)[number];

export const dealSorts = ['newest', 'oldest', 'amountDesc'] as const;
export type DealSort = (typeof dealSorts)[number];

export const stockFilters = ['stock', 'faulty', 'sim', 'sold', 'all'] as const;
export type StockFilter = (typeof stockFilters)[number];

export const stockSorts = ['newest', 'oldest', 'priceDesc', 'priceAsc'] as const;
export type StockSort = (typeof stockSorts)[number];

export const analyticsRanges = ['7d', '30d', '12w', '12m'] as const;
export type AnalyticsRange = (typeof analyticsRanges)[number];

/** Days of warranty offered on a sale line. */
export const warrantyDayPresets = [0, 30, 90, 180, 365] as const;

export const adminShopSorts = ['newest', 'activity', 'nameAsc'] as const;
export type AdminShopSort = (typeof adminShopSorts)[number];

export const adminUserFilters = ['all', 'no_shop', 'sales', 'deleted'] as const;
export type AdminUserFilter = (typeof adminUserFilters)[number];

export const adminUserSorts = ['newest', 'oldest', 'activity', 'nameAsc'] as const;
export type AdminUserSort = (typeof adminUserSorts)[number];

/**
 * What a phone can be told about: trade, then one kind per repair status in
 * workflow order, delivery last (it follows every other status).
 */
export const notificationKinds = [
  'sale',
  'purchase',
  'repair_received',
  'repair_diagnosing',
  'repair_awaiting_approval',
  'repair_awaiting_parts',
  'repair_in_repair',
  'repair_ready',
  'repair_returned_unrepaired',
  'repair_delivered',
] as const;
export type NotificationKind = (typeof notificationKinds)[number];
