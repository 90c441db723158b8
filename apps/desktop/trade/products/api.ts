/**
 * The product stock's data functions: the product list, one product with its
 * branch levels and movements, the product form, archiving, the stock
 * adjustment and the barcode lookup.
 */
import { keepPreviousData, useInfiniteQuery, useQuery, useQueryClient } from '@tanstack/react-query';
import {
  apiRoutes,
  type Product,
  type ProductCreateInput,
  type ProductListAnswer,
  type ProductUpdateInput,
  type StockAdjustInput,
} from '../../domain';
import { apiClient, callApi, isApiError, useKeyedWrite, useWriteMutation, type Entry } from '../../shell';
import {
  STOCK_WRITE_FAMILIES,
  invalidateStockQueries,
  movementKeys,
  productKeys,
  productListKeys,
  type ProductListFilters,
} from '../../shell/records';

export const noProductFilters: ProductListFilters = {
  category: null,
  archived: false,
  sort: null,
  inStock: false,
  branchId: null,
};

/** One page of products; branch, category and sort go out only when set. */
export function fetchProducts(
  shopId: string,
  q: string,
  filters: Partial<ProductListFilters> = {},
  offset = 0,
): Promise<ProductListAnswer> {
  return callApi(
    apiClient(apiRoutes.listProducts, {
      param: { shopId },
      query: {
        q,
        offset: String(offset),
        archived: filters.archived ? '1' : '0',
        inStock: filters.inStock ? '1' : '0',
        branchId: filters.branchId ?? undefined,
        category: filters.category ?? undefined,
        sort: filters.sort ?? undefined,
      },
    }),
  );
}

/** Products page by page; while a new key loads, the previous rows stay shown. */
export function useProducts(shopId: string, q: string, partial: Partial<ProductListFilters> = {}, enabled = true) {
  const filters: ProductListFilters = { ...noProductFilters, ...partial };
  return useInfiniteQuery({
    queryKey: productListKeys.list(shopId, q, filters),
    queryFn: ({ pageParam }) => fetchProducts(shopId, q, filters, pageParam),
    initialPageParam: 0,
    getNextPageParam: (last) => (typeof last.next === 'number' ? last.next : undefined),
    placeholderData: keepPreviousData,
    enabled,
  });
}

export function fetchProduct(shopId: string, productId: string) {
  return callApi(apiClient(apiRoutes.getProduct, { param: { shopId, productId } }));
}

/** A product with its stock levels per branch; idle without an id. */
export function useProduct(shopId: string, productId: string | null | undefined) {
  return useQuery({
    queryKey: productKeys.detail(shopId, productId ?? ''),
    queryFn: () => fetchProduct(shopId, productId!),
    enabled: Boolean(productId),
  });
}

export function useMovements(shopId: string, productId: string) {
  return useInfiniteQuery({
    queryKey: movementKeys.list(shopId, productId),
    queryFn: ({ pageParam }) =>
      callApi(
        apiClient(apiRoutes.listProductMovements, {
          param: { shopId, productId },
          query: { offset: String(pageParam) },
        }),
      ),
    initialPageParam: 0,
    getNextPageParam: (last) => (typeof last.next === 'number' ? last.next : undefined),
  });
}

/**
 * Creates a product (with its opening stock) or edits one; the saved
 * product goes to `onSaved`.
 */
export function useSaveProduct(shopId: string, productId?: string) {
  const queryClient = useQueryClient();
  const onSuccess = () => invalidateStockQueries(queryClient);
  const create = useKeyedWrite('createProduct', {
    request: (input: ProductCreateInput) => ({ param: { shopId }, json: input }),
    onSuccess,
  });
  const update = useWriteMutation({
    mutationFn: (input: ProductUpdateInput) =>
      callApi(apiClient(apiRoutes.updateProduct, { param: { shopId, productId: productId ?? '' }, json: input })),
    onSuccess,
    meta: { mayChange: STOCK_WRITE_FAMILIES },
  });
  const write = productId ? update : create;
  return {
    isPending: write.isPending,
    isError: write.isError,
    error: write.error,
    reset: write.reset,
    mutate(input: ProductCreateInput | ProductUpdateInput, press: { entry: Entry; onSaved(product: Product): void }) {
      const saved = (answer: { product: Product }) => press.onSaved(answer.product);
      if (productId) update.mutate(input, { onSuccess: saved });
      else create.mutate(input as ProductCreateInput, { entry: press.entry, onSuccess: saved });
    },
  };
}

/** Archives a product, or takes it out of the archive. */
export function useArchiveProduct(shopId: string, productId: string) {
  const queryClient = useQueryClient();
  return useWriteMutation({
    mutationFn: (archive: boolean) =>
      callApi(
        apiClient(archive ? apiRoutes.archiveProduct : apiRoutes.unarchiveProduct, { param: { shopId, productId } }),
      ),
    onSuccess: () => invalidateStockQueries(queryClient),
    meta: { mayChange: STOCK_WRITE_FAMILIES },
  });
}

/** Corrects a product's stock. */
export function useAdjustStock(shopId: string, productId: string) {
  const queryClient = useQueryClient();
  return useKeyedWrite('adjustStock', {
    request: (input: StockAdjustInput) => ({ param: { shopId, productId }, json: input }),
    onSuccess: () => invalidateStockQueries(queryClient),
  });
}

/** The product that carries a barcode (archived ones included), or null when none does; other failures are passed on. */
export async function findProductByBarcode(shopId: string, code: string): Promise<Product | null> {
  try {
    const answer = await callApi(apiClient(apiRoutes.findProductByBarcode, { param: { shopId, code } }));
    return answer.product;
  } catch (error) {
    if (isApiError(error) && error.status === 404) return null;
    throw error;
  }
}
