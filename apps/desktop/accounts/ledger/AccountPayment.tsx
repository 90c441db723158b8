import { useMemo, useState } from 'react';
import { contactTexts, type Branch, type PaymentDirection } from '../../domain';
import { Button, errorText, useReadyShop, useWriteGuard } from '../../shell';
import { TakePaymentDialog } from '../../shell/records';
import { useContactPayment } from './queries';

/** Which way an account payment goes for a balance: the contact pays in, or the shop pays back. */
export function paymentDirectionFor(balance: number): { direction: PaymentDirection; title: string } | null {
  if (balance > 0) return { direction: 'in', title: contactTexts.collect };
  if (balance < 0) return { direction: 'out', title: contactTexts.payBack };
  return null;
}

/**
 * "Ödeme al" or "İade et" on the contact's balance card, with the payment
 * dialog. The money goes through the sidebar's branch, or the till chosen in
 * the dialog when all branches are selected.
 */
export function AccountPaymentButton({ contactId, balance }: { contactId: string; balance: number }) {
  const shop = useReadyShop();
  const guard = useWriteGuard();
  // The direction and amount are fixed when the dialog opens, whatever the balance does meanwhile.
  const [opened, setOpened] = useState<{ direction: PaymentDirection; title: string; suggested: number } | null>(null);
  const openBranches = useMemo(() => shop.branches.filter((b) => !b.closed), [shop.branches]);
  const way = paymentDirectionFor(balance);

  const sidebarBranch = shop.branch?.id ?? null;
  return (
    <>
      {way ? (
        <Button {...guard} onClick={() => setOpened({ ...way, suggested: Math.abs(balance) })}>
          {way.title}
        </Button>
      ) : null}
      {opened ? (
        <AccountPaymentDialog
          shopId={shop.shopId}
          contactId={contactId}
          opened={opened}
          sidebarBranch={sidebarBranch}
          branches={openBranches}
          onClose={() => setOpened(null)}
        />
      ) : null}
    </>
  );
}

/** The payment dialog of the account: mounted while open, so each opening has its own key. */
function AccountPaymentDialog({
  shopId,
  contactId,
  opened,
  sidebarBranch,
  branches,
  onClose,
}: {
  shopId: string;
  contactId: string;
  opened: { direction: PaymentDirection; title: string; suggested: number };
  sidebarBranch: string | null;
  branches: readonly Branch[];
  onClose(): void;
}) {
  const payment = useContactPayment(shopId, contactId);
  return (
    <TakePaymentDialog
      title={opened.title}
      suggested={opened.suggested}
      branches={sidebarBranch ? undefined : branches}
      pending={payment.isPending}
      error={payment.isError ? errorText(payment.error) : null}
      onClose={onClose}
      onSubmit={({ amount, method }, chosen, entry) => {
        const branchId = sidebarBranch ?? chosen;
        if (!branchId) return;
        // The dialog holds its submit until this settles. The sidebar's branch is no entry of the
        // clerk's: a repeat goes to the till the lost attempt went to.
        return payment.mutateAsync(
          { amount, method, direction: opened.direction, branchId },
          { entry, onSuccess: onClose },
        );
      }}
    />
  );
}
