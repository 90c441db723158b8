import { ledgerTexts } from '../../domain';
import { ListLoading, MoreButton, errorText, useBlocked, useReadyShop } from '../../shell';
import { LedgerEntryRow } from './LedgerEntryRow';
import { isMine } from './ledgerRow';
import { useLedger } from './queries';

/** The contact's account movements, newest first, page by page. */
export function ContactLedger({ contactId }: { contactId: string }) {
  const shop = useReadyShop();
  const { blocked } = useBlocked();
  const ledger = useLedger(shop.shopId, contactId);
  const entries = ledger.data?.pages.flatMap((page) => page.entries) ?? [];

  if (ledger.isError && entries.length === 0) return <p className="muted">{errorText(ledger.error)}</p>;
  if (ledger.isSuccess && entries.length === 0) return <p className="muted">{ledgerTexts.empty}</p>;
  return (
    <div className="acc-ledger" aria-busy={ledger.isFetching || undefined}>
      <ListLoading query={ledger} />
      <ul className="ui-plain-list">
        {entries.map((entry) => (
          <LedgerEntryRow
            key={entry.id}
            shopId={shop.shopId}
            entry={entry}
            mine={isMine(entry, shop.branches)}
            canVoid={!blocked}
          />
        ))}
      </ul>
      {ledger.isError ? <p className="muted">{errorText(ledger.error)}</p> : null}
      <MoreButton query={ledger}>{ledgerTexts.more}</MoreButton>
    </div>
  );
}
