/**
 * The shared device-model catalogue that every shop's pickers search:
 * brand, model, category, storage options (GB) and colours.
 */
import type { DeviceCategory } from '../../../../apps/desktop/domain/enums.ts';

export interface CatalogueModel {
  brand: string;
  name: string;
  category: DeviceCategory;
  storage: number[];
  colors: string[];
}

const IPHONE_COLORS = ['Siyah', 'Beyaz', 'Mavi', 'Kırmızı', 'Yeşil'];
const PRO_COLORS = ['Uzay Siyahı', 'Gümüş', 'Altın', 'Titanyum'];
const GALAXY_COLORS = ['Siyah', 'Krem', 'Mor', 'Yeşil'];

export const catalogue: CatalogueModel[] = [
  { brand: 'Apple', name: 'iPhone 11', category: 'phone', storage: [64, 128, 256], colors: IPHONE_COLORS },
  { brand: 'Apple', name: 'iPhone 12', category: 'phone', storage: [64, 128, 256], colors: IPHONE_COLORS },
  { brand: 'Apple', name: 'iPhone 12 Pro', category: 'phone', storage: [128, 256, 512], colors: PRO_COLORS },
  { brand: 'Apple', name: 'iPhone 13', category: 'phone', storage: [128, 256, 512], colors: IPHONE_COLORS },
  { brand: 'Apple', name: 'iPhone 13 Pro', category: 'phone', storage: [128, 256, 512, 1024], colors: PRO_COLORS },
  { brand: 'Apple', name: 'iPhone 14', category: 'phone', storage: [128, 256, 512], colors: IPHONE_COLORS },
  { brand: 'Apple', name: 'iPhone 14 Pro Max', category: 'phone', storage: [128, 256, 512, 1024], colors: PRO_COLORS },
  { brand: 'Apple', name: 'iPhone 15', category: 'phone', storage: [128, 256, 512], colors: IPHONE_COLORS },
  { brand: 'Apple', name: 'iPhone 15 Pro', category: 'phone', storage: [128, 256, 512, 1024], colors: PRO_COLORS },
  { brand: 'Apple', name: 'iPhone 16', category: 'phone', storage: [128, 256, 512], colors: IPHONE_COLORS },
  { brand: 'Apple', name: 'iPhone 16 Pro Max', category: 'phone', storage: [256, 512, 1024], colors: PRO_COLORS },
  { brand: 'Samsung', name: 'Galaxy S21', category: 'phone', storage: [128, 256], colors: GALAXY_COLORS },
  { brand: 'Samsung', name: 'Galaxy S22', category: 'phone', storage: [128, 256], colors: GALAXY_COLORS },
  { brand: 'Samsung', name: 'Galaxy S23', category: 'phone', storage: [128, 256, 512], colors: GALAXY_COLORS },
  {
    brand: 'Samsung',
    name: 'Galaxy S24 Ultra',
    category: 'phone',
    storage: [256, 512, 1024],
    colors: ['Titanyum Gri', 'Titanyum Siyah', 'Titanyum Mor'],
  },
  { brand: 'Samsung', name: 'Galaxy A34', category: 'phone', storage: [128, 256], colors: GALAXY_COLORS },
  { brand: 'Samsung', name: 'Galaxy A54', category: 'phone', storage: [128, 256], colors: GALAXY_COLORS },
  {
    brand: 'Samsung',
    name: 'Galaxy Z Flip5',
    category: 'phone',
    storage: [256, 512],
    colors: ['Grafit', 'Krem', 'Lavanta'],
  },
  { brand: 'Xiaomi', name: 'Redmi Note 12', category: 'phone', storage: [128, 256], colors: ['Gri', 'Mavi', 'Yeşil'] },
  {
    brand: 'Xiaomi',
    name: 'Redmi Note 13 Pro',
    category: 'phone',
    storage: [256, 512],
    colors: ['Siyah', 'Mor', 'Beyaz'],
  },
  { brand: 'Xiaomi', name: '13T', category: 'phone', storage: [256], colors: ['Siyah', 'Mavi'] },
  { brand: 'Huawei', name: 'P30 Pro', category: 'phone', storage: [128, 256], colors: ['Siyah', 'Aurora'] },
  { brand: 'Oppo', name: 'Reno 10', category: 'phone', storage: [256], colors: ['Gri', 'Mavi'] },
  {
    brand: 'Apple',
    name: 'iPad 10. nesil',
    category: 'tablet',
    storage: [64, 256],
    colors: ['Gümüş', 'Mavi', 'Pembe'],
  },
  { brand: 'Apple', name: 'iPad Air M2', category: 'tablet', storage: [128, 256, 512], colors: ['Uzay Grisi', 'Mavi'] },
  { brand: 'Samsung', name: 'Galaxy Tab S9', category: 'tablet', storage: [128, 256], colors: ['Grafit', 'Bej'] },
  {
    brand: 'Apple',
    name: 'MacBook Air M1',
    category: 'laptop',
    storage: [256, 512],
    colors: ['Uzay Grisi', 'Gümüş', 'Altın'],
  },
  {
    brand: 'Apple',
    name: 'MacBook Air M2',
    category: 'laptop',
    storage: [256, 512, 1024],
    colors: ['Gece Yarısı', 'Yıldız Işığı'],
  },
  {
    brand: 'Apple',
    name: 'MacBook Pro 14 M3',
    category: 'laptop',
    storage: [512, 1024],
    colors: ['Uzay Siyahı', 'Gümüş'],
  },
  { brand: 'Lenovo', name: 'ThinkPad E14', category: 'laptop', storage: [256, 512], colors: [] },
  { brand: 'Lenovo', name: 'IdeaPad 5', category: 'laptop', storage: [512], colors: [] },
  { brand: 'HP', name: 'Pavilion 15', category: 'laptop', storage: [512], colors: [] },
  { brand: 'Asus', name: 'ROG Strix G15', category: 'laptop', storage: [512, 1024], colors: [] },
  { brand: 'Dell', name: 'Inspiron 15', category: 'laptop', storage: [256, 512], colors: [] },
  { brand: 'Casper', name: 'Nirvana X600', category: 'laptop', storage: [512], colors: [] },
  { brand: 'HP', name: 'EliteDesk 800', category: 'desktop', storage: [256, 512], colors: [] },
  { brand: 'Apple', name: 'Watch Series 8', category: 'smartwatch', storage: [], colors: ['Gece Yarısı', 'Gümüş'] },
  { brand: 'Apple', name: 'Watch SE', category: 'smartwatch', storage: [], colors: ['Gece Yarısı', 'Yıldız Işığı'] },
  { brand: 'Samsung', name: 'Galaxy Watch6', category: 'smartwatch', storage: [], colors: ['Grafit', 'Altın'] },
  { brand: 'Apple', name: 'AirPods Pro 2', category: 'earbuds', storage: [], colors: [] },
  { brand: 'Samsung', name: 'Galaxy Buds2 Pro', category: 'earbuds', storage: [], colors: [] },
  { brand: 'Sony', name: 'PlayStation 5', category: 'console', storage: [825], colors: [] },
  { brand: 'Microsoft', name: 'Xbox Series X', category: 'console', storage: [1024], colors: [] },
  { brand: 'Nintendo', name: 'Switch OLED', category: 'console', storage: [64], colors: [] },
  { brand: 'Sony', name: 'DualSense', category: 'controller', storage: [], colors: ['Beyaz', 'Siyah'] },
];
