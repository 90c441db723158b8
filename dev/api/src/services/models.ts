import { deviceCategories } from '../../../../apps/desktop/domain/enums.ts';
import { fail } from '../http/errors.ts';
import type { DeviceModelRecord } from '../store/types.ts';
import type { ShopScope } from './access.ts';
import { fold, notFound, page } from './util.ts';
import type { DeviceModelInput, OwnModelListQuery } from './inputs.ts';

const trCollator = new Intl.Collator('tr-TR');

function modelAnswer(m: DeviceModelRecord) {
  return {
    id: m.id,
    brand: m.brand,
    name: m.name,
    category: m.category,
    storageOptions: m.storageOptions,
    colorOptions: m.colorOptions,
    shopOnly: m.shopId !== null,
  };
}

function usageCount(scope: ShopScope, modelId: string) {
  const items = scope.store.state.items.filter((i) => i.shopId === scope.shop.id && i.modelId === modelId);
  const itemIds = new Set(items.map((i) => i.id));
  return items.length + scope.store.state.repairs.filter((r) => itemIds.has(r.itemId)).length;
}

/** The shared catalogue plus the shop's own models; every word of q must occur in brand or name. */
export function searchModels(
  scope: ShopScope,
  query: { q: string; category?: string; offset: number },
  pageSize: number,
) {
  const words = fold(query.q).split(' ').filter(Boolean);
  const rows = scope.store.state.models
    .filter((m) => m.shopId === null || m.shopId === scope.shop.id)
    .filter((m) => !query.category || m.category === query.category)
    .filter((m) => {
      const text = fold(`${m.brand} ${m.name}`);
      const compact = text.replace(/\s+/g, '');
      return words.every((w) => text.includes(w) || compact.includes(w));
    })
    .sort((a, b) => {
      // The shop's own models first, then by brand and name.
      if ((a.shopId === null) !== (b.shopId === null)) return a.shopId === null ? 1 : -1;
      return trCollator.compare(a.brand, b.brand) || trCollator.compare(a.name, b.name);
    });
  const { rows: slice, next } = page(rows, query.offset, pageSize);
  return { models: slice.map(modelAnswer), next };
}

export function createModel(scope: ShopScope, input: DeviceModelInput) {
  const { store } = scope;
  const same = store.state.models.find(
    (m) =>
      (m.shopId === null || m.shopId === scope.shop.id) &&
      fold(m.brand) === fold(input.brand) &&
      fold(m.name) === fold(input.name) &&
      m.category === input.category,
  );
  // Adding a model that already exists answers that model instead of a duplicate.
  if (same) return modelAnswer(same);
  const model: DeviceModelRecord = {
    id: store.newId(),
    shopId: scope.shop.id,
    brand: input.brand,
    name: input.name,
    category: input.category,
    storageOptions: [],
    colorOptions: [],
    createdAt: store.nowIso(),
  };
  store.state.models.push(model);
  return modelAnswer(model);
}

export function ownModels(scope: ShopScope, query: OwnModelListQuery, pageSize: number) {
  const rows = scope.store.state.models
    .filter((m) => m.shopId === scope.shop.id)
    .filter((m) => !query.q || fold(`${m.brand} ${m.name}`).includes(fold(query.q)))
    .sort((a, b) => trCollator.compare(a.brand, b.brand) || trCollator.compare(a.name, b.name));
  const { rows: slice, next } = page(rows, query.offset, pageSize);
  return {
    models: slice.map((m) => ({
      id: m.id,
      brand: m.brand,
      name: m.name,
      category: m.category,
      usageCount: usageCount(scope, m.id),
    })),
    next,
  };
}

function ownModel(scope: ShopScope, modelId: string) {
  const model = scope.store.state.models.find((m) => m.id === modelId && m.shopId === scope.shop.id);
  if (!model) notFound();
  return model;
}

export function updateModel(scope: ShopScope, modelId: string, input: DeviceModelInput) {
  const model = ownModel(scope, modelId);
  if (input.category !== model.category && usageCount(scope, model.id) > 0) fail('model_in_use');
  model.brand = input.brand;
  model.name = input.name;
  model.category = input.category;
  // Units of this model carry its category.
  for (const item of scope.store.state.items) if (item.modelId === model.id) item.category = model.category;
}

export function deleteModel(scope: ShopScope, modelId: string) {
  const model = ownModel(scope, modelId);
  if (usageCount(scope, model.id) > 0) fail('model_in_use');
  scope.store.state.models = scope.store.state.models.filter((m) => m.id !== model.id);
}

/** The device categories of the shop's units, for the stock list's filter. */
export function categoriesInUse(scope: ShopScope) {
  const used = new Set(scope.store.state.items.filter((i) => i.shopId === scope.shop.id).map((i) => i.category));
  return { categories: deviceCategories.filter((c) => used.has(c)) };
}
