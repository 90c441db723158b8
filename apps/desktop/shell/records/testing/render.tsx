/**
 * Test equipment: renders a component inside the signed-in shop as the
 * program does (query cache, active shop), once the shop is ready.
 */
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { refetchInvalidatedFirstFetches, refreshAfterLostAnswers } from '../../app/queryClient';
import { useActiveShop } from '../../shop/ActiveShopProvider';
import { ActiveShopProvider } from '../../shop/ActiveShopProvider';
import { ContactPicker, type PickedContact } from '../ContactPicker';
import { AddModelDialog } from '../DevicePicker';

function WhenReady({ children }: { children: (shopId: string) => ReactNode }) {
  const state = useActiveShop();
  if (state.status === 'error') return <p role="alert">shop failed to load</p>;
  if (state.status !== 'ready') return <p>loading shop</p>;
  return <>{children(state.shopId)}</>;
}

/** Renders `ui(shopId)` in the demo shop; wait for the component with a find… query. */
export function renderInShop(ui: (shopId: string) => ReactNode) {
  // No retries: a failure a test provokes shows at once.
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false }, mutations: { retry: false } } });
  refetchInvalidatedFirstFetches(queryClient);
  refreshAfterLostAnswers(queryClient);
  const result = render(
    <QueryClientProvider client={queryClient}>
      <ActiveShopProvider>
        <WhenReady>{ui}</WhenReady>
      </ActiveShopProvider>
    </QueryClientProvider>,
  );
  return { ...result, queryClient };
}

/** The dialog that adds a model to the shop's own catalogue, open on its own in the demo shop. */
export function renderAddModelDialog(initialName: string) {
  return renderInShop((shopId) => (
    <AddModelDialog shopId={shopId} initialName={initialName} onAdded={() => undefined} onClose={() => undefined} />
  ));
}

/** The customer picker as a form holds it: it keeps its own pick, and `onPicked` hears each pick or its clearing. */
export function ContactPickerHarness({
  shopId,
  onPicked,
}: {
  shopId: string;
  onPicked?: (contact: PickedContact | null) => void;
}) {
  const [value, setValue] = useState<PickedContact | null>(null);
  return (
    <ContactPicker
      shopId={shopId}
      value={value}
      onChange={(contact) => {
        setValue(contact);
        onPicked?.(contact);
      }}
    />
  );
}
