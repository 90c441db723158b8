import type { ContactSort, DeviceCategory } from '../../domain';

/**
 * Query keys of the records that several screens share, from general to
 * specific, so that a write can refresh a whole family by its prefix.
 */
export const contactKeys = {
  /** Every contact list of a shop, whatever its search and sort. */
  lists: (shopId: string) => ['contacts', shopId] as const,
  list: (shopId: string, search: string, sort: ContactSort | null) =>
    ['contacts', shopId, search, 'pages', sort] as const,
  detail: (shopId: string, contactId: string) => ['contact', shopId, contactId] as const,
};

export const modelKeys = {
  /** Every model search of every shop. */
  all: () => ['models'] as const,
  search: (shopId: string, search: string, category: DeviceCategory | null) =>
    ['models', shopId, search, category ?? 'all'] as const,
};

/** The first elements of the keys that a new device model makes stale. */
export const MODEL_KEY_ROOTS = ['models', 'model-categories', 'shop-models'] as const;
