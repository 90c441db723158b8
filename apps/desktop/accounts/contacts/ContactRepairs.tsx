import { useMemo } from 'react';
import { contactTexts } from '../../domain';
import { ListLoading, MoreButton, errorText, useReadyShop } from '../../shell';
import { RepairListRow, useRepairs } from '../../shell/records';
import { branchLabel } from '../common';

/** The contact's repair tickets, page by page. */
export function ContactRepairs({ shopId, contactId }: { shopId: string; contactId: string }) {
  const shop = useReadyShop();
  const filters = useMemo(() => ({ contactId }), [contactId]);
  const repairs = useRepairs(shopId, filters);
  const rows = repairs.data?.pages.flatMap((page) => page.repairs) ?? [];

  if (repairs.isError && rows.length === 0) return <p className="muted">{errorText(repairs.error)}</p>;
  if (repairs.isSuccess && !repairs.isPlaceholderData && rows.length === 0)
    return <p className="muted">{contactTexts.noRepairs}</p>;
  return (
    <div className="acc-repairs" aria-busy={repairs.isFetching || undefined}>
      <ListLoading query={repairs} />
      {rows.map((r) => (
        <RepairListRow key={r.id} r={r} branch={branchLabel(shop, r.branchId)} />
      ))}
      <MoreButton query={repairs}>{contactTexts.more}</MoreButton>
    </div>
  );
}
